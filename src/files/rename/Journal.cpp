// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a journal, and recording in it while the batch runs. Its layout is in JournalFormat.h.
#include "files/rename/Journal.h"

#include "files/FileName.h"
#include "files/rename/JournalFormat.h"
#include "files/rename/RenameFs.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>

using namespace JournalFormat;

namespace {

QByteArray emptyClaimLine()
{
    QByteArray line(claimLineSize, '.');
    std::memcpy(line.data(), "claim - ", 8);
    std::memcpy(line.data() + claimTimeAt, "00000000000000000000 0000 ", 26);
    line[claimToLengthAt - 1] = ' ';
    std::memcpy(line.data() + claimToLengthAt, "0000 ", 5);
    line[claimLineSize - 1] = '\n';
    return line;
}

void appendName(QByteArray &text, QByteArrayView name)
{
    text += QByteArray::number(name.size());
    text += ':';
    text += name;
}

// Writes the entry lines straight into a buffer sized for the worst case: a batch of a hundred
// thousand files should not cost a million small allocations before its first rename.
class EntryWriter
{
public:
    explicit EntryWriter(char *at) : m_p(at) {}
    char *end() const { return m_p; }

    void put(char c) { *m_p++ = c; }
    void number(quint64 value) { m_p = std::to_chars(m_p, m_p + 24, value).ptr; }
    void name(QByteArrayView bytes)
    {
        number(quint64(bytes.size()));
        put(':');
        if (!bytes.isEmpty())
            std::memcpy(m_p, bytes.data(), size_t(bytes.size()));
        m_p += bytes.size();
    }
    static qsizetype worstCase(const JournalEntry &e)
    {
        return 10 * 24 + e.from.size() + e.to.size() + e.origin.size();
    }

private:
    char *m_p;
};

QString folderKey(const QString &canonicalFolder, const QByteArray &identity)
{
    const QByteArray what =
        identity.isEmpty() ? FileName::encode(RenameFs::journalKeyPath(canonicalFolder)) : "identity " + identity;
    return QString::fromLatin1(QCryptographicHash::hash(what, QCryptographicHash::Sha256).toHex().left(32));
}

// One entry's line; `tree`: with the folders its names are in.
void writeEntry(EntryWriter &out, const JournalEntry &e, bool tree)
{
    out.put(char(e.kind));
    out.put(' ');
    out.number(quint64(e.row + 1)); // rows from 1, so a row of -1 (none) is 0
    out.put(' ');
    out.number(e.fileId);
    out.put(' ');
    if (e.stamp.isValid() && e.stamp.modified >= 0) {
        out.number(quint64(e.stamp.size));
        out.put('/');
        out.number(quint64(e.stamp.modified));
    } else {
        out.put('-');
    }
    out.put(' ');
    if (tree) {
        out.number(quint64(e.fromFolder));
        out.put(' ');
        out.number(quint64(e.toFolder));
        out.put(' ');
    }
    out.name(e.from);
    const qsizetype shortest = std::min(e.from.size(), e.to.size());
    qsizetype head = 0;
    while (head < shortest && e.from.at(head) == e.to.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shortest - head && e.from.at(e.from.size() - 1 - tail) == e.to.at(e.to.size() - 1 - tail))
        ++tail;
    out.put(' ');
    out.number(quint64(head));
    out.put(' ');
    out.number(quint64(tail));
    out.put(' ');
    out.name(QByteArrayView(e.to).sliced(head, e.to.size() - head - tail));
    out.put(' ');
    if (e.origin == e.from)
        out.put('=');
    else
        out.name(e.origin);
    out.put('\n');
}

} // namespace

Journal::~Journal()
{
    if (m_map)
        m_file.unmap(m_map);
}

QString Journal::pathFor(const JournalStore &store, const QString &canonicalFolder, const QByteArray &identity)
{
    return store.directory + u'/' + folderKey(canonicalFolder, identity) + QStringLiteral(".journal");
}

QString Journal::lockPathFor(const JournalStore &store, const QString &canonicalFolder, const QByteArray &identity)
{
    return store.directory + u'/' + folderKey(canonicalFolder, identity) + QStringLiteral(".lock");
}

QByteArray Journal::tempName(qsizetype i) const
{
    return TempPrefix + m_batch + '-' + QByteArray::number(i);
}

bool Journal::create(const QString &path, JournalKind kind, const QString &folder, const QByteArray &identity,
                     const QList<JournalEntry> &entries, const QByteArray &status, QString &error)
{
    return create(path, kind, folder, identity, {}, entries, status, error);
}

bool Journal::create(const QString &path, JournalKind kind, const QString &folder, const QByteArray &identity,
                     const QList<JournalFolder> &folders, const QList<JournalEntry> &entries, const QByteArray &status,
                     QString &error)
{
    m_kind = kind;
    m_folders = folders;
    m_folder = folder;
    m_identity = identity;
    m_entries = entries;
    m_batch = QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');

    // Written in full and made durable under a name of its own, then put in place in one step:
    // a journal is either the old one or the whole new one, never half of it.
    const QString directory = QFileInfo(path).absolutePath();
    if (!RenameFs::makeFolder(directory, error))
        return false;
    const QString partial = path + QStringLiteral(".new");
    if (!writeDurably(partial, status, error))
        return false;
    if (!RenameFs::replaceFile(partial, path, error)) {
        QFile::remove(partial);
        return false;
    }
    RenameFs::syncDirectory(directory);

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite)) {
        error = m_file.errorString();
        return false;
    }
    return mapStatus(error);
}

bool Journal::writeDurably(const QString &partial, const QByteArray &status, QString &error)
{
    QFile out(partial);
    QString why;
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (!written)
        why = out.errorString(); // Qt words the system's reason for a file it cannot open
    else
        written = writeText(out, status, why) && RenameFs::syncFile(out, &why);
    if (!written) {
        error = why;
        out.close();
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool Journal::writeText(QFile &out, const QByteArray &status, QString &error)
{
    // The entries go out a piece at a time: a journal of a hundred thousand files need not be
    // held in memory whole, at its worst-case size, beside the batch itself.
    constexpr qsizetype piece = 1 << 20;
    QByteArray text;
    text.reserve(piece + 4096);
    qint64 before = 0; // bytes of the journal already handed to the file
    bool written = true;
    auto flush = [&] {
        if (written)
            written = RenameFs::writeAll(out, text, error);
        before += text.size();
        text.resize(0); // keeps its room for the next piece
    };
    text += isTree() ? magicTree : magic;
    text += "state ";
    text += JournalState::Running;
    text += "\nkind ";
    text += char(m_kind);
    text += "\nbatch " + m_batch + "\nfolder ";
    appendName(text, FileName::encode(m_folder));
    text += "\nidentity ";
    appendName(text, m_identity);
    text += "\nentries " + QByteArray::number(m_entries.size()) + '\n';
    for (const JournalEntry &e : std::as_const(m_entries)) {
        const qsizetype worst = EntryWriter::worstCase(e);
        if (text.size() + worst > piece)
            flush();
        const qsizetype at = text.size();
        text.resize(at + worst);
        EntryWriter line(text.data() + at);
        writeEntry(line, e, isTree());
        text.truncate(line.end() - text.constData());
    }
    if (isTree()) {
        text += "folders " + QByteArray::number(m_folders.size()) + '\n';
        for (const JournalFolder &f : std::as_const(m_folders)) {
            if (text.size() + f.path.size() + f.identity.size() + 64 > piece)
                flush();
            appendName(text, f.path);
            text += ' ';
            appendName(text, f.identity);
            text += '\n';
        }
    }
    text += "status ";
    m_statusOffset = before + text.size();
    text += status;
    text += '\n';
    m_claimOffset = before + text.size();
    text += emptyClaimLine();
    flush();
    return written;
}

bool Journal::mapStatus(QString &error)
{
    m_map = m_file.map(0, m_file.size());
    if (!m_map) {
        error = m_file.errorString();
        return false;
    }
    m_state = m_map + stateAt;
    m_status = m_map + m_statusOffset;
    return true;
}

std::optional<JournalClaim> Journal::claim() const
{
    if (m_claimOffset < 0)
        return std::nullopt;
    const uchar *base = m_map ? m_map : reinterpret_cast<const uchar *>(m_readOnly.constData());
    std::optional<JournalClaim> claim;
    readClaimLine(QByteArrayView(base + m_claimOffset, claimLineSize), claim, isTree() ? m_folders.size() : 0);
    return claim;
}

bool Journal::claiming(const RenameFs::Folder &source, const QByteArray &fromName, const RenameFs::Folder &target,
                       const QByteArray &toName, QString &error)
{
    if (!m_map || m_claimOffset < 0)
        return true;
    const QByteArray from = isTree() ? treeClaimName(m_claimFolders.value(&source, -1), fromName) : fromName;
    const QByteArray to = isTree() ? treeClaimName(m_claimFolders.value(&target, -1), toName) : toName;
    if (isTree() && (!m_claimFolders.contains(&source) || !m_claimFolders.contains(&target))) {
        error = QStringLiteral("a folder of the batch is missing from its journal");
        return false;
    }
    uchar *line = m_map + m_claimOffset;
    line[claimFlagAt] = '-';
    if (from.size() > claimNameRoom || to.size() > claimNameRoom)
        return true; // too long to record; such names are refused before they get here
    char digits[24];
    std::snprintf(digits, sizeof digits, "%020lld",
                  static_cast<long long>(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch()) * 1000000LL);
    std::memcpy(line + claimTimeAt, digits, 20);
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(from.size()));
    std::memcpy(line + claimFromLengthAt, digits, 4);
    std::memcpy(line + claimFromAt, from.constData(), size_t(from.size()));
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(to.size()));
    std::memcpy(line + claimToLengthAt, digits, 4);
    std::memcpy(line + claimToAt, to.constData(), size_t(to.size()));
    // The flag last: a process killed before this store leaves no claim, one killed after leaves
    // the whole of it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    line[claimFlagAt] = 'c';
    // On the disk before the placeholder or the link can be: a power cut must not leave either
    // without its claim, or recovery could not tell our empty placeholder from somebody's file.
    // This costs a sync per move, only on file systems that cannot rename without replacing. The
    // claim is not cleared once the move is made: the clearing could reach the disk before the move
    // does. It stays until the next claim replaces it, which comes after the folder is synced; a
    // claim of a move that was made is harmless, since recovery finds the old name gone.
    if (RenameFs::syncMapped(line, claimLineSize, &error))
        return true;
    line[claimFlagAt] = '-';
    return false;
}

bool Journal::sync(QString *error)
{
    if (!m_map)
        return true;
    return RenameFs::syncMapped(m_map, m_file.size(), error) && RenameFs::syncFile(m_file, error);
}
