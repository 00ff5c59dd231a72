// SPDX-License-Identifier: GPL-3.0-or-later
// A batch cut short (a crash, a kill, a power cut): finding it, and finishing or rolling it back.
// The journal is reconciled with the folder first, since its marks may be ahead of the moves or
// behind them; the moves that are left then run as a batch of their own.
#include "files/rename/BatchRename.h"

#include "files/FileName.h"
#include "files/rename/RenameEngine.h"

#include <QSet>

#include <algorithm>

namespace {

// The identity of the file under `name`, 0 when there is none or the folder gives none.
quint64 identityAt(const FolderEntries &entries, const QByteArray &name)
{
    const qsizetype i = entries.find(name);
    return i >= 0 ? entries.id(i) : 0;
}

// The status of every entry as the folder shows it now. The journal's marks are not taken on
// trust: a kill leaves at most the move after the last one unrecorded, but after a power cut the
// marks can reach the disk before the renames they record, or not at all. Where the file system
// gives files a stable identity, each file is looked for: under its new name it has moved, under
// its old name it has not, back under its origin it was moved back, nowhere it is gone.
// Otherwise the names tell, read from the last entry back: a file whose old name is gone (or taken
// by a later move of the batch) and whose new name is there has moved; a mark of "done" is
// believed unless the new name is missing and the old one is there.
QByteArray marksOnDisk(const Journal &journal, const FolderEntries &entries, bool identities)
{
    auto idAt = [&](const QByteArray &name) { return identityAt(entries, name); };
    const qsizetype n = journal.size();
    QByteArray status(n, EntryStatus::Pending);
    QSet<QByteArray> refilled;
    for (qsizetype i = n - 1; i >= 0; --i) {
        const JournalEntry &e = journal.entries().at(i);
        char s = journal.status(i);
        const bool ownTemp = usesOwnTemp(e.kind);
        if (ownTemp && entries.contains(journal.tempName(i))) {
            s = EntryStatus::InTemp;
        } else if (identities && e.fileId != 0) {
            const quint64 id = e.fileId;
            if (idAt(e.to) == id)
                s = EntryStatus::Done;
            else if (idAt(e.from) == id)
                s = s == EntryStatus::Failed                                 ? EntryStatus::Failed
                    : s == EntryStatus::Restored || s == EntryStatus::InTemp ? EntryStatus::Restored
                                                                             : EntryStatus::Pending;
            else if (e.origin != e.from && idAt(e.origin) == id)
                s = EntryStatus::Restored;
            else
                s = EntryStatus::Failed; // the file is nowhere the batch could have put it
        } else if (s == EntryStatus::Done) {
            if (!entries.contains(e.to) && entries.contains(e.from) && !refilled.contains(e.from))
                s = EntryStatus::Pending;
        } else if (s == EntryStatus::Pending || s == EntryStatus::InTemp) {
            const char notMoved = s == EntryStatus::InTemp ? EntryStatus::Restored : EntryStatus::Pending;
            const bool fromGone = !entries.contains(e.from) || refilled.contains(e.from);
            s = fromGone && entries.contains(e.to) ? EntryStatus::Done : notMoved;
        }
        if (s == EntryStatus::Done)
            refilled.insert(e.to);
        status[i] = s;
    }
    return status;
}

// A cycle with a failed member was being moved back when the batch stopped: a member whose old
// name holds it again has been moved back.
void markMovedBack(const Journal &journal, const FolderEntries &entries, bool identities, QByteArray &status)
{
    auto idAt = [&](const QByteArray &name) { return identityAt(entries, name); };
    for (const MoveGroup &cycle : journal.groups()) {
        if (!cycle.isCycle())
            continue;
        const qsizetype first = cycle.first();
        const qsizetype end = cycle.end();
        const JournalEntry &head = cycle.head();
        const bool broken = std::any_of(status.cbegin() + first, status.cbegin() + end,
                                        [](char s) { return s == EntryStatus::Failed; });
        if (!broken)
            continue;
        const bool known = identities && head.fileId != 0;
        if (head.kind == MoveKind::Parked && status.at(first) == EntryStatus::Done && !known &&
            entries.contains(head.origin))
            status[first] = EntryStatus::Restored;
        for (const qsizetype k : cycle.members()) {
            const JournalEntry &e = journal.entries().at(k);
            if (status.at(k) != EntryStatus::Done)
                continue;
            const bool nextMoved = k + 1 < end && status.at(k + 1) == EntryStatus::Done;
            const bool back =
                identities && e.fileId != 0 ? idAt(e.from) == e.fileId : entries.contains(e.from) && !nextMoved;
            if (back)
                status[k] = EntryStatus::Restored;
        }
    }
}

// The status of every entry as the folder shows it now (see marksOnDisk and markMovedBack).
QByteArray reconcile(const Journal &journal, const FolderEntries &entries, bool identities)
{
    QByteArray status = marksOnDisk(journal, entries, identities);
    markMovedBack(journal, entries, identities, status);
    return status;
}

// For each entry, whether it belongs to a cycle in which a move failed.
QList<bool> inBrokenCycle(const Journal &journal, const QByteArray &status)
{
    QList<bool> broken(journal.size(), false);
    for (const MoveGroup &cycle : journal.groups()) {
        if (!cycle.isCycle())
            continue;
        if (std::any_of(status.cbegin() + cycle.first(), status.cbegin() + cycle.end(),
                        [](char s) { return s == EntryStatus::Failed; })) {
            for (const qsizetype k : cycle.indices())
                broken[k] = true;
        }
    }
    return broken;
}

// An undo made by UndoLastBatch (or the finishing of one) takes each file from the name a batch
// gave it back to the one before: rolled back, that batch stands again and can be undone later.
// A rollback of a recovery also journals as an undo, but each of its entries ends where it began.
bool undoOfABatch(const Journal &journal)
{
    if (journal.kind() != JournalKind::Undo)
        return false;
    return std::all_of(journal.entries().cbegin(), journal.entries().cend(),
                       [](const JournalEntry &e) { return e.to != e.origin; });
}

// The unfinished batch as recovery sees it: its journal, the folder as it is now, and the status of
// each entry as the folder shows it.
struct Unfinished
{
    Journal journal;
    FolderEntries entries;
    QByteArray status;
};

// Reconciles the journal with the folder: a move cut short between its system calls is settled
// first, then the folder is read and every entry gets the status the folder shows.
bool reconcileWithFolder(Session &session, Unfinished &batch, BatchFailure &failure)
{
    if (!session.load(batch.journal, failure) || batch.journal.state() != JournalState::Running) {
        if (failure.error == BatchError::None)
            failure = session.failure(BatchError::NothingToRecover);
        return false;
    }
    // A move cut short between its system calls may have left an empty placeholder, or the file
    // under both names: put that right before the folder is read.
    if (const std::optional<JournalClaim> claim = batch.journal.claim())
        session.folder.settleClaim(claim->from, claim->to, claim->since);
    QString why;
    if (!session.folder.scan(batch.entries, why)) {
        failure = session.failure(BatchError::FolderNotRead, {}, why);
        return false;
    }
    batch.status = reconcile(batch.journal, batch.entries, session.folder.stableIdentities());
    return true;
}

// A cycle cut short with its first file parked, none of it failed: finishing takes it over as
// it stands, the parked file at its head and the moves already made kept as made, so that if
// it still cannot close, every move of it is undone and the parked file goes back.
// `inOpenCycle` gets a flag for each entry so taken over.
OpenCycles takeOverOpenCycles(const Unfinished &batch, QList<bool> &inOpenCycle)
{
    const Journal &journal = batch.journal;
    const QByteArray &status = batch.status;
    OpenCycles openCycles;
    for (const MoveGroup &cycle : journal.groups()) {
        if (!cycle.isCycle())
            continue;
        const qsizetype first = cycle.first();
        const qsizetype end = cycle.end();
        const JournalEntry &head = cycle.head();
        const bool ownTemp = head.kind == MoveKind::CycleHead;
        const QByteArray parkedAt = ownTemp ? journal.tempName(first) : head.from;
        const bool headParked =
            batch.entries.contains(parkedAt) &&
            (ownTemp ? status.at(first) == EntryStatus::InTemp : status.at(first) == EntryStatus::Pending);
        const bool membersOpen = std::all_of(status.cbegin() + first + 1, status.cbegin() + end, [](char s) {
            return s == EntryStatus::Done || s == EntryStatus::Pending;
        });
        if (!headParked || !membersOpen)
            continue;
        for (const qsizetype k : cycle.indices()) {
            JournalEntry taken = journal.entries().at(k);
            if (k == first) {
                taken.kind = MoveKind::Parked;
                taken.from = parkedAt;
            }
            openCycles.entries.append(taken);
            openCycles.items.append(k);
            openCycles.status.append(k == first ? EntryStatus::Pending : status.at(k));
            inOpenCycle[k] = true;
        }
    }
    return openCycles;
}

// What recovery runs: one item per entry of the unfinished batch, and how to journal them.
struct RecoveryMoves
{
    QList<RenameItem> items;
    JournalRun run;
    QList<bool> wantsOld; // per item: the file is to end under its old name
};

// Every file gets the name it should end with: its new name when finishing (except the files
// the batch had already given up on, and a cycle that was being moved back), its old name when
// rolling back. With `restore`, the rollback of an undo, which puts the batch back.
RecoveryMoves buildItems(const Unfinished &batch, bool finish, bool restore, const OpenCycles &openCycles,
                         const QList<bool> &inOpenCycle)
{
    const Journal &journal = batch.journal;
    const QList<bool> broken = inBrokenCycle(journal, batch.status);
    RecoveryMoves moves;
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        const char s = batch.status.at(i);
        const QByteArray current = s == EntryStatus::Done                                     ? e.to
                                   : s == EntryStatus::InTemp                                 ? journal.tempName(i)
                                   : s == EntryStatus::Restored && e.kind == MoveKind::Parked ? e.origin
                                                                                              : e.from;
        const bool keepOld = !finish || s == EntryStatus::Failed || s == EntryStatus::Restored || broken.at(i);
        RenameItem item = itemFor(e, current, keepOld ? e.origin : e.to);
        // A file that is under none of the names the batch could have given it was renamed or
        // deleted by someone else: it is left alone, and said to be missing.
        const bool missing = !inOpenCycle.at(i) && !batch.entries.contains(current) &&
                             !(s == EntryStatus::Done && batch.entries.contains(e.to));
        if (missing) {
            item.status = RenameStatus::Failed;
            item.reason = RenameReason::NotFound;
            item.detail = {};
        } else if (inOpenCycle.at(i)) {
            // Run as it stands, outside the checks and the ordering (see takeOverOpenCycles).
            item.from = openCycles.entries.at(openCycles.items.indexOf(i)).from;
            item.status = RenameStatus::Unchanged;
        } else if (finish && s == EntryStatus::Done) {
            JournalEntry kept = e;
            kept.kind = MoveKind::Single;
            moves.run.done.append(kept);
            item.status = RenameStatus::Renamed;
        } else if (finish && keepOld && item.status == RenameStatus::Unchanged) {
            item.status = RenameStatus::Failed;
            item.reason = RenameReason::FailedBeforeCut;
            item.detail = {};
        } else if (restore && item.status == RenameStatus::Unchanged) {
            // Never undone: it stands as the batch left it.
            moves.run.done.append({e.row, MoveKind::Single, e.fileId, e.to, e.origin, e.to, e.stamp});
        }
        moves.items.append(item);
        // Rolling back an undo puts the batch back; each file's name before that batch is then
        // where the undo was taking it.
        moves.run.origins.append(restore ? e.to : e.origin);
        moves.wantsOld.append(keepOld);
        moves.run.parked.append(!inOpenCycle.at(i) && current.startsWith(TempPrefix) &&
                                !e.origin.startsWith(TempPrefix));
    }
    return moves;
}

// Reported as the batch's own items: old name and new name when finishing, the other way round
// when rolling back.
void reportAsBatch(const Journal &journal, bool finish, const QList<bool> &wantsOld, QList<RenameItem> &items)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        RenameItem &item = items[i];
        item.from = finish ? e.origin : e.to;
        item.to = finish ? e.to : e.origin;
        if (finish && wantsOld.at(i) && item.status == RenameStatus::Renamed) {
            item.status = RenameStatus::Failed; // moved back: its cycle could not be closed
            item.reason = RenameReason::CycleNotClosed;
            item.detail = {};
        }
    }
    sortByRow(items);
}

} // namespace

BatchResult Recover(const QString &folder, const JournalStore &store, RecoverMode mode, const RenameProgress &progress)
{
    BatchResult result;
    Session session;
    if (!session.open(folder, store, result.failure))
        return result;
    Unfinished batch;
    if (!reconcileWithFolder(session, batch, result.failure))
        return result;
    // The journal of this recovery replaces the batch's and records the folder as it was just read.
    // What was read must be on the disk first: the batch's last moves and the claim settled above
    // may still be in the system's cache only, and after a power cut a journal that no longer
    // names the batch's temporary names could not find a file the disk still keeps under one.
    QString why;
    if (!session.folder.sync(why)) {
        result.failure = session.failure(BatchError::FolderNotDurable, {}, why);
        return result;
    }

    // The moves recovery takes run as a batch of their own, under a journal of their own, of the
    // same kind as the batch when finishing it: a finished undo leaves nothing to undo.
    const bool finish = mode == RecoverMode::Finish;
    const bool restore = !finish && undoOfABatch(batch.journal);
    QList<bool> inOpenCycle(batch.journal.size(), false);
    OpenCycles openCycles;
    if (finish)
        openCycles = takeOverOpenCycles(batch, inOpenCycle);
    RecoveryMoves moves = buildItems(batch, finish, restore, openCycles, inOpenCycle);
    result.items = std::move(moves.items);
    CheckMoves(result.items, batch.entries, session.folder);

    JournalRun &run = moves.run;
    run.kind = finish ? batch.journal.kind() : restore ? JournalKind::Rename : JournalKind::Undo;
    run.finalState =
        run.kind == JournalKind::Rename && (finish || restore) ? JournalState::Complete : JournalState::Closed;
    run.cycles = std::move(openCycles);
    run.previous = finish ? Previous::BackIfNothingMoved : Previous::Back;
    result.ok = runUnderJournal(session, result.items, std::move(run), progress, result);

    reportAsBatch(batch.journal, finish, moves.wantsOld, result.items);
    return result;
}

namespace {

// The batch cut short in the session's folder, from what inspecting its journal found.
std::optional<UnfinishedBatch> unfinishedIn(Session &session, Journal::Health health, char state, QString problem)
{
    const QString &path = session.readPath;
    Journal journal;
    if (health == Journal::Health::Missing || (health == Journal::Health::Sound && state != JournalState::Running))
        return std::nullopt;
    UnfinishedBatch batch;
    batch.folder = session.canonical;
    const bool loaded = health == Journal::Health::Sound && journal.load(path, false, problem);
    if (!loaded || !session.belongsHere(journal)) {
        batch.damaged = true;
        batch.journalPath = path;
        batch.failure = loaded ? session.foreign(path, journal) : session.damaged(problem);
        // What the journal can no longer say, the folder may: files under our temporary names.
        FolderEntries entries;
        QString error;
        if (session.folder.scan(entries, error)) {
            for (const qsizetype i : entries.temporaries())
                batch.temporaries.append(FileName::decode(entries.name(i).toByteArray()));
        }
        batch.temporaries.sort();
        return batch;
    }
    batch.total = journal.size();
    batch.isUndo = journal.kind() == JournalKind::Undo;
    batch.journalPath = path;
    // A batch that holds the folder's lock is being run right now, not cut short.
    batch.running = RenameFs::FolderLock::isHeld(session.lockPath);
    // How far it got, as the folder shows it: the marks in the journal can be ahead of the moves
    // (a cycle half done) or behind them (a power cut).
    FolderEntries entries;
    QString error;
    if (!batch.running && session.folder.scan(entries, error)) {
        const QByteArray status = reconcile(journal, entries, session.folder.stableIdentities());
        batch.done = std::count(status.cbegin(), status.cend(), EntryStatus::Done);
    } else {
        for (qsizetype i = 0; i < journal.size(); ++i) {
            if (journal.status(i) == EntryStatus::Done)
                ++batch.done;
        }
    }
    return batch;
}

} // namespace

std::optional<UnfinishedBatch> FindUnfinished(const QString &folder, const JournalStore &store)
{
    return BatchStateOf(folder, store).unfinished;
}

FolderBatchState BatchStateOf(const QString &folder, const JournalStore &store)
{
    FolderBatchState found;
    Session session;
    BatchFailure failure;
    if (!session.open(folder, store, failure, false))
        return found;
    JournalKind kind;
    char state = 0;
    QString problem;
    const Journal::Health health = Journal::inspect(session.readPath, kind, state, problem);
    found.hasUndo = OffersUndo(health, kind, state);
    found.unfinished = unfinishedIn(session, health, state, problem);
    return found;
}
