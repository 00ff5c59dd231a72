// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/RunTree.h"

#include "files/FileName.h"
#include "files/rename/RenameEngine.h"
#include "files/tree/TreeFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// The journal of the batches across the tree under a folder sits beside the folder's own, under a
// name of its own: a batch in the folder alone and one across its tree never replace each other's.
QString treeJournalPath(const Session &session)
{
    QString path = session.journalPath;
    path.insert(path.size() - int(sizeof(".journal") - 1), QStringLiteral(".tree"));
    return path;
}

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
        indexOf(plan, index, ParentPath(path)); // its parents first, so each is reached from the one above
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
// The same for each file to move, or where its file system keeps no numbers, its size and time:
// recovery then tells the file from another put under its name.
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
    for (JournalEntry &e : plan.entries) {
        QString ignored;
        const RenameFs::Folder *f = changesFolder(e.kind) ? nullptr : folders.folder(e.fromFolder, ignored);
        if (!f)
            continue;
        e.fileId = f->identity(e.from);
        if (e.fileId == 0)
            e.stamp = f->stamp(e.from);
    }
}

// A folder of the tree where a batch of its own runs right now, or was cut short: the tree's batch
// waits until it is done or recovered.
BatchFailure busyFolder(const Session &session, const JournalStore &store, const QList<JournalFolder> &folders)
{
    for (qsizetype i = 1; i < folders.size(); ++i) {
        const JournalFolder &f = folders.at(i);
        const QString canonical = session.canonical + u'/' + FileName::decode(f.path);
        const QString shown = QDir::toNativeSeparators(FileName::display(canonical));
        if (RenameFs::FolderLock::isHeld(Journal::lockPathFor(store, canonical, f.identity)))
            return {BatchError::Locked, shown, {}, {}};
        JournalKind kind;
        char state = 0;
        QString problem;
        if (Journal::inspect(Journal::pathFor(store, canonical, f.identity), kind, state, problem) ==
                Journal::Health::Sound &&
            state == JournalState::Running)
            return {BatchError::Unfinished, shown, {}, {}};
    }
    return {};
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
    // Written first, then each folder looked at: a batch in one of them looks for this journal after
    // taking its lock, so one of the two always sees the other.
    result.failure = busyFolder(session, store, journal.folders());
    if (result.failure.error != BatchError::None) {
        journal.setState(JournalState::Closed); // nothing moved
        journal.sync();
        return result;
    }
    result.journaled = true;
    TreeFolders folders(session.folder, journal.folders(), journal);

    MakeFolders(journal, folders, false, result.foldersMade);
    bool stopped = false;
    const bool clean = ExecuteMoves(folders, journal, result.items, plan.itemOf, progress, nullptr, stopped);
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (plan.itemOf.at(i) >= 0 && journal.status(i) == EntryStatus::Done)
            ++result.moved;
    }
    RemoveFolders(journal, folders, result.foldersRemoved, result.foldersKept);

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
