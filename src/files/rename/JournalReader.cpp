// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a journal back from disk. Whatever it says is checked before anything is moved by it: a
// journal that is not one this program writes is damaged. Its layout is in JournalFormat.h.
#include "files/rename/Journal.h"

#include "files/FileName.h"
#include "files/rename/JournalFormat.h"
#include "files/rename/RenameFs.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

using namespace JournalFormat;

namespace {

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

bool hexBatch(QByteArrayView batch)
{
    if (batch.size() != 16)
        return false;
    return std::all_of(batch.begin(), batch.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The kind of move a journal letter stands for; false for a letter this program does not write, for
// a cycle's member that follows no cycle (`previous` is the entry before, or null), and for a step
// on a folder outside a journal across a tree.
bool readKind(char letter, const JournalEntry *previous, bool tree, MoveKind &kind)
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
    case MoveKind::MakeFolder:
    case MoveKind::RemoveFolder:
        return tree;
    }
    return false;
}

// An entry's names and folders say what its kind needs, and reach nowhere but the tree: a move's
// names are plain names within their folders; a step on a folder names none, and its folder is
// never the root. `folders` is the number of folders of a tree, 1 for one folder.
bool soundEntry(const JournalEntry &e, qsizetype folders)
{
    if (e.fromFolder < 0 || e.toFolder < 0 || e.fromFolder >= folders || e.toFolder >= folders)
        return false;
    switch (e.kind) {
    case MoveKind::MakeFolder:
    case MoveKind::RemoveFolder: {
        const qint32 folder = e.kind == MoveKind::MakeFolder ? e.toFolder : e.fromFolder;
        return e.from.isEmpty() && e.to.isEmpty() && e.origin.isEmpty() && e.fromFolder == e.toFolder && folder > 0;
    }
    case MoveKind::Single:
    case MoveKind::ViaTemp:
    case MoveKind::CycleHead:
    case MoveKind::CycleMember:
    case MoveKind::Parked:
        break;
    }
    return Journal::isPlainName(e.from) && Journal::isPlainName(e.to) && Journal::isPlainName(e.origin);
}

bool knownState(char state)
{
    return state == JournalState::Running || state == JournalState::Complete || state == JournalState::Closed;
}

bool knownKind(char kind)
{
    return kind == char(JournalKind::Rename) || kind == char(JournalKind::Undo);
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
        bool ok = false;
        value = digits().toLongLong(&ok);
        return ok;
    }
    bool number(quint64 &value)
    {
        bool ok = false;
        value = digits().toULongLong(&ok);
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
    // The run of digits at the current place (perhaps none), which it passes.
    QByteArrayView digits()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) >= '0' && m_text.at(m_pos) <= '9')
            ++m_pos;
        return QByteArrayView(m_text).sliced(start, m_pos - start);
    }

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

// "<from folder> <to folder> " of an entry across a tree.
bool readFolders(Reader &r, JournalEntry &e)
{
    qint64 from = 0;
    qint64 to = 0;
    if (!r.number(from) || !r.literal(" ") || !r.number(to) || !r.literal(" ") ||
        from > std::numeric_limits<qint32>::max() || to > std::numeric_limits<qint32>::max())
        return false;
    e.fromFolder = qint32(from);
    e.toFolder = qint32(to);
    return true;
}

} // namespace

QByteArray JournalFormat::treeClaimName(qint32 folder, QByteArrayView name)
{
    return QByteArray::number(folder) + '/' + name;
}

bool JournalFormat::splitTreeClaimName(QByteArrayView text, qsizetype folders, qint32 &folder, QByteArray &name)
{
    const qsizetype slash = text.indexOf('/');
    if (slash < 1 || slash > 9)
        return false;
    qint64 index = 0;
    if (!digitsAt(text, 0, slash, index) || (folders >= 0 && index >= folders))
        return false;
    folder = qint32(index);
    name = text.sliced(slash + 1).toByteArray();
    return Journal::isPlainName(name);
}

// Reads a claim line; false when it is not one this program writes.
bool JournalFormat::readClaimLine(QByteArrayView line, std::optional<JournalClaim> &claim, qsizetype folders)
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
    if (folders == 0 && (!Journal::isPlainName(c.from) || !Journal::isPlainName(c.to)))
        return false;
    qint32 folder = 0;
    QByteArray name;
    if (folders != 0 &&
        (!splitTreeClaimName(c.from, folders, folder, name) || !splitTreeClaimName(c.to, folders, folder, name)))
        return false;
    claim = c;
    return true;
}

int Journal::version(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(magicSize);
    return head == magicTree ? 5 : head == magic ? 4 : head == magicV3 ? 3 : head == magicWithoutStamps ? 2 : 0;
}

namespace {

// The checks of inspect, on the journal's first bytes (`head`, enough for its header) and, through
// `endOf(n)`, its last n bytes: the entries in between are never read, so a journal of a hundred
// thousand files costs no more to inspect than one of ten. `size` is the journal's size.
Journal::Health inspectParts(const QByteArray &head, qint64 size, const std::function<QByteArray(qint64)> &endOf,
                             JournalKind &kind, char &state, QString &problem)
{
    Reader r(head);
    char stateChar = 0;
    char kindChar = 0;
    QByteArray batch;
    QByteArray folder;
    QByteArray identity;
    qint64 count = 0;
    const bool tree = r.literal(magicTree);
    const bool current = tree || r.literal(magic);
    if (!(current || r.literal(magicV3) || r.literal(magicWithoutStamps)) || !r.literal("state ") ||
        !r.character(stateChar) || !knownState(stateChar) || !r.literal("\nkind ") || !r.character(kindChar) ||
        !knownKind(kindChar) || !r.literal("\nbatch ") || !r.word(batch) || !hexBatch(batch) ||
        !r.literal("\nfolder ") || !r.name(folder) || (current && (!r.literal("\nidentity ") || !r.name(identity))) ||
        !r.literal("\nentries ") || !r.number(count) || !r.literal("\n") || count < 0 || count > size - r.pos()) {
        problem = QStringLiteral("its header cannot be read");
        return Journal::Health::Damaged;
    }
    // The status line comes last (before the claim line), and holds one known character per entry.
    const qint64 tail = current ? claimLineSize : 0;
    const qint64 statusAt = size - tail - count - 1;
    if (size < tail + 1 || statusAt - 7 < r.pos()) {
        problem = QStringLiteral("it is cut short");
        return Journal::Health::Damaged;
    }
    // From the status line's label to the end of the file.
    const QByteArray end = endOf(size - (statusAt - 8));
    if (end.size() != size - (statusAt - 8) || end.at(end.size() - tail - 1) != '\n' || !end.startsWith("\nstatus ")) {
        problem = QStringLiteral("it is cut short");
        return Journal::Health::Damaged;
    }
    for (qsizetype i = 8; i < 8 + count; ++i) {
        if (!EntryStatus::isKnown(end.at(i))) {
            problem = QStringLiteral("its status line is not one this program writes");
            return Journal::Health::Damaged;
        }
    }
    std::optional<JournalClaim> claim;
    if (current && !readClaimLine(QByteArrayView(end).sliced(end.size() - tail), claim, tree ? -1 : 0)) {
        problem = QStringLiteral("its last line is not one this program writes");
        return Journal::Health::Damaged;
    }
    state = stateChar;
    kind = JournalKind(kindChar);
    return Journal::Health::Sound;
}

} // namespace

Journal::Health Journal::inspect(const QString &path, JournalKind &kind, char &state, QString &problem)
{
    QFile file(path);
    if (!file.exists())
        return Health::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return Health::Damaged;
    }
    // A header holds the folder's name and a few short fields: well within this.
    constexpr qint64 headRoom = 64 * 1024;
    const qint64 size = file.size();
    const QByteArray head = file.read(std::min(size, headRoom));
    return inspectParts(
        head, size,
        [&file, size](qint64 bytes) {
            if (!file.seek(size - bytes))
                return QByteArray();
            return file.read(bytes);
        },
        kind, state, problem);
}

bool Journal::readHeader(const QString &path, JournalKind &kind, char &state, QString &folder)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64 * 1024);
    Reader r(head);
    char stateChar = 0;
    char kindChar = 0;
    QByteArray batch;
    QByteArray name;
    if (!(r.literal(magicTree) || r.literal(magic) || r.literal(magicV3) || r.literal(magicWithoutStamps)) ||
        !r.literal("state ") || !r.character(stateChar) || !knownState(stateChar) || !r.literal("\nkind ") ||
        !r.character(kindChar) || !knownKind(kindChar) || !r.literal("\nbatch ") || !r.word(batch) ||
        !r.literal("\nfolder ") || !r.name(name))
        return false;
    kind = JournalKind(kindChar);
    state = stateChar;
    folder = FileName::decode(name);
    return true;
}

Journal::Health Journal::inspectText(const QByteArray &text, JournalKind &kind, char &state, QString &problem)
{
    return inspectParts(
        text, text.size(), [&text](qint64 bytes) { return text.right(bytes); }, kind, state, problem);
}

bool Journal::isPlainName(QByteArrayView name)
{
    return RenameFs::isPlainName(name);
}

bool Journal::isPlainPath(QByteArrayView path)
{
    if (path.isEmpty())
        return true;
    qsizetype start = 0;
    while (true) {
        const qsizetype slash = path.indexOf('/', start);
        const qsizetype end = slash < 0 ? path.size() : slash;
        if (!isPlainName(path.sliced(start, end - start)))
            return false;
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

bool Journal::load(const QString &path, bool writable, QString &error)
{
    m_file.setFileName(path);
    if (!m_file.open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        error = m_file.errorString();
        return false;
    }
    QByteArray text = m_file.readAll();
    // A journal read only to look at is closed at once: the session replaces this very file next
    // (an undo or a recovery writes its own journal there), and Windows refuses to replace a file
    // that is still open.
    if (!writable)
        m_file.close();
    if (!parse(std::move(text), error))
        return false;
    if (writable) {
        m_readOnly.clear();
        return mapStatus(error);
    }
    return true;
}

namespace {

// The folders of a journal across a tree: the root first, under an empty path, then folders beneath
// it, each named once.
bool readFolderList(Reader &r, QList<JournalFolder> &folders)
{
    qint64 count = 0;
    if (!r.literal("folders ") || !r.number(count) || !r.literal("\n") || count < 1 || count > r.left() / 5)
        return false;
    folders.reserve(count);
    QSet<QByteArray> seen;
    for (qint64 i = 0; i < count; ++i) {
        JournalFolder f;
        if (!r.name(f.path) || !r.literal(" ") || !r.name(f.identity) || !r.literal("\n"))
            return false;
        if ((i == 0) != f.path.isEmpty() || !Journal::isPlainPath(f.path) || f.identity.contains('\n') ||
            seen.contains(f.path))
            return false;
        seen.insert(f.path);
        folders.append(std::move(f));
    }
    return true;
}

} // namespace

bool Journal::parse(QByteArray text, QString &error)
{
    m_readOnly = std::move(text);
    Reader r(m_readOnly);
    auto bad = [&](const char *what) {
        error = QStringLiteral("its %1 cannot be read").arg(QLatin1StringView(what));
        m_entries.clear();
        m_folders.clear();
        return false;
    };
    char state = 0;
    char kind = 0;
    QByteArray folder;
    qint64 count = 0;
    const bool tree = r.literal(magicTree);
    const bool current = tree || r.literal(magic);
    const bool stamps = current || r.literal(magicV3);
    m_identity.clear();
    m_folders.clear();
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
        if (!r.character(letter) || !readKind(letter, previous, tree, e.kind) || !r.literal(" ") || !r.number(row) ||
            !r.literal(" ") || !r.number(e.fileId) || !r.literal(" ") || (stamps && !readStamp(r, e.stamp)) ||
            (tree && !readFolders(r, e)) || !r.name(e.from) || !r.literal(" ") || !r.number(head) || !r.literal(" ") ||
            !r.number(tail) || !r.literal(" ") || !r.name(middle) || !r.literal(" ") || head < 0 || tail < 0 ||
            head + tail > e.from.size() || row > std::numeric_limits<qint32>::max())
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
    if (tree && !readFolderList(r, m_folders))
        return bad("folders");
    // Every name stays within its folder, and every folder within the tree: a journal is read back
    // from disk, and whatever it says is checked before anything is moved by it.
    const qsizetype folders = tree ? m_folders.size() : 1;
    for (const JournalEntry &e : std::as_const(m_entries)) {
        if (!soundEntry(e, folders))
            return bad("entry");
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
        if (!readClaimLine(QByteArrayView(m_readOnly).sliced(m_readOnly.size() - tailSize), claim,
                           tree ? m_folders.size() : 0))
            return bad("claim");
        m_claimOffset = m_readOnly.size() - tailSize;
    }
    m_state = reinterpret_cast<uchar *>(m_readOnly.data()) + stateAt;
    m_status = reinterpret_cast<uchar *>(m_readOnly.data()) + m_statusOffset;
    return true;
}
