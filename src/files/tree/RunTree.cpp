// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/RunTree.h"

#include "files/FileName.h"
#include "files/rename/RenameEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

// The journal of the batches across the tree under a folder sits beside the folder's own, under a
// name of its own: a batch in the folder alone and one across its tree never replace each other's.
QString treeJournalPath(const Session &session)
{
    QString path = session.journalPath;
    path.insert(path.size() - int(sizeof(".journal") - 1), QStringLiteral(".tree"));
    return path;
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash);
}

QByteArray lastPart(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The folders of the journal, opened from the root as the run comes to them, a part at a time and
// never through a link. Only so many are held open at once: a library has thousands of folders, and
// a process may hold only about a thousand handles. Each folder a move went through is synced at
// the end; one whose move took two steps is synced before its handle goes (see ClaimLog::settleLast).
class TreeFolders final : public RunFolders
{
public:
    TreeFolders(RenameFs::Folder &root, const QList<JournalFolder> &table, Journal &journal)
        : m_root(root), m_table(table), m_journal(journal), m_open(size_t(table.size()))
    {
        for (qint32 i = 0; i < qint32(table.size()); ++i)
            m_indexOf.insert(table.at(i).path, i);
    }
    ~TreeFolders() override { setClaimLog(nullptr); }
    TreeFolders(const TreeFolders &) = delete;
    TreeFolders &operator=(const TreeFolders &) = delete;

    RenameFs::Folder *folder(qint32 index, QString &error) override
    {
        if (index == 0)
            return used(0, &m_root);
        if (RenameFs::Folder *open = m_open.at(size_t(index)).get()) {
            m_recent.removeOne(index);
            m_recent.append(index);
            return used(index, open);
        }
        const JournalFolder &f = m_table.at(index);
        auto opened = std::make_unique<RenameFs::Folder>();
        if (!openFrom(f.path, f.identity, *opened, error))
            return nullptr;
        while (m_recent.size() >= maxOpen)
            close(m_recent.constFirst());
        opened->setClaimLog(m_log);
        m_journal.setClaimFolder(*opened, index);
        m_open[size_t(index)] = std::move(opened);
        m_recent.append(index);
        return used(index, m_open.at(size_t(index)).get());
    }

    void setClaimLog(RenameFs::ClaimLog *log) override
    {
        m_log = log;
        m_root.setClaimLog(log);
        for (const std::unique_ptr<RenameFs::Folder> &open : m_open) {
            if (open)
                open->setClaimLog(log);
        }
        if (log)
            m_journal.setClaimFolder(m_root, 0);
    }

    // Lets go of a folder's handle (before the folder is removed: Windows keeps a folder held open).
    void close(qint32 index)
    {
        std::unique_ptr<RenameFs::Folder> &open = m_open[size_t(index)];
        m_recent.removeOne(index);
        if (!open)
            return;
        QString ignored;
        if (open->twoStepsUnsynced() && open->sync(ignored))
            m_changed.remove(index);
        m_journal.unsetClaimFolder(*open);
        open.reset();
    }

    // Puts the changes in every folder the run went through on the disk. On a file system with a
    // journal the first sync writes them all out and the others find nothing left to do.
    bool syncAll(QString &error)
    {
        const QList<qint32> changed(m_changed.cbegin(), m_changed.cend());
        for (const qint32 index : changed) {
            RenameFs::Folder *f = folder(index, error);
            if (f && !f->sync(error))
                return false;
            // A folder removed since has nothing left to put on the disk.
        }
        m_changed.clear();
        return m_root.sync(error);
    }

private:
    static constexpr qsizetype maxOpen = 256;

    RenameFs::Folder *used(qint32 index, RenameFs::Folder *f)
    {
        m_changed.insert(index);
        return f;
    }

    // Walks from the root to `path` a part at a time, through the folders held open where it can.
    bool openFrom(const QByteArray &path, const QByteArray &identity, RenameFs::Folder &into, QString &error)
    {
        QByteArray start = parentOf(path);
        const RenameFs::Folder *from = &m_root;
        while (!start.isEmpty()) {
            const qint32 known = m_indexOf.value(start, -1);
            if (known > 0 && m_open.at(size_t(known))) {
                from = m_open.at(size_t(known)).get();
                break;
            }
            start = parentOf(start);
        }
        const QByteArrayList parts = path.mid(start.isEmpty() ? 0 : start.size() + 1).split('/');
        std::unique_ptr<RenameFs::Folder> between;
        for (qsizetype k = 0; k < parts.size(); ++k) {
            const bool last = k == parts.size() - 1;
            auto next = std::make_unique<RenameFs::Folder>();
            RenameFs::Folder &target = last ? into : *next;
            switch (target.openIn(*from, parts.at(k), last ? identity : QByteArray(), error)) {
            case RenameFs::Folder::Step::Done:
                break;
            case RenameFs::Folder::Step::NotThere:
                error = RenameFs::systemMessage(ENOENT);
                return false;
            case RenameFs::Folder::Step::NotFolder:
                error = RenameFs::systemMessage(ENOTDIR);
                return false;
            default:
                return false;
            }
            if (!last) {
                between = std::move(next);
                from = between.get();
            }
        }
        return true;
    }

    RenameFs::Folder &m_root;
    const QList<JournalFolder> &m_table;
    Journal &m_journal;
    QHash<QByteArray, qint32> m_indexOf;
    std::vector<std::unique_ptr<RenameFs::Folder>> m_open;
    QList<qint32> m_recent; // the folders held open, the one used longest ago first
    QSet<qint32> m_changed;
    RenameFs::ClaimLog *m_log = nullptr;
};

// What the journal of a tree batch holds: its folders, and its steps in the order they run (the
// folders to make, parents first; the moves, ordered as in one folder; the folders to remove).
struct TreeJournalPlan
{
    QList<JournalFolder> folders;
    QList<JournalEntry> entries;
    QList<qsizetype> itemOf; // each entry's item, -1 for a step on a folder
};

qint32 indexOf(TreeJournalPlan &plan, QHash<QByteArray, qint32> &index, const QByteArray &path)
{
    if (const auto found = index.constFind(path); found != index.cend())
        return *found;
    if (!path.isEmpty())
        indexOf(plan, index, parentOf(path)); // its parents first, so each is reached from the one above
    const qint32 i = qint32(plan.folders.size());
    plan.folders.append({path, {}});
    index.insert(path, i);
    return i;
}

TreeJournalPlan planTreeJournal(const TreePlan &tree, bool ignoreCase)
{
    TreeJournalPlan plan;
    QHash<QByteArray, qint32> index;
    for (const QString &folder : tree.folders)
        indexOf(plan, index, FileName::encode(folder));
    for (const qint32 made : tree.made) {
        const qint32 i = indexOf(plan, index, FileName::encode(tree.folders.at(made)));
        JournalEntry step(-1, MoveKind::MakeFolder, 0, {}, {}, {}, {});
        step.fromFolder = step.toFolder = i;
        plan.entries.append(step);
        plan.itemOf.append(-1);
    }
    // The moves are ordered as in one folder, each name prefixed with its folder's index: a chain or
    // a cycle across folders is then found as within one.
    QList<RenameItem> keyed;
    keyed.reserve(tree.items.size());
    for (const TreeItem &t : tree.items) {
        RenameItem item = t.item;
        item.from = QByteArray::number(t.fromFolder) + '/' + item.from;
        item.to = QByteArray::number(t.toFolder) + '/' + item.to;
        keyed.append(std::move(item));
    }
    QList<qsizetype> itemOf;
    QList<JournalEntry> moves = OrderMoves(keyed, itemOf, {}, ignoreCase);
    keyed = {};
    for (qsizetype k = 0; k < moves.size(); ++k) {
        JournalEntry &e = moves[k];
        const TreeItem &t = tree.items.at(itemOf.at(k));
        e.fromFolder = index.value(FileName::encode(tree.folders.at(t.fromFolder)));
        e.toFolder = index.value(FileName::encode(tree.folders.at(t.toFolder)));
        e.from = t.item.from;
        e.to = t.item.to;
        e.origin = e.from;
    }
    plan.entries += moves;
    plan.itemOf += itemOf;
    for (const qint32 emptied : tree.emptied) {
        const qint32 i = indexOf(plan, index, FileName::encode(tree.folders.at(emptied)));
        if (i == 0)
            continue; // never the root
        JournalEntry step(-1, MoveKind::RemoveFolder, 0, {}, {}, {}, {});
        step.fromFolder = step.toFolder = i;
        plan.entries.append(step);
        plan.itemOf.append(-1);
    }
    return plan;
}

// The identities of the folders that are there, for the journal: recovery then never takes another
// folder put in one's place for it.
void noteIdentities(RenameFs::Folder &root, TreeJournalPlan &plan, const QSet<QByteArray> &toMake)
{
    plan.folders[0].identity = root.identity();
    Journal scratch;
    TreeFolders folders(root, plan.folders, scratch);
    for (qint32 i = 1; i < qint32(plan.folders.size()); ++i) {
        if (toMake.contains(plan.folders.at(i).path))
            continue;
        QString ignored;
        if (const RenameFs::Folder *f = folders.folder(i, ignored))
            plan.folders[i].identity = f->identity();
    }
}

} // namespace

QString TreeJournalPathOf(const QString &folder, const JournalStore &store)
{
    Session session;
    BatchFailure failure;
    return session.open(folder, store, failure, false) ? treeJournalPath(session) : QString();
}

TreeBatchResult RunTree(const TreePlan &tree, const JournalStore &store, const RenameProgress &progress)
{
    TreeBatchResult result;
    for (const TreeItem &t : tree.items)
        result.items.append(t.item);
    if (!AnyToRename(result.items)) {
        result.ok = true;
        return result;
    }
    Session session;
    if (tree.roots.roots.size() != 1 || !session.open(tree.roots.roots.constFirst(), store, result.failure))
        return result;
    result.failure = session.blocked();
    if (result.failure.error != BatchError::None)
        return result;
    const QString journalPath = treeJournalPath(session);
    JournalKind kind;
    char state = 0;
    QString why;
    switch (Journal::inspect(journalPath, kind, state, why)) {
    case Journal::Health::Damaged:
        result.failure = session.damaged(why);
        return result;
    case Journal::Health::Sound:
        if (state == JournalState::Running) {
            result.failure = session.failure(BatchError::Unfinished);
            return result;
        }
        break;
    case Journal::Health::Missing:
        break;
    }

    TreeJournalPlan plan = planTreeJournal(tree, session.folder.nameRules().ignoresCase);
    QSet<QByteArray> toMake;
    for (const qint32 made : tree.made)
        toMake.insert(FileName::encode(tree.folders.at(made)));
    noteIdentities(session.folder, plan, toMake);

    Journal journal;
    if (!journal.create(journalPath, JournalKind::Rename, session.canonical, session.identity, plan.folders,
                        plan.entries, QByteArray(plan.entries.size(), EntryStatus::Pending), why)) {
        result.failure = session.failure(BatchError::JournalNotWritten, QDir::toNativeSeparators(journalPath), why);
        return result;
    }
    result.journaled = true;
    TreeFolders folders(session.folder, journal.folders(), journal);

    // The folders first, each in the one above it (made before it, or there).
    QHash<QByteArray, qint32> indexOfPath;
    for (qint32 i = 0; i < qint32(journal.folders().size()); ++i)
        indexOfPath.insert(journal.folders().at(i).path, i);
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        if (e.kind != MoveKind::MakeFolder)
            continue;
        const QByteArray &path = journal.folders().at(e.toFolder).path;
        RenameFs::Folder *parent = folders.folder(indexOfPath.value(parentOf(path)), why);
        const bool made = parent && parent->makeSubfolder(lastPart(path), why) == RenameFs::Folder::Step::Done;
        // One that was there already is not this batch's: it is never removed on its behalf.
        journal.setStatus(i, made ? EntryStatus::Done : EntryStatus::Failed);
        if (made)
            result.foldersMade.append(FileName::decode(path));
    }

    bool stopped = false;
    const bool clean = ExecuteMoves(folders, journal, result.items, plan.itemOf, progress, nullptr, stopped);
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (plan.itemOf.at(i) >= 0 && journal.status(i) == EntryStatus::Done)
            ++result.moved;
    }

    // Then the folders the batch emptied, the deepest first: only while empty, never through a link.
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        if (e.kind != MoveKind::RemoveFolder)
            continue;
        const QByteArray &path = journal.folders().at(e.fromFolder).path;
        folders.close(e.fromFolder);
        RenameFs::Folder *parent = folders.folder(indexOfPath.value(parentOf(path)), why);
        const bool removed = parent && parent->removeSubfolder(lastPart(path), why) == RenameFs::Folder::Step::Done;
        journal.setStatus(i, removed ? EntryStatus::Done : EntryStatus::Failed);
        (removed ? result.foldersRemoved : result.foldersKept).append(FileName::decode(path));
    }

    if (progress)
        progress(journal.size(), journal.size(), BatchStage::Syncing);
    if (!folders.syncAll(why)) {
        result.failure = session.failure(BatchError::FolderNotDurable, {}, why);
        journal.sync();
        return result;
    }
    result.durable = true;
    if (!clean) {
        journal.sync(); // a file is left under a temporary name: unfinished, offered for recovery
        result.ok = true;
        return result;
    }
    journal.setState(result.moved > 0 || !result.foldersMade.isEmpty() ? JournalState::Complete : JournalState::Closed);
    if (!journal.sync(&why)) {
        result.failure = session.failure(BatchError::JournalNotDurable, QDir::toNativeSeparators(journalPath), why);
        return result;
    }
    if (progress)
        progress(journal.size(), journal.size(), BatchStage::Synced);
    result.ok = true;
    return result;
}
