#include "files/rename/Journal.h"

#include "files/FileName.h"
#include "files/rename/RenameFs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

namespace {

constexpr char magic[] = "velmora-journal 1";

QByteArray fieldBytes(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QByteArrayLiteral("-") : bytes.toBase64();
}

QByteArray fromField(QByteArrayView field)
{
    if (field == "-")
        return {};
    return QByteArray::fromBase64(field.toByteArray());
}

QString folderKey(const QString &canonicalFolder)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(FileName::encode(canonicalFolder), QCryptographicHash::Sha256).toHex().left(32));
}

// Splits `text` into lines without copying them.
QList<QByteArrayView> splitLines(const QByteArray &text)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        lines.append(QByteArrayView(text).sliced(start, end - start));
        start = end + 1;
    }
    return lines;
}

QList<QByteArrayView> splitFields(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(' ', start);
        if (end < 0)
            end = line.size();
        fields.append(line.sliced(start, end - start));
        start = end + 1;
    }
    return fields;
}

} // namespace

Journal::~Journal()
{
    if (m_map)
        m_file.unmap(m_map);
}

QString Journal::pathFor(const JournalStore &store, const QString &canonicalFolder)
{
    return store.directory + u'/' + folderKey(canonicalFolder) + QStringLiteral(".journal");
}

QString Journal::lockPathFor(const JournalStore &store, const QString &canonicalFolder)
{
    return store.directory + u'/' + folderKey(canonicalFolder) + QStringLiteral(".lock");
}

QByteArray Journal::tempName(qsizetype i) const
{
    return TempPrefix + m_batch + '-' + QByteArray::number(i);
}

bool Journal::create(const QString &path, JournalKind kind, const QString &folder, const QList<JournalEntry> &entries,
                     const QByteArray &status, QString &error)
{
    m_kind = kind;
    m_folder = folder;
    m_entries = entries;
    m_batch = QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');

    QByteArray text;
    text.reserve(128 + entries.size() * 96);
    text += magic;
    text += "\nkind ";
    text += char(kind);
    text += "\nbatch " + m_batch;
    text += "\nfolder " + fieldBytes(FileName::encode(folder));
    text += "\nentries " + QByteArray::number(entries.size()) + '\n';
    for (const JournalEntry &e : entries) {
        text += e.group;
        text += ' ';
        text += QByteArray::number(e.row);
        text += ' ';
        text += QByteArray::number(e.fileId);
        text += ' ';
        text += fieldBytes(e.from);
        text += ' ';
        text += fieldBytes(e.to);
        text += ' ';
        text += e.origin == e.from ? QByteArrayLiteral("=") : fieldBytes(e.origin);
        text += '\n';
    }
    m_stateOffset = text.size();
    text += "state ";
    text += JournalState::Running;
    text += "\nstatus ";
    text += status;
    text += '\n';

    // Written in full and made durable under a name of its own, then put in place in one step:
    // a journal is either the old one or the whole new one, never half of it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("cannot create the journal folder %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    const QString partial = path + QStringLiteral(".new");
    {
        QFile out(partial);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() ||
            !RenameFs::syncFile(out)) {
            error = QStringLiteral("cannot write the journal %1: %2").arg(partial, out.errorString());
            out.remove();
            return false;
        }
    }
    if (!RenameFs::replaceFile(partial, path, error)) {
        error = QStringLiteral("cannot put the journal in place: %1").arg(error);
        QFile::remove(partial);
        return false;
    }
    RenameFs::syncDirectory(QFileInfo(path).absolutePath());

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite)) {
        error = QStringLiteral("cannot open the journal %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return mapStatus(error);
}

bool Journal::mapStatus(QString &error)
{
    const qint64 size = m_file.size() - m_stateOffset;
    m_map = m_file.map(m_stateOffset, size);
    if (!m_map) {
        error = QStringLiteral("cannot map the journal %1: %2").arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    m_state = m_map + 6;                        // "state X\n"
    m_status = m_map + 8 + 7;                   // "status ..."
    return true;
}

bool Journal::load(const QString &path, bool writable, QString &error)
{
    m_file.setFileName(path);
    if (!m_file.open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        error = m_file.errorString();
        return false;
    }
    const QByteArray text = m_file.readAll();
    const QList<QByteArrayView> lines = splitLines(text);
    auto bad = [&](const char *what) {
        error = QStringLiteral("the journal %1 is damaged (%2)").arg(path, QLatin1StringView(what));
        return false;
    };
    if (lines.size() < 7 || lines.at(0) != magic)
        return bad("header");
    auto value = [&](qsizetype line, QByteArrayView key) -> QByteArrayView {
        const QByteArrayView l = lines.at(line);
        if (!l.startsWith(key) || l.size() <= key.size() || l.at(key.size()) != ' ')
            return {};
        return l.sliced(key.size() + 1);
    };
    const QByteArrayView kind = value(1, "kind");
    if (kind != "r" && kind != "u")
        return bad("kind");
    m_kind = JournalKind(kind.at(0));
    m_batch = value(2, "batch").toByteArray();
    m_folder = FileName::decode(fromField(value(3, "folder")));
    bool ok = false;
    const qsizetype count = value(4, "entries").toLongLong(&ok);
    if (!ok || count < 0 || lines.size() < 5 + count + 2)
        return bad("count");
    m_entries.clear();
    m_entries.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QList<QByteArrayView> f = splitFields(lines.at(5 + i));
        if (f.size() != 6 || f.at(0).size() != 1)
            return bad("entry");
        JournalEntry e;
        e.group = f.at(0).at(0);
        e.row = f.at(1).toLongLong();
        e.fileId = f.at(2).toULongLong();
        e.from = fromField(f.at(3));
        e.to = fromField(f.at(4));
        e.origin = f.at(5) == "=" ? e.from : fromField(f.at(5));
        m_entries.append(e);
    }
    const QByteArrayView stateLine = lines.at(5 + count);
    const QByteArrayView statusLine = lines.at(5 + count + 1);
    if (stateLine.size() != 7 || !stateLine.startsWith("state ") || !statusLine.startsWith("status ") ||
        statusLine.size() != 7 + count)
        return bad("status");
    m_stateOffset = stateLine.data() - text.constData();
    if (writable)
        return mapStatus(error);
    m_readOnly = text.mid(m_stateOffset);
    m_state = reinterpret_cast<uchar *>(m_readOnly.data()) + 6;
    m_status = reinterpret_cast<uchar *>(m_readOnly.data()) + 8 + 7;
    return true;
}

bool Journal::sync()
{
    if (!m_map)
        return true;
    return RenameFs::syncMapped(m_map, m_file.size() - m_stateOffset) && RenameFs::syncFile(m_file);
}
