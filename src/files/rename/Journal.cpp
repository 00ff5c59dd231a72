#include "files/rename/Journal.h"

#include "files/FileName.h"
#include "files/rename/RenameFs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <charconv>
#include <cstring>

// The file, in order (names are exact bytes, each written as <length>:<bytes>, so any byte may be
// in a name):
//   velmora-journal 3
//   state <R|C|X>                 at a fixed place, so the state is read without the rest
//   kind <r|u>
//   batch <hex>
//   folder <name>
//   entries <count>
//   <group> <row + 1> <file id> <stamp> <from> <head> <tail> <middle> <origin or "=">   one line per entry
//   status <one character per entry>
// <stamp> is "-" or <size>/<modification time in ns>; journals of version 2 have none.
// The new name is stored as what it shares with the old one: the first <head> and the last <tail>
// bytes of `from` around <middle>, which keeps the journal of a large batch small.

namespace {

constexpr char magic[] = "velmora-journal 3\n";
constexpr char magicWithoutStamps[] = "velmora-journal 2\n";
constexpr qsizetype magicSize = sizeof(magic) - 1;
static_assert(sizeof(magic) == sizeof(magicWithoutStamps));

bool knownGroup(char group, char previous)
{
    if (group == 'm')
        return previous == 'c' || previous == 'p' || previous == 'm';
    return group == 's' || group == 'x' || group == 'c' || group == 'p';
}

bool knownState(char state)
{
    return state == JournalState::Running || state == JournalState::Complete || state == JournalState::Closed;
}

bool knownKind(char kind)
{
    return kind == char(JournalKind::Rename) || kind == char(JournalKind::Undo);
}
constexpr qsizetype stateAt = magicSize + 6; // "state X"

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
    static qsizetype worstCase(const JournalEntry &e) { return 8 * 24 + e.from.size() + e.to.size() + e.origin.size(); }

private:
    char *m_p;
};

QString folderKey(const QString &canonicalFolder)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(FileName::encode(canonicalFolder), QCryptographicHash::Sha256).toHex().left(32));
}

// Reads the fields of the journal in order.
class Reader
{
public:
    explicit Reader(const QByteArray &text) : m_text(text) {}

    bool literal(QByteArrayView expected)
    {
        if (QByteArrayView(m_text).sliced(m_pos).startsWith(expected)) {
            m_pos += expected.size();
            return true;
        }
        return false;
    }
    bool number(qint64 &value)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) >= '0' && m_text.at(m_pos) <= '9')
            ++m_pos;
        bool ok = false;
        value = QByteArrayView(m_text).sliced(start, m_pos - start).toLongLong(&ok);
        return ok;
    }
    bool unsignedNumber(quint64 &value)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) >= '0' && m_text.at(m_pos) <= '9')
            ++m_pos;
        bool ok = false;
        value = QByteArrayView(m_text).sliced(start, m_pos - start).toULongLong(&ok);
        return ok;
    }
    bool name(QByteArray &value)
    {
        qint64 length = 0;
        if (!number(length) || !literal(":") || length < 0 || length > m_text.size() - m_pos)
            return false;
        value = m_text.mid(m_pos, length);
        m_pos += length;
        return true;
    }
    bool character(char &c)
    {
        if (m_pos >= m_text.size())
            return false;
        c = m_text.at(m_pos++);
        return true;
    }
    bool word(QByteArray &value)
    {
        const qsizetype end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            return false;
        value = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return true;
    }
    qsizetype pos() const { return m_pos; }
    qsizetype left() const { return m_text.size() - m_pos; }

private:
    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

// "<size>/<time> " or "- ".
bool readStamp(Reader &r, FileStamp &stamp)
{
    if (r.literal("- "))
        return true;
    qint64 size = 0;
    qint64 time = 0;
    if (!r.number(size) || !r.literal("/") || !r.number(time) || !r.literal(" "))
        return false;
    stamp = {size, time};
    return true;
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
    text.reserve(256 + entries.size() * 80);
    text += magic;
    text += "state ";
    text += JournalState::Running;
    text += "\nkind ";
    text += char(kind);
    text += "\nbatch " + m_batch + "\nfolder ";
    appendName(text, FileName::encode(folder));
    text += "\nentries " + QByteArray::number(entries.size()) + '\n';
    qsizetype room = 0;
    for (const JournalEntry &e : entries)
        room += EntryWriter::worstCase(e);
    const qsizetype headerSize = text.size();
    text.resize(headerSize + room);
    EntryWriter out(text.data() + headerSize);
    for (const JournalEntry &e : entries) {
        out.put(e.group);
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
    text.truncate(out.end() - text.constData());
    text += "status ";
    m_statusOffset = text.size();
    text += status;
    text += '\n';

    // Written in full and made durable under a name of its own, then put in place in one step:
    // a journal is either the old one or the whole new one, never half of it.
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        error = QStringLiteral("cannot create the journal folder %1").arg(QDir::toNativeSeparators(directory));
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
    RenameFs::syncDirectory(directory);

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite)) {
        error = QStringLiteral("cannot open the journal %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return mapStatus(error);
}

bool Journal::mapStatus(QString &error)
{
    m_map = m_file.map(0, m_file.size());
    if (!m_map) {
        error = QStringLiteral("cannot map the journal %1: %2").arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    m_state = m_map + stateAt;
    m_status = m_map + m_statusOffset;
    return true;
}

bool Journal::peek(const QString &path, JournalKind &kind, char &state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(stateAt + 16);
    if ((!head.startsWith(magic) && !head.startsWith(magicWithoutStamps)) || head.size() < stateAt + 9 ||
        head.mid(stateAt + 1, 6) != "\nkind " || !knownState(head.at(stateAt)) || !knownKind(head.at(stateAt + 7)))
        return false;
    state = head.at(stateAt);
    kind = JournalKind(head.at(stateAt + 7));
    return true;
}

Journal::Health Journal::inspect(const QString &path, JournalKind &kind, char &state, QString &problem)
{
    QFile file(path);
    if (!file.exists())
        return Health::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return Health::Damaged;
    }
    const QByteArray text = file.readAll();
    Reader r(text);
    char stateChar = 0;
    char kindChar = 0;
    QByteArray batch;
    QByteArray folder;
    qint64 count = 0;
    if (!(r.literal(magic) || r.literal(magicWithoutStamps)) || !r.literal("state ") || !r.character(stateChar) ||
        !knownState(stateChar) || !r.literal("\nkind ") || !r.character(kindChar) || !knownKind(kindChar) ||
        !r.literal("\nbatch ") || !r.word(batch) || !r.literal("\nfolder ") || !r.name(folder) ||
        !r.literal("\nentries ") || !r.number(count) || !r.literal("\n") || count < 0 || count > r.left()) {
        problem = QStringLiteral("its header cannot be read");
        return Health::Damaged;
    }
    // The status line is the last one, and holds one known character per entry.
    const qsizetype statusAt = text.size() - count - 1;
    if (!text.endsWith('\n') || statusAt - 7 < r.pos() || text.mid(statusAt - 8, 8) != "\nstatus ") {
        problem = QStringLiteral("it is cut short");
        return Health::Damaged;
    }
    for (qsizetype i = statusAt; i < text.size() - 1; ++i) {
        if (!EntryStatus::isKnown(text.at(i))) {
            problem = QStringLiteral("its status line is not one this program writes");
            return Health::Damaged;
        }
    }
    state = stateChar;
    kind = JournalKind(kindChar);
    return Health::Sound;
}

bool Journal::load(const QString &path, bool writable, QString &error)
{
    m_file.setFileName(path);
    if (!m_file.open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        error = m_file.errorString();
        return false;
    }
    m_readOnly = m_file.readAll();
    Reader r(m_readOnly);
    auto bad = [&](const char *what) {
        error = QStringLiteral("its %1 cannot be read").arg(QLatin1StringView(what));
        m_entries.clear();
        return false;
    };
    char state = 0;
    char kind = 0;
    QByteArray folder;
    qint64 count = 0;
    const bool stamps = r.literal(magic);
    if ((!stamps && !r.literal(magicWithoutStamps)) || !r.literal("state ") || !r.character(state) ||
        !knownState(state) || !r.literal("\nkind ") || !r.character(kind) || !r.literal("\nbatch ") ||
        !r.word(m_batch) || !r.literal("\nfolder ") || !r.name(folder) || !r.literal("\nentries ") ||
        !r.number(count) || !r.literal("\n") || count < 0 || count > r.left())
        return bad("header");
    if (!knownKind(kind))
        return bad("kind");
    m_kind = JournalKind(kind);
    m_folder = FileName::decode(folder);
    m_entries.clear();
    m_entries.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        JournalEntry e;
        qint64 head = 0;
        qint64 tail = 0;
        QByteArray middle;
        qint64 row = 0;
        const char previous = m_entries.isEmpty() ? 0 : m_entries.last().group;
        if (!r.character(e.group) || !knownGroup(e.group, previous) || !r.literal(" ") || !r.number(row) ||
            !r.literal(" ") || !r.unsignedNumber(e.fileId) || !r.literal(" ") || (stamps && !readStamp(r, e.stamp)) ||
            !r.name(e.from) || !r.literal(" ") || !r.number(head) || !r.literal(" ") || !r.number(tail) ||
            !r.literal(" ") || !r.name(middle) || !r.literal(" ") || head + tail > e.from.size())
            return bad("entry");
        e.row = row - 1;
        e.to = e.from.left(head) + middle + e.from.right(tail);
        if (r.literal("="))
            e.origin = e.from;
        else if (!r.name(e.origin))
            return bad("entry");
        if (!r.literal("\n"))
            return bad("entry");
        m_entries.append(e);
    }
    if (!r.literal("status ") || r.left() != count + 1 || !m_readOnly.endsWith('\n'))
        return bad("status");
    m_statusOffset = r.pos();
    for (qsizetype i = 0; i < count; ++i) {
        if (!EntryStatus::isKnown(m_readOnly.at(m_statusOffset + i)))
            return bad("status");
    }
    if (writable) {
        m_readOnly.clear();
        return mapStatus(error);
    }
    m_state = reinterpret_cast<uchar *>(m_readOnly.data()) + stateAt;
    m_status = reinterpret_cast<uchar *>(m_readOnly.data()) + m_statusOffset;
    return true;
}

bool Journal::sync()
{
    if (!m_map)
        return true;
    return RenameFs::syncMapped(m_map, m_file.size()) && RenameFs::syncFile(m_file);
}
