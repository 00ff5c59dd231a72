// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The journal of one batch, in one folder or across a folder tree: the whole list of moves (and, in
// a tree, of the folders made and removed), written and made durable before the first rename, then
// one status character per step, updated in place as each step completes.
//
// The status characters sit in a memory-mapped region of the journal file, so recording a move
// costs one store: no system call per file, and a killed process loses nothing that it recorded.
// Only a power cut can lose the last recordings; recovery then reads the folder to find out.

#include "files/rename/BatchRename.h"
#include "files/rename/FolderEntries.h"
#include "files/rename/RenameFs.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// How a move runs. The journal file holds it as this one letter.
enum class MoveKind : char {
    Single = 's',      // a move of its own
    ViaTemp = 'x',     // through a temporary name (the same file under both names)
    CycleHead = 'c',   // the first move of a cycle, which parks the file under a temporary name
    CycleMember = 'm', // a further move of the cycle before it
    Parked = 'p',      // the first move of a cycle whose file an interrupted batch left parked: `from`
                       // is that temporary name, and if the cycle cannot close the file goes back to
                       // `origin`
    // Steps of a batch across a tree only, where the entry's names are empty:
    MakeFolder = 'k',   // makes the folder `toFolder` (its parent is made before it, or was there)
    RemoveFolder = 'v', // removes the folder `fromFolder` once the batch has emptied it
};

// The kinds that change a folder rather than move a file.
constexpr bool changesFolder(MoveKind kind)
{
    return kind == MoveKind::MakeFolder || kind == MoveKind::RemoveFolder;
}

// The kinds that head a cycle: the members after them move with them.
constexpr bool headsCycle(MoveKind kind)
{
    return kind == MoveKind::CycleHead || kind == MoveKind::Parked;
}
// The kinds whose file passes through the temporary name of its own entry (Journal::tempName).
constexpr bool usesOwnTemp(MoveKind kind)
{
    return kind == MoveKind::CycleHead || kind == MoveKind::ViaTemp;
}

// One move of a batch, in the order the batch runs them.
struct JournalEntry
{
    JournalEntry() = default;
    JournalEntry(qsizetype row, MoveKind kind, quint64 fileId, QByteArray from, QByteArray to, QByteArray origin,
                 FileStamp stamp)
        : row(row), kind(kind), fileId(fileId), from(std::move(from)), to(std::move(to)), origin(std::move(origin)),
          stamp(stamp)
    {
    }
    // The same, with the kind as the journal file spells it ('s', 'x', 'c', 'm' or 'p').
    JournalEntry(qsizetype row, char letter, quint64 fileId, QByteArray from, QByteArray to, QByteArray origin,
                 FileStamp stamp)
        : JournalEntry(row, MoveKind(letter), fileId, std::move(from), std::move(to), std::move(origin), stamp)
    {
    }

    qsizetype row = -1; // the list row the file came from
    MoveKind kind = MoveKind::Single;
    quint64 fileId = 0; // identity of the file when planned, 0 when unknown
    QByteArray from;    // the name the move starts from
    QByteArray to;      // the name it gives
    QByteArray origin;  // the file's name before the batch (differs from `from` only when an interrupted
                        // batch left the file under a temporary name)
    FileStamp stamp;    // size and time of the file when planned, where it has no identity
    // In a batch across a tree: the folders (indices in Journal::folders()) that `from` and `to` are
    // in. In a batch in one folder both are 0, the folder itself.
    qint32 fromFolder = 0;
    qint32 toFolder = 0;
};

// A folder of a batch across a tree, as its journal holds it.
struct JournalFolder
{
    QByteArray path;     // from the tree's root, "/" between its parts (empty: the root itself)
    QByteArray identity; // its identity on disk when planned ("dev:ino"), empty for a folder still to
                         // be made or where the file system gives none that lasts
    friend bool operator==(const JournalFolder &, const JournalFolder &) = default;
};

namespace EntryStatus {
constexpr char Pending = '.';
constexpr char InTemp = 't'; // parked under its temporary name
constexpr char Done = 'd';
constexpr char Failed = 'f';
constexpr char Restored = 'b'; // moved back to its old name because its cycle could not close
inline bool isKnown(char s)
{
    return s == Pending || s == InTemp || s == Done || s == Failed || s == Restored;
}
} // namespace EntryStatus

namespace JournalState {
constexpr char Running = 'R';
constexpr char Complete = 'C'; // finished; the last batch of its folder, which undo can reverse
constexpr char Closed = 'X';   // finished, nothing to undo (an undo, a rollback)
} // namespace JournalState

// The indices from `first` up to `end`, for a range-for. (Not std::views::iota: clang 14, which
// builds the fuzz targets, cannot compile the ranges of libstdc++ 12.)
class IndexRange
{
public:
    class Iterator
    {
    public:
        explicit Iterator(qsizetype i) : m_i(i) {}
        qsizetype operator*() const { return m_i; }
        Iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const Iterator &) const = default;

    private:
        qsizetype m_i;
    };
    IndexRange(qsizetype first, qsizetype end) : m_first(first), m_end(end) {}
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(m_end); }

private:
    qsizetype m_first;
    qsizetype m_end;
};

// Moves that run together, in journal order: a move of its own, or a cycle (its head, then the
// members that follow it round). A view into the journal's entries, by index.
class MoveGroup
{
public:
    MoveGroup(const QList<JournalEntry> &entries, qsizetype first, qsizetype end)
        : m_entries(&entries), m_first(first), m_end(end)
    {
    }
    // The head's index, and one past the index of the last member.
    qsizetype first() const { return m_first; }
    qsizetype end() const { return m_end; }
    const JournalEntry &head() const { return m_entries->at(m_first); }
    bool isCycle() const { return headsCycle(head().kind); }
    // The indices of the members (none for a move of its own), and of the whole group.
    IndexRange members() const { return {m_first + 1, m_end}; }
    IndexRange indices() const { return {m_first, m_end}; }

private:
    const QList<JournalEntry> *m_entries;
    qsizetype m_first;
    qsizetype m_end;
};

// The groups of a list of moves, in order, for a range-for.
class MoveGroups
{
public:
    explicit MoveGroups(const QList<JournalEntry> &entries) : m_entries(&entries) {}

    class Iterator
    {
    public:
        Iterator(const QList<JournalEntry> *entries, qsizetype first)
            : m_entries(entries), m_first(first), m_end(endOf(first))
        {
        }
        MoveGroup operator*() const { return {*m_entries, m_first, m_end}; }
        Iterator &operator++()
        {
            m_first = m_end;
            m_end = endOf(m_first);
            return *this;
        }
        bool operator==(const Iterator &other) const { return m_first == other.m_first; }

    private:
        qsizetype endOf(qsizetype first) const
        {
            const qsizetype n = m_entries->size();
            if (first >= n)
                return n;
            qsizetype end = first + 1;
            if (headsCycle(m_entries->at(first).kind)) {
                while (end < n && m_entries->at(end).kind == MoveKind::CycleMember)
                    ++end;
            }
            return end;
        }

        const QList<JournalEntry> *m_entries;
        qsizetype m_first;
        qsizetype m_end;
    };
    Iterator begin() const { return {m_entries, 0}; }
    Iterator end() const { return {m_entries, m_entries->size()}; }

private:
    const QList<JournalEntry> *m_entries;
};

enum class JournalKind : char { Rename = 'r', Undo = 'u' };

// What a journal says about the move that was under way when it was last written, where that move
// takes more than one system call (see RenameFs::ClaimLog).
struct JournalClaim
{
    QByteArray from;
    QByteArray to;
    qint64 since = 0; // when it was recorded, in ns since the epoch
};

class Journal final : public RenameFs::ClaimLog
{
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // The journal file of a folder in `store`: named after the folder's identity on disk where it
    // has one (so a folder renamed, moved or reached by another path keeps its journal, and a new
    // folder made at the old path does not inherit it), else after its canonical path.
    static QString pathFor(const JournalStore &store, const QString &canonicalFolder, const QByteArray &identity);
    static QString lockPathFor(const JournalStore &store, const QString &canonicalFolder, const QByteArray &identity);

    // Writes a new journal (state Running) durably and makes it replace any journal at `path` in
    // one step, then opens it for recording. `status` holds the initial status of each entry.
    // `identity` is the folder's identity on disk (see RenameFs::Folder::identity), or empty.
    // On failure `error` holds the system's reason, when it gave one.
    bool create(const QString &path, JournalKind kind, const QString &folder, const QByteArray &identity,
                const QList<JournalEntry> &entries, const QByteArray &status, QString &error);
    // The same for a batch across the tree under `folder`: `folders` lists the folders its entries
    // refer to, the root first (with an empty path).
    bool create(const QString &path, JournalKind kind, const QString &folder, const QByteArray &identity,
                const QList<JournalFolder> &folders, const QList<JournalEntry> &entries, const QByteArray &status,
                QString &error);
    // Reads a journal; with `writable`, opens it for recording too.
    bool load(const QString &path, bool writable, QString &error);
    // The format version of the journal at `path` (2 to 5), 0 when there is none or it is not one.
    static int version(const QString &path);

    // Whether the journal at `path` can be read, without reading every entry: its header, its
    // status line and every status character. Cheap enough to run before each batch.
    enum class Health { Missing, Sound, Damaged };
    static Health inspect(const QString &path, JournalKind &kind, char &state, QString &problem);
    // The folder a journal was written for, with its kind and state, from its header alone; false
    // when there is no journal at `path` or its header cannot be read.
    static bool readHeader(const QString &path, JournalKind &kind, char &state, QString &folder);
    // The same checks on a journal's text.
    static Health inspectText(const QByteArray &text, JournalKind &kind, char &state, QString &problem);
    // Reads a journal from its text, for looking at only (no recording).
    bool parse(QByteArray text, QString &error);

    JournalKind kind() const { return m_kind; }
    const QString &folder() const { return m_folder; }
    // The identity of the folder the journal was written for; empty where it was not known.
    const QByteArray &folderIdentity() const { return m_identity; }
    const QByteArray &batch() const { return m_batch; }
    const QList<JournalEntry> &entries() const { return m_entries; }
    // A batch across a tree: the folders its entries refer to, the root first. Empty for a batch in
    // one folder.
    const QList<JournalFolder> &folders() const { return m_folders; }
    bool isTree() const { return !m_folders.isEmpty(); }
    // The entries as the groups of moves they run in.
    MoveGroups groups() const { return MoveGroups(m_entries); }
    qsizetype size() const { return m_entries.size(); }

    char status(qsizetype i) const { return char(m_status[i]); }
    void setStatus(qsizetype i, char status) { m_status[i] = static_cast<uchar>(status); }
    char state() const { return char(*m_state); }
    void setState(char state) { *m_state = static_cast<uchar>(state); }

    // Makes every recording so far durable; false, with the system's reason in `error`, when it cannot.
    bool sync(QString *error = nullptr);

    // The move that was under way, if any (a journal of an older version records none).
    std::optional<JournalClaim> claim() const;
    bool claiming(const RenameFs::Folder &source, const QByteArray &from, const RenameFs::Folder &target,
                  const QByteArray &to, QString &error) override;
    // Across a tree: `folder` is the journal's folder `index` while the batch runs, for its claims.
    void setClaimFolder(const RenameFs::Folder &folder, qint32 index) { m_claimFolders.insert(&folder, index); }
    void unsetClaimFolder(const RenameFs::Folder &folder)
    {
        m_claimFolders.remove(&folder);
        forgetFolder(&folder);
    }

    // True when `name` may be used as a name within the folder (RenameFs::isPlainName). A journal
    // naming anything else is damaged, since it could reach outside.
    static bool isPlainName(QByteArrayView name);
    // True when `path` names a folder beneath a tree's root and nothing else: plain names (see
    // isPlainName) with "/" between them, or empty for the root itself.
    static bool isPlainPath(QByteArrayView path);

    // The temporary name of entry i: hidden, in the same folder, and recognisable as ours.
    QByteArray tempName(qsizetype i) const;

private:
    // Writes the whole journal to `partial` and makes it durable; removes it when that fails.
    bool writeDurably(const QString &partial, const QByteArray &status, QString &error);
    // Hands the journal's text to `out`, noting where its status characters and claim line are.
    bool writeText(QFile &out, const QByteArray &status, QString &error);
    bool mapStatus(QString &error);

    QFile m_file;
    qint64 m_statusOffset = 0;
    JournalKind m_kind = JournalKind::Rename;
    QString m_folder;
    QByteArray m_identity;
    QByteArray m_batch;
    qint64 m_claimOffset = -1; // where the claim line's flag is, -1 when the journal has none
    QList<JournalEntry> m_entries;
    QList<JournalFolder> m_folders;
    QHash<const RenameFs::Folder *, qint32> m_claimFolders;
    uchar *m_map = nullptr;
    uchar *m_state = nullptr;
    uchar *m_status = nullptr;
    QByteArray m_readOnly; // the file's text when not opened for recording
};
