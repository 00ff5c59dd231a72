// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rename/Journal.h"

#include "files/FileName.h"
#include "files/rename/RenameFs.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <charconv>
#include <cstring>

// The file, in order (names are exact bytes, each written as <length>:<bytes>, so any byte may be
// in a name):
//   velmora-journal 4
//   state <R|C|X>                 at a fixed place, so the state is read without the rest
//   kind <r|u>
//   batch <16 hex digits>
//   folder <name>
//   identity <name>               the folder's device and inode ("dev:ino"), or empty
//   entries <count>
//   <move> <row + 1> <file id> <stamp> <from> <head> <tail> <middle> <origin or "=">   one line per entry
//   status <one character per entry>
//   claim <flag> <time> <length> <from> <length> <to>       of fixed size, see below
// <move> is the letter of the entry's MoveKind.
// <stamp> is "-" or <size>/<modification time in ns>; journals of version 2 have none.
// The new name is stored as what it shares with the old one: the first <head> and the last <tail>
// bytes of `from` around <middle>, which keeps the journal of a large batch small.
// Journals of versions 2 and 3 have neither identity nor claim line; they are still read.

namespace {

constexpr char magic[] = "velmora-journal 4\n";
constexpr char magicV3[] = "velmora-journal 3\n";
constexpr char magicWithoutStamps[] = "velmora-journal 2\n";
constexpr qsizetype magicSize = sizeof(magic) - 1;
static_assert(sizeof(magic) == sizeof(magicWithoutStamps) && sizeof(magic) == sizeof(magicV3));

// The claim line: "claim " <'c' or '-'> ' ' <20 digits> ' ' <4 digits> ' ' <1024 bytes> ' ' <4 digits>
// ' ' <1024 bytes> '\n'. Its fields are written in place through the memory map, the flag last.
constexpr qsizetype claimNameRoom = 1024;
constexpr qsizetype claimFlagAt = 6;
constexpr qsizetype claimTimeAt = 8;
constexpr qsizetype claimFromLengthAt = 29;
constexpr qsizetype claimFromAt = 34;
constexpr qsizetype claimToLengthAt = claimFromAt + claimNameRoom + 1;
constexpr qsizetype claimToAt = claimToLengthAt + 5;
constexpr qsizetype claimLineSize = claimToAt + claimNameRoom + 1;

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

bool digitsAt(QByteArrayView text, qsizetype at, qsizetype count, qint64 &value)
{
    value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Reads a claim line; false when it is not one this program writes.
bool readClaimLine(QByteArrayView line, std::optional<JournalClaim> &claim)
{
    claim.reset();
    qint64 time = 0;
    qint64 fromLength = 0;
    qint64 toLength = 0;
    if (line.size() != claimLineSize || !line.startsWith("claim ") || line.at(claimFlagAt + 1) != ' ' ||
        line.at(claimLineSize - 1) != '\n' || !digitsAt(line, claimTimeAt, 20, time) ||
        !digitsAt(line, claimFromLengthAt, 4, fromLength) || !digitsAt(line, claimToLengthAt, 4, toLength) ||
        fromLength > claimNameRoom || toLength > claimNameRoom)
        return false;
    const char flag = line.at(claimFlagAt);
    if (flag == '-')
        return true;
    if (flag != 'c')
        return false;
    JournalClaim c{line.sliced(claimFromAt, fromLength).toByteArray(), line.sliced(claimToAt, toLength).toByteArray(),
                   time};
    if (!Journal::isPlainName(c.from) || !Journal::isPlainName(c.to))
        return false;
    claim = c;
    return true;
}

bool hexBatch(QByteArrayView batch)
{
    if (batch.size() != 16)
        return false;
    return std::all_of(batch.begin(), batch.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The kind of move a journal letter stands for; false for a letter this program does not write, and
// for a cycle's member that follows no cycle (`previous` is the entry before, or null).
bool readKind(char letter, const JournalEntry *previous, MoveKind &kind)
{
    kind = MoveKind(letter);
    switch (kind) {
    case MoveKind::Single:
    case MoveKind::ViaTemp:
    case MoveKind::CycleHead:
    case MoveKind::Parked:
        return true;
    case MoveKind::CycleMember:
        return previous && (headsCycle(previous->kind) || previous->kind == MoveKind::CycleMember);
    }
    return false;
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

QString folderKey(const QString &canonicalFolder, const QByteArray &identity)
{
    const QByteArray what = identity.isEmpty() ? FileName::encode(canonicalFolder) : "identity " + identity;
    return QString::fromLatin1(QCryptographicHash::hash(what, QCryptographicHash::Sha256).toHex().left(32));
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

namespace {

// One entry's line.
void writeEntry(EntryWriter &out, const JournalEntry &e)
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

bool Journal::create(const QString &path, JournalKind kind, const QString &folder, const QByteArray &identity,
                     const QList<JournalEntry> &entries, const QByteArray &status, QString &error)
{
    m_kind = kind;
    m_folder = folder;
    m_identity = identity;
    m_entries = entries;
    m_batch = QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');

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
        bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The entries go out a piece at a time: a journal of a hundred thousand files need not be
        // held in memory whole, at its worst-case size, beside the batch itself.
        constexpr qsizetype piece = 1 << 20;
        QByteArray text;
        text.reserve(piece + 4096);
        qint64 before = 0; // bytes of the journal already handed to the file
        auto flush = [&] {
            if (written && out.write(text) != text.size())
                written = false;
            before += text.size();
            text.resize(0); // keeps its room for the next piece
        };
        text += magic;
        text += "state ";
        text += JournalState::Running;
        text += "\nkind ";
        text += char(kind);
        text += "\nbatch " + m_batch + "\nfolder ";
        appendName(text, FileName::encode(folder));
        text += "\nidentity ";
        appendName(text, identity);
        text += "\nentries " + QByteArray::number(entries.size()) + '\n';
        for (const JournalEntry &e : entries) {
            const qsizetype worst = EntryWriter::worstCase(e);
            if (text.size() + worst > piece)
                flush();
            const qsizetype at = text.size();
            text.resize(at + worst);
            EntryWriter line(text.data() + at);
            writeEntry(line, e);
            text.truncate(line.end() - text.constData());
        }
        text += "status ";
        m_statusOffset = before + text.size();
        text += status;
        text += '\n';
        m_claimOffset = before + text.size();
        text += emptyClaimLine();
        flush();

        QString why;
        if (!written || !RenameFs::syncFile(out, &why)) {
            if (why.isEmpty())
                why = out.errorString();
            error = QStringLiteral("cannot write the journal %1: %2").arg(QDir::toNativeSeparators(partial), why);
            out.close();
            QFile::remove(partial);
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

int Journal::version(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(magicSize);
    return head == magic ? 4 : head == magicV3 ? 3 : head == magicWithoutStamps ? 2 : 0;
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
    return inspectText(file.readAll(), kind, state, problem);
}

Journal::Health Journal::inspectText(const QByteArray &text, JournalKind &kind, char &state, QString &problem)
{
    Reader r(text);
    char stateChar = 0;
    char kindChar = 0;
    QByteArray batch;
    QByteArray folder;
    QByteArray identity;
    qint64 count = 0;
    const bool current = r.literal(magic);
    if (!(current || r.literal(magicV3) || r.literal(magicWithoutStamps)) || !r.literal("state ") ||
        !r.character(stateChar) || !knownState(stateChar) || !r.literal("\nkind ") || !r.character(kindChar) ||
        !knownKind(kindChar) || !r.literal("\nbatch ") || !r.word(batch) || !hexBatch(batch) ||
        !r.literal("\nfolder ") || !r.name(folder) || (current && (!r.literal("\nidentity ") || !r.name(identity))) ||
        !r.literal("\nentries ") || !r.number(count) || !r.literal("\n") || count < 0 || count > r.left()) {
        problem = QStringLiteral("its header cannot be read");
        return Health::Damaged;
    }
    // The status line comes last (before the claim line), and holds one known character per entry.
    const qsizetype tail = current ? claimLineSize : 0;
    const qsizetype statusAt = text.size() - tail - count - 1;
    if (text.size() < tail + 1 || text.at(text.size() - tail - 1) != '\n' || statusAt - 7 < r.pos() ||
        text.mid(statusAt - 8, 8) != "\nstatus ") {
        problem = QStringLiteral("it is cut short");
        return Health::Damaged;
    }
    for (qsizetype i = statusAt; i < statusAt + count; ++i) {
        if (!EntryStatus::isKnown(text.at(i))) {
            problem = QStringLiteral("its status line is not one this program writes");
            return Health::Damaged;
        }
    }
    std::optional<JournalClaim> claim;
    if (current && !readClaimLine(QByteArrayView(text).sliced(text.size() - tail), claim)) {
        problem = QStringLiteral("its last line is not one this program writes");
        return Health::Damaged;
    }
    state = stateChar;
    kind = JournalKind(kindChar);
    return Health::Sound;
}

bool Journal::isPlainName(QByteArrayView name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

bool Journal::load(const QString &path, bool writable, QString &error)
{
    m_file.setFileName(path);
    if (!m_file.open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        error = m_file.errorString();
        return false;
    }
    if (!parse(m_file.readAll(), error))
        return false;
    if (writable) {
        m_readOnly.clear();
        return mapStatus(error);
    }
    return true;
}

bool Journal::parse(QByteArray text, QString &error)
{
    m_readOnly = std::move(text);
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
    const bool current = r.literal(magic);
    const bool stamps = current || r.literal(magicV3);
    m_identity.clear();
    if ((!stamps && !r.literal(magicWithoutStamps)) || !r.literal("state ") || !r.character(state) ||
        !knownState(state) || !r.literal("\nkind ") || !r.character(kind) || !r.literal("\nbatch ") ||
        !r.word(m_batch) || !hexBatch(m_batch) || !r.literal("\nfolder ") || !r.name(folder) ||
        (current && (!r.literal("\nidentity ") || !r.name(m_identity))) || !r.literal("\nentries ") ||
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
        char letter = 0;
        const JournalEntry *previous = m_entries.isEmpty() ? nullptr : &m_entries.constLast();
        if (!r.character(letter) || !readKind(letter, previous, e.kind) || !r.literal(" ") || !r.number(row) ||
            !r.literal(" ") || !r.unsignedNumber(e.fileId) || !r.literal(" ") || (stamps && !readStamp(r, e.stamp)) ||
            !r.name(e.from) || !r.literal(" ") || !r.number(head) || !r.literal(" ") || !r.number(tail) ||
            !r.literal(" ") || !r.name(middle) || !r.literal(" ") || head < 0 || tail < 0 ||
            head + tail > e.from.size())
            return bad("entry");
        e.row = row - 1;
        e.to = e.from.left(head) + middle + e.from.right(tail);
        if (r.literal("="))
            e.origin = e.from;
        else if (!r.name(e.origin))
            return bad("entry");
        if (!r.literal("\n"))
            return bad("entry");
        // Every name stays within the folder: a journal is read back from disk, and whatever it
        // says is checked before anything is moved by it.
        if (!isPlainName(e.from) || !isPlainName(e.to) || !isPlainName(e.origin))
            return bad("entry");
        m_entries.append(e);
    }
    const qsizetype tailSize = current ? claimLineSize : 0;
    if (!r.literal("status ") || r.left() != count + 1 + tailSize || m_readOnly.at(r.pos() + count) != '\n')
        return bad("status");
    m_statusOffset = r.pos();
    for (qsizetype i = 0; i < count; ++i) {
        if (!EntryStatus::isKnown(m_readOnly.at(m_statusOffset + i)))
            return bad("status");
    }
    m_claimOffset = -1;
    if (current) {
        std::optional<JournalClaim> claim;
        if (!readClaimLine(QByteArrayView(m_readOnly).sliced(m_readOnly.size() - tailSize), claim))
            return bad("claim");
        m_claimOffset = m_readOnly.size() - tailSize;
    }
    m_state = reinterpret_cast<uchar *>(m_readOnly.data()) + stateAt;
    m_status = reinterpret_cast<uchar *>(m_readOnly.data()) + m_statusOffset;
    return true;
}

std::optional<JournalClaim> Journal::claim() const
{
    if (m_claimOffset < 0)
        return std::nullopt;
    const uchar *base = m_map ? m_map : reinterpret_cast<const uchar *>(m_readOnly.constData());
    std::optional<JournalClaim> claim;
    readClaimLine(QByteArrayView(base + m_claimOffset, claimLineSize), claim);
    return claim;
}

void Journal::claiming(const QByteArray &from, const QByteArray &to)
{
    if (!m_map || m_claimOffset < 0)
        return;
    uchar *line = m_map + m_claimOffset;
    line[claimFlagAt] = '-';
    if (from.size() > claimNameRoom || to.size() > claimNameRoom)
        return; // too long to record; such names are refused before they get here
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
}

void Journal::settled()
{
    if (m_map && m_claimOffset >= 0)
        m_map[m_claimOffset + claimFlagAt] = '-';
}

bool Journal::sync()
{
    if (!m_map)
        return true;
    return RenameFs::syncMapped(m_map, m_file.size()) && RenameFs::syncFile(m_file);
}
