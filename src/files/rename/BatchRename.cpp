// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rename/BatchRename.h"

#include "files/FileName.h"
#include "files/rename/RenameEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

// The user's data folder for "velmora", named outright rather than taken from the running program's
// application and organisation names, so the window and velmora-cli can never look in two places.
JournalStore JournalStore::standard()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative data folder would put the journals wherever the program happens to be started
    // (inside the music folder, say); the base-directory rules say to ignore it, as the default does.
    if (QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return {base + QStringLiteral("/velmora")};
}

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

} // namespace

bool Session::open(const QString &path, const JournalStore &store, BatchFailure &failure, bool takeLock)
{
    canonical = RenameFs::canonicalFolder(path);
    QString why;
    if (canonical.isEmpty() || !folder.open(canonical, why)) {
        failure = {BatchError::FolderNotOpened, QDir::toNativeSeparators(path), {}, why};
        return false;
    }
    identity = folder.identity();
    journalPath = Journal::pathFor(store, canonical, identity);
    previousPath = journalPath + QStringLiteral(".previous");
    lockPath = Journal::lockPathFor(store, canonical, identity);
    readPath = journalPath;
    if (!identity.isEmpty() && !QFileInfo::exists(journalPath)) {
        // A journal written before journals were kept by the folder's identity.
        const QString byPath = Journal::pathFor(store, canonical, {});
        if (Journal::version(byPath) == 3 || Journal::version(byPath) == 2)
            readPath = byPath;
    }
    if (!takeLock)
        return true;
    if (!RenameFs::makeFolder(store.directory, why)) {
        failure = this->failure(BatchError::NoJournalFolder, QDir::toNativeSeparators(store.directory), why);
        return false;
    }
    qint64 holder = 0;
    switch (lock.tryLock(lockPath, holder, why)) {
    case RenameFs::FolderLock::Result::Locked:
        break;
    case RenameFs::FolderLock::Result::HeldByOther:
        failure = this->failure(BatchError::Locked, {}, holder > 0 ? QString::number(holder) : QString());
        return false;
    case RenameFs::FolderLock::Result::Failed:
        failure = this->failure(BatchError::LockNotMade, QDir::toNativeSeparators(lockPath), why);
        return false;
    }
    // Cut short between keeping the last batch aside and writing the new journal: it is still
    // the last batch.
    if (!QFileInfo::exists(readPath) && QFileInfo::exists(previousPath)) {
        QString ignored;
        RenameFs::replaceFile(previousPath, journalPath, ignored);
    }
    return true;
}

bool Session::load(Journal &journal, BatchFailure &failure) const
{
    if (!QFileInfo::exists(readPath))
        return false;
    QString problem;
    if (journal.load(readPath, false, problem)) {
        // A batch across a tree is undone and recovered from its root, with its folders: read as
        // one folder's, its moves would land in the wrong places.
        if (journal.isTree()) {
            failure = damaged(QStringLiteral("it is the record of a batch across the folders under this one"));
            return false;
        }
        if (belongsHere(journal))
            return true;
        failure = foreign(readPath, journal);
        return false;
    }
    failure = damaged(problem);
    return false;
}

bool Session::belongsHere(const Journal &journal) const
{
    return journal.folderIdentity().isEmpty() || journal.folderIdentity() == identity;
}

BatchFailure Session::foreign(const QString &path, const Journal &journal) const
{
    return failure(BatchError::JournalForeign, QDir::toNativeSeparators(path),
                   QDir::toNativeSeparators(FileName::display(journal.folder())));
}

BatchFailure Session::blocked() const
{
    JournalKind kind;
    char state = 0;
    QString problem;
    switch (Journal::inspect(readPath, kind, state, problem)) {
    case Journal::Health::Missing:
        return treeBlocks();
    case Journal::Health::Damaged:
        return damaged(problem);
    case Journal::Health::Sound:
        break;
    }
    return state == JournalState::Running ? failure(BatchError::Unfinished) : treeBlocks();
}

// A batch across a tree records all its folders in one journal, kept beside its root's: a batch in
// any folder of an unfinished one's tree (running, or cut short) waits until it is recovered, there.
BatchFailure Session::treeBlocks() const
{
    const QString here = RenameFs::journalKeyPath(canonical);
    const QDir store = QFileInfo(journalPath).dir();
    for (const QString &name : store.entryList({QStringLiteral("*.tree.journal")}, QDir::Files)) {
        JournalKind kind;
        char state = 0;
        QString root;
        if (!Journal::readHeader(store.filePath(name), kind, state, root) || state != JournalState::Running)
            continue;
        const QString key = RenameFs::journalKeyPath(root);
        if (here == key || here.startsWith(key.endsWith(u'/') ? key : key + u'/'))
            return {BatchError::Unfinished, QDir::toNativeSeparators(FileName::display(root)), {}, {}};
    }
    return {};
}

BatchFailure Session::failure(BatchError error, const QString &path, const QString &detail) const
{
    return {error, QDir::toNativeSeparators(FileName::display(canonical)), path, detail};
}

BatchFailure Session::damaged(const QString &problem) const
{
    return failure(BatchError::JournalDamaged, QDir::toNativeSeparators(readPath), problem);
}

void Session::keepPrevious() const
{
    JournalKind kind;
    char state = 0;
    QString problem;
    const Journal::Health health = Journal::inspect(readPath, kind, state, problem);
    if (OffersUndo(health, kind, state)) {
        QString ignored;
        RenameFs::replaceFile(readPath, previousPath, ignored);
    }
}

void Session::settlePrevious(bool restore) const
{
    if (!QFileInfo::exists(previousPath))
        return;
    QString ignored;
    if (restore)
        RenameFs::replaceFile(previousPath, journalPath, ignored);
    else
        QFile::remove(previousPath);
}

RenameItem itemFor(const JournalEntry &e, const QByteArray &from, const QByteArray &to)
{
    RenameItem item;
    item.row = qint32(e.row); // the journal's reader took no row beyond that
    item.from = from;
    item.to = to;
    item.fileId = e.fileId;
    item.stamp = e.stamp;
    item.status = from == to ? RenameStatus::Unchanged : RenameStatus::Rename;
    return item;
}

void sortByRow(QList<RenameItem> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const RenameItem &a, const RenameItem &b) { return a.row < b.row; });
}

namespace {

// The entries of a batch's journal in the order they run, with each one's status and item.
struct JournalPlan
{
    QList<JournalEntry> entries;
    QByteArray status;
    QList<qsizetype> itemOf;   // each entry's item, -1 for one written as done before this run
    QList<qsizetype> sentBack; // parked files the checks refused, which go back to their origin
    qsizetype firstMove = 0;   // the first entry this run moves itself
};

JournalPlan planJournal(QList<RenameItem> &items, JournalRun &run, bool ignoreCase)
{
    const OpenCycles &cycles = run.cycles;
    JournalPlan plan;
    QList<qsizetype> itemOf;
    QList<JournalEntry> moves = OrderMoves(items, itemOf, run.parked, ignoreCase);
    for (qsizetype k = 0; k < cycles.entries.size(); ++k) {
        RenameItem &item = items[cycles.items.at(k)];
        item.status = cycles.status.at(k) == EntryStatus::Done ? RenameStatus::Renamed : RenameStatus::Rename;
    }
    for (qsizetype i = 0; i < run.parked.size(); ++i) {
        const RenameItem &item = items.at(i);
        if (!run.parked.at(i) || item.status != RenameStatus::Refused)
            continue;
        const QByteArray &origin = run.origins.at(i);
        moves.append({item.row, MoveKind::Parked, item.fileId, item.from, origin, origin, item.stamp});
        itemOf.append(i);
        plan.sentBack.append(i);
    }
    if (!run.origins.isEmpty()) {
        for (qsizetype k = 0; k < moves.size(); ++k)
            moves[k].origin = run.origins.at(itemOf.at(k));
    }
    plan.status = QByteArray(run.done.size(), EntryStatus::Done);
    plan.status += cycles.status;
    plan.status += QByteArray(moves.size(), EntryStatus::Pending);
    plan.itemOf = QList<qsizetype>(run.done.size(), -1);
    plan.itemOf += cycles.items;
    plan.itemOf += itemOf;
    plan.entries = std::move(run.done);
    plan.entries += cycles.entries;
    plan.firstMove = plan.entries.size();
    if (plan.entries.isEmpty()) {
        plan.entries = std::move(moves); // a fresh batch has nothing done before its moves
    } else {
        plan.entries.reserve(plan.entries.size() + moves.size());
        plan.entries += moves;
    }
    return plan;
}

// Once every file is where it ends and the folder's changes are on the disk: the journal gets its
// final state, and the batch kept aside comes back or goes. A batch in which nothing moved leaves
// nothing to undo, and the batch before stays the one to undo.
bool closeJournal(Session &session, Journal &journal, const JournalRun &run, BatchFailure &failure)
{
    bool moved = false;
    for (qsizetype i = 0; i < journal.size() && !moved; ++i)
        moved = journal.status(i) == EntryStatus::Done;
    journal.setState(moved ? run.finalState : JournalState::Closed);
    QString why;
    if (!journal.sync(&why)) {
        failure = session.failure(BatchError::JournalNotDurable, QDir::toNativeSeparators(session.journalPath), why);
        return false;
    }
    session.settlePrevious(run.previous == Previous::Back || !moved);
    return true;
}

// Puts the folder's changes on the disk, saying so to whoever watches. False when the system could
// not: the journal then stays as it is, unfinished, so the batch is offered again and checked.
bool syncFolder(Session &session, qsizetype total, const RenameProgress &progress, BatchResult &result)
{
    if (progress)
        progress(total, total, BatchStage::Syncing);
    QString why;
    if (!session.folder.sync(why)) {
        result.failure = session.failure(BatchError::FolderNotDurable, {}, why);
        return false;
    }
    result.durable = true;
    return true;
}

} // namespace

bool runUnderJournal(Session &session, QList<RenameItem> &items, JournalRun run, const RenameProgress &progress,
                     BatchResult &result)
{
    if (stopRequested.load()) {
        // Stopped before anything moved: there is nothing to finish or roll back.
        result.stopped = true;
        return true;
    }
    const JournalPlan plan = planJournal(items, run, session.folder.nameRules().ignoresCase);

    session.keepPrevious();
    Journal journal;
    QString why;
    if (!journal.create(session.journalPath, run.kind, session.canonical, session.identity, plan.entries, plan.status,
                        why)) {
        result.failure =
            session.failure(BatchError::JournalNotWritten, QDir::toNativeSeparators(session.journalPath), why);
        session.settlePrevious(true);
        return false;
    }
    result.journaled = true;
    if (session.readPath != session.journalPath)
        QFile::remove(session.readPath); // a journal of an older version, now replaced
    QList<RenameItem> refusals;
    for (const qsizetype i : plan.sentBack)
        refusals.append(items.at(i));
    bool stopped = false;
    const bool clean = ExecuteMoves(session.folder, journal, items, plan.itemOf, progress, &stopRequested, stopped);
    // A parked file that went back to its old name is still not renamed: say why.
    for (qsizetype k = 0; k < plan.sentBack.size(); ++k) {
        RenameItem &item = items[plan.sentBack.at(k)];
        if (item.status == RenameStatus::Renamed) {
            item.status = RenameStatus::Failed;
            item.reason = refusals.at(k).reason;
            item.detail = refusals.at(k).detail;
        }
    }
    for (qsizetype i = plan.firstMove; i < journal.size(); ++i) {
        if (journal.status(i) == EntryStatus::Done)
            ++result.moved;
    }
    // What a power cut can leave, and why the order below keeps it recoverable. Within one file system
    // changes to names reach the disk in the order they were made (ext4's ordered journal does this,
    // and so does exFAT through FUSE, which writes each change to its device as it is made); the
    // folder and the journal are on two file systems, with nothing ordering one against the other
    // except a sync.
    // - The journal was written whole and synced, with its folder, before the first move: the disk
    //   never holds a move, a temporary name or a placeholder of this batch without the journal that
    //   names them (the temporary names follow from the batch's number).
    // - Each move's mark is stored through the journal's map without a sync: after a power cut the
    //   marks can be behind the folder or ahead of it. Recovery does not take them on trust; it
    //   reads the folder (see Recovery.cpp).
    // - A move in two steps (a placeholder or a second link, then the rename) is the exception: its
    //   claim is synced before the first step, and the folder is synced before the next claim
    //   replaces it (RenameFs::Folder::claim), so the disk never holds a placeholder or a link that
    //   the journal on the disk does not name.
    // - The one mark recovery does trust is the journal's state: "complete" means no recovery is
    //   offered. So the folder is synced first, and only then is the state written and synced: a
    //   journal that says complete never stands beside a folder that is not.
    // - A batch stopped or left with a file under a temporary name stays "running", synced as far
    //   as it got, so it is offered for recovery whatever the disk kept.
    const qsizetype total = journal.size();
    if (!clean || stopped) {
        result.stopped = stopped;
        syncFolder(session, total, progress, result);
        result.failure = {}; // unfinished whatever the disk kept, and offered for recovery
        journal.sync();
        return true;
    }
    if (!syncFolder(session, total, progress, result)) {
        journal.sync();
        return false;
    }
    if (!closeJournal(session, journal, run, result.failure))
        return false;
    if (progress)
        progress(total, total, BatchStage::Synced);
    return true;
}

BatchResult RunRename(const RenamePlan &plan, const JournalStore &store, const RenameProgress &progress)
{
    RenamePlan copy = plan;
    return RunRename(std::move(copy), store, progress);
}

BatchResult RunRename(RenamePlan &&plan, const JournalStore &store, const RenameProgress &progress)
{
    BatchResult result;
    result.items = std::move(plan.items);
    result.names = std::move(plan.names);
    if (!AnyToRename(result.items)) {
        result.ok = true; // nothing to do, and the last batch stays the one to undo
        return result;
    }
    Session session;
    if (!session.open(plan.folder, store, result.failure))
        return result;
    result.failure = session.blocked();
    if (result.failure.error != BatchError::None)
        return result;
    result.ok = runUnderJournal(session, result.items, JournalRun{}, progress, result);
    return result;
}

bool AnyToRename(const QList<RenameItem> &items)
{
    return std::any_of(items.cbegin(), items.cend(),
                       [](const RenameItem &item) { return item.status == RenameStatus::Rename; });
}

QString JournalPathOf(const QString &folder, const JournalStore &store)
{
    Session session;
    BatchFailure failure;
    return session.open(folder, store, failure, false) ? session.journalPath : QString();
}

void RequestBatchStop()
{
    stopRequested.store(true);
}
