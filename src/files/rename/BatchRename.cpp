// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rename/BatchRename.h"

#include "files/FileName.h"
#include "files/rename/RenameEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <cstdio>

#include <algorithm>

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

// What every operation on a folder's batches starts with: the folder opened, its journal found,
// and the folder's lock taken so the window and velmora-cli never run two batches in it at once.
struct Session
{
    QString canonical;
    QByteArray identity;  // the folder's identity on disk, empty where it has none that lasts
    QString journalPath;  // where the folder's journal is written
    QString readPath;     // where it is read: journalPath, or a journal of an older version, kept by path
    QString previousPath; // the last batch that can be undone, kept aside while a new batch runs
    QString lockPath;
    RenameFs::Folder folder;
    RenameFs::FolderLock lock;

    // Without `takeLock` the folder is only looked at: nothing in the journal folder is changed.
    bool open(const QString &path, const JournalStore &store, QString &error, bool takeLock = true)
    {
        canonical = RenameFs::canonicalFolder(path);
        if (canonical.isEmpty() || !folder.open(canonical, error)) {
            if (error.isEmpty())
                error = QStringLiteral("the folder %1 cannot be opened").arg(QDir::toNativeSeparators(path));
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
        if (!QDir().mkpath(store.directory)) {
            error =
                QStringLiteral("cannot create the journal folder %1").arg(QDir::toNativeSeparators(store.directory));
            return false;
        }
        qint64 holder = 0;
        QString why;
        switch (lock.tryLock(lockPath, holder, why)) {
        case RenameFs::FolderLock::Result::Locked:
            break;
        case RenameFs::FolderLock::Result::HeldByOther:
            error = holder > 0 ? QStringLiteral("another rename is running in this folder (process %1)").arg(holder)
                               : QStringLiteral("another rename is running in this folder");
            return false;
        case RenameFs::FolderLock::Result::Failed:
            error = QStringLiteral("cannot make the lock file %1: %2").arg(QDir::toNativeSeparators(lockPath), why);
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

    // The folder's journal, when it has one. A journal that is there but cannot be read is an
    // error, never the same as none: it may be the only record of a file under a temporary name.
    bool load(Journal &journal, QString &error) const
    {
        if (!QFileInfo::exists(readPath))
            return false;
        QString problem;
        if (journal.load(readPath, false, problem)) {
            if (belongsHere(journal))
                return true;
            error = foreignMessage(readPath, journal);
            return false;
        }
        error = damagedMessage(readPath, problem);
        return false;
    }

    // A journal names the folder it was written for; one written for another folder (a copied
    // journal folder, say) is never applied here.
    bool belongsHere(const Journal &journal) const
    {
        return journal.folderIdentity().isEmpty() || journal.folderIdentity() == identity;
    }

    static QString foreignMessage(const QString &path, const Journal &journal)
    {
        return QStringLiteral("the journal %1 was written for another folder (%2, which was at this path or is a "
                              "copy of it); it is not applied here. Move it aside to rename in this folder")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(FileName::display(journal.folder())));
    }

    // Why no new batch may start here (an unfinished batch, a damaged journal), or empty.
    QString blocked() const
    {
        JournalKind kind;
        char state = 0;
        QString problem;
        switch (Journal::inspect(readPath, kind, state, problem)) {
        case Journal::Health::Missing:
            return {};
        case Journal::Health::Damaged:
            return damagedMessage(readPath, problem);
        case Journal::Health::Sound:
            break;
        }
        return state == JournalState::Running ? unfinishedMessage() : QString();
    }

    // Before a new journal replaces the folder's: the last batch that can still be undone is kept
    // aside, so that a batch in which nothing moves leaves it undoable.
    void keepPrevious() const
    {
        JournalKind kind;
        char state = 0;
        QString problem;
        if (Journal::inspect(readPath, kind, state, problem) == Journal::Health::Sound && kind == JournalKind::Rename &&
            state == JournalState::Complete) {
            QString ignored;
            RenameFs::replaceFile(readPath, previousPath, ignored);
        }
    }
    // After the batch: the kept batch comes back, or goes.
    void settlePrevious(bool restore) const
    {
        if (!QFileInfo::exists(previousPath))
            return;
        QString ignored;
        if (restore)
            RenameFs::replaceFile(previousPath, journalPath, ignored);
        else
            QFile::remove(previousPath);
    }

    static QString unfinishedMessage()
    {
        return QStringLiteral("an unfinished batch in this folder must be finished or rolled back first");
    }

    static QString damagedMessage(const QString &path, const QString &problem)
    {
        return QStringLiteral("the journal of this folder, %1, is damaged (%2); nothing is renamed, undone or "
                              "recovered here until it is dealt with. Look in the folder for files named %3*, "
                              "which an interrupted batch may have left, give them back their names, then move "
                              "the journal aside")
            .arg(QDir::toNativeSeparators(path), problem, QLatin1StringView(TempPrefix));
    }
};

RenameItem itemFor(const JournalEntry &e, const QByteArray &from, const QByteArray &to)
{
    RenameItem item;
    item.row = e.row;
    item.from = from;
    item.to = to;
    item.fromName = FileName::decode(from);
    item.toName = FileName::decode(to);
    item.fileId = e.fileId;
    item.stamp = e.stamp;
    item.status = from == to ? RenameStatus::Unchanged : RenameStatus::Rename;
    return item;
}

// Runs the items marked Rename under a new journal of `kind`. Entries in `done` are written to the
// journal as already done, so that an undo later covers them too.
// `parked` (empty, or one flag per item) marks files an interrupted batch left under a temporary
// name; `origins` then gives each item's name before that batch. A parked file the checks refused
// still gets an entry, moving it back to its origin, so the journal never loses sight of it.
// `cycles` are cycles an interrupted batch left open, taken over as they stand (see Recover), with
// each entry's item and status.
struct OpenCycles
{
    QList<JournalEntry> entries;
    QList<qsizetype> items;
    QByteArray status;
};

// What becomes of the last undoable batch, kept aside while this one runs.
enum class Previous {
    BackIfNothingMoved, // this batch becomes the last one, unless it moved nothing
    Back,               // it is the last one again (a rollback puts the folder back as it left it)
};

bool runUnderJournal(Session &session, JournalKind kind, QList<RenameItem> &items, QList<JournalEntry> done,
                     const QList<QByteArray> &origins, char finalState, const RenameProgress &progress,
                     BatchResult &result, const QList<bool> &parked = {}, const OpenCycles &cycles = {},
                     Previous previous = Previous::BackIfNothingMoved)
{
    QString &error = result.error;
    if (stopRequested.load()) {
        // Stopped before anything moved: there is nothing to finish or roll back.
        result.stopped = true;
        return true;
    }
    QList<qsizetype> itemOf;
    QList<JournalEntry> moves = OrderMoves(items, itemOf, parked, session.folder.nameRules().ignoresCase);
    for (qsizetype k = 0; k < cycles.entries.size(); ++k) {
        RenameItem &item = items[cycles.items.at(k)];
        item.status = cycles.status.at(k) == EntryStatus::Done ? RenameStatus::Renamed : RenameStatus::Rename;
    }
    QList<qsizetype> sentBack;
    for (qsizetype i = 0; i < parked.size(); ++i) {
        const RenameItem &item = items.at(i);
        if (!parked.at(i) || item.status != RenameStatus::Refused)
            continue;
        moves.append({item.row, MoveKind::Parked, item.fileId, item.from, origins.at(i), origins.at(i), item.stamp});
        itemOf.append(i);
        sentBack.append(i);
    }
    if (!origins.isEmpty()) {
        for (qsizetype k = 0; k < moves.size(); ++k)
            moves[k].origin = origins.at(itemOf.at(k));
    }
    QByteArray status(done.size(), EntryStatus::Done);
    status += cycles.status;
    status += QByteArray(moves.size(), EntryStatus::Pending);
    QList<qsizetype> itemOfAll(done.size(), -1);
    itemOfAll += cycles.items;
    itemOfAll += itemOf;
    done += cycles.entries;
    if (done.isEmpty()) {
        done = moves; // shared, not copied: a fresh batch has nothing done before its moves
    } else {
        done.reserve(done.size() + moves.size());
        done += moves;
    }

    session.keepPrevious();
    Journal journal;
    if (!journal.create(session.journalPath, kind, session.canonical, session.identity, done, status, error)) {
        session.settlePrevious(true);
        return false;
    }
    result.journaled = true;
    if (session.readPath != session.journalPath)
        QFile::remove(session.readPath); // a journal of an older version, now replaced
    QList<RenameItem> refusals;
    for (const qsizetype i : std::as_const(sentBack))
        refusals.append(items.at(i));
    bool stopped = false;
    const bool clean = ExecuteMoves(session.folder, journal, items, itemOfAll, progress, &stopRequested, stopped);
    // A parked file that went back to its old name is still not renamed: say why.
    for (qsizetype k = 0; k < sentBack.size(); ++k) {
        RenameItem &item = items[sentBack.at(k)];
        if (item.status == RenameStatus::Renamed) {
            item.status = RenameStatus::Failed;
            item.reason = refusals.at(k).reason;
            item.detail = refusals.at(k).detail;
        }
    }
    for (qsizetype i = done.size() - moves.size(); i < journal.size(); ++i) {
        if (journal.status(i) == EntryStatus::Done)
            ++result.moved;
    }
    // A file left under a temporary name, or a stop on request, keeps the batch unfinished, so it
    // is offered again.
    if (!clean || stopped) {
        result.stopped = stopped;
        journal.sync();
        return true;
    }
    // A batch in which nothing moved leaves nothing to undo, and the batch before stays the one
    // to undo.
    bool moved = false;
    for (qsizetype i = 0; i < journal.size() && !moved; ++i)
        moved = journal.status(i) == EntryStatus::Done;
    journal.setState(moved ? finalState : JournalState::Closed);
    if (!journal.sync()) {
        error = QStringLiteral("the journal could not be made durable");
        return false;
    }
    session.settlePrevious(previous == Previous::Back || !moved);
    return true;
}

void sortByRow(QList<RenameItem> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const RenameItem &a, const RenameItem &b) { return a.row < b.row; });
}

} // namespace

BatchResult RunRename(const RenamePlan &plan, const JournalStore &store, const RenameProgress &progress)
{
    RenamePlan copy = plan;
    return RunRename(std::move(copy), store, progress);
}

BatchResult RunRename(RenamePlan &&plan, const JournalStore &store, const RenameProgress &progress)
{
    BatchResult result;
    result.items = std::move(plan.items);
    const bool anything = std::any_of(result.items.cbegin(), result.items.cend(),
                                      [](const RenameItem &item) { return item.status == RenameStatus::Rename; });
    if (!anything) {
        result.ok = true; // nothing to do, and the last batch stays the one to undo
        return result;
    }
    Session session;
    if (!session.open(plan.folder, store, result.error))
        return result;
    result.error = session.blocked();
    if (!result.error.isEmpty())
        return result;
    result.ok =
        runUnderJournal(session, JournalKind::Rename, result.items, {}, {}, JournalState::Complete, progress, result);
    return result;
}

bool HasUndo(const QString &folder, const JournalStore &store)
{
    Session session;
    QString error;
    if (!session.open(folder, store, error, false))
        return false;
    JournalKind kind;
    char state = 0;
    QString problem;
    return Journal::inspect(session.readPath, kind, state, problem) == Journal::Health::Sound &&
           kind == JournalKind::Rename && state == JournalState::Complete;
}

BatchResult UndoLastBatch(const QString &folder, const JournalStore &store, const RenameProgress &progress)
{
    BatchResult result;
    Session session;
    if (!session.open(folder, store, result.error))
        return result;
    Journal last;
    if (!session.load(last, result.error)) {
        if (result.error.isEmpty())
            result.error = QStringLiteral("no rename to undo in this folder");
        return result;
    }
    if (last.state() == JournalState::Running) {
        result.error = Session::unfinishedMessage();
        return result;
    }
    if (last.kind() != JournalKind::Rename || last.state() != JournalState::Complete) {
        result.error = QStringLiteral("no rename to undo in this folder");
        return result;
    }
    FolderEntries entries;
    if (!session.folder.scan(entries, result.error))
        return result;
    // The journal was written just before the batch's first rename.
    const qint64 batchBegan = RenameFs::BirthTimeOf(session.readPath);

    // Back in reverse order, each file from its new name to its old one; a file that no longer has
    // the name the batch gave it (renamed, replaced or deleted since) is left alone. Where the file
    // system gives no identity, the file's size and time stand in for it; where the journal has
    // neither, the file under the new name might be anybody's, and is left alone too.
    for (qsizetype i = last.size() - 1; i >= 0; --i) {
        if (last.status(i) != EntryStatus::Done)
            continue;
        const JournalEntry &e = last.entries().at(i);
        RenameItem item = itemFor(e, e.to, e.origin);
        const qsizetype found = entries.find(e.to);
        bool changed = false;
        QString why; // when the file's name alone does not say it
        if (found < 0 || !entries.onDisk(found)) {
            changed = true;
        } else if (e.fileId != 0 && entries.id(found) != 0) {
            changed = entries.id(found) != e.fileId;
            // A file deleted since and made anew under the same name can get the same number
            // back; one born after the batch began is not the file the batch renamed.
            if (!changed && batchBegan >= 0 && session.folder.birthTime(e.to) > batchBegan) {
                changed = true;
                why = QStringLiteral("it was made after the rename, in place of the renamed file");
            }
        } else if (e.stamp.isValid()) {
            changed = session.folder.stamp(e.to) != e.stamp;
            why = QStringLiteral("its size or modification time differs from when it was renamed");
        } else {
            changed = true;
            why = QStringLiteral("this file system gives no way to confirm it is still the file that was renamed");
        }
        if (changed) {
            item.status = RenameStatus::Refused;
            item.reason = RenameReason::ChangedSince;
            item.detail = why;
        }
        result.items.append(item);
    }
    CheckMoves(result.items, entries, session.folder);
    result.ok =
        runUnderJournal(session, JournalKind::Undo, result.items, {}, {}, JournalState::Closed, progress, result);
    sortByRow(result.items);
    return result;
}

namespace {
QByteArray reconcile(const Journal &journal, const FolderEntries &entries, bool identities);
}

std::optional<UnfinishedBatch> FindUnfinished(const QString &folder, const JournalStore &store)
{
    Session session;
    QString error;
    if (!session.open(folder, store, error, false))
        return std::nullopt;
    const QString &path = session.readPath;
    JournalKind kind;
    char state = 0;
    QString problem;
    Journal journal;
    const Journal::Health health = Journal::inspect(path, kind, state, problem);
    if (health == Journal::Health::Missing || (health == Journal::Health::Sound && state != JournalState::Running))
        return std::nullopt;
    UnfinishedBatch batch;
    batch.folder = session.canonical;
    const bool loaded = health == Journal::Health::Sound && journal.load(path, false, problem);
    if (loaded && !session.belongsHere(journal))
        problem = Session::foreignMessage(path, journal);
    if (!loaded || !session.belongsHere(journal)) {
        batch.damaged = true;
        batch.journalPath = path;
        batch.problem = problem;
        // What the journal can no longer say, the folder may: files under our temporary names.
        FolderEntries entries;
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

namespace {

// The status of every entry as the folder shows it now. The journal's marks are not taken on
// trust: a kill leaves at most the move after the last one unrecorded, but after a power cut the
// marks can reach the disk before the renames they record, or not at all. Where the file system
// gives files a stable identity, each file is looked for: under its new name it has moved, under
// its old name it has not, back under its origin it was moved back, nowhere it is gone.
// Otherwise the names tell, read from the last entry back: a file whose old name is gone (or taken
// by a later move of the batch) and whose new name is there has moved; a mark of "done" is
// believed unless the new name is missing and the old one is there.
QByteArray reconcile(const Journal &journal, const FolderEntries &entries, bool identities)
{
    auto idAt = [&](const QByteArray &name) -> quint64 {
        const qsizetype i = entries.find(name);
        return i >= 0 && entries.onDisk(i) ? entries.id(i) : 0;
    };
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
    // A cycle with a failed member was being moved back when the batch stopped: a member whose old
    // name holds it again has been moved back.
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
    return status;
}

// For each entry, whether it belongs to a cycle in which a move failed.
QList<bool> inBrokenCycle(const Journal &journal, const QByteArray &status)
{
    QList<bool> broken(journal.size(), false);
    for (const MoveGroup &cycle : journal.groups()) {
        if (!cycle.isCycle())
            continue;
        if (std::ranges::any_of(cycle.indices(), [&](qsizetype k) { return status.at(k) == EntryStatus::Failed; })) {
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

} // namespace

BatchResult Recover(const QString &folder, const JournalStore &store, RecoverMode mode, const RenameProgress &progress)
{
    BatchResult result;
    Session session;
    if (!session.open(folder, store, result.error))
        return result;
    Journal journal;
    if (!session.load(journal, result.error) || journal.state() != JournalState::Running) {
        if (result.error.isEmpty())
            result.error = QStringLiteral("no unfinished batch in this folder");
        return result;
    }
    // A move cut short between its system calls may have left an empty placeholder, or the file
    // under both names: put that right before the folder is read.
    if (const std::optional<JournalClaim> claim = journal.claim())
        session.folder.settleClaim(claim->from, claim->to, claim->since);
    FolderEntries entries;
    if (!session.folder.scan(entries, result.error))
        return result;
    const QByteArray status = reconcile(journal, entries, session.folder.stableIdentities());

    // Every file gets the name it should end with: its new name when finishing (except the files
    // the batch had already given up on, and a cycle that was being moved back), its old name when
    // rolling back. The moves that takes run as a batch of their own, under a journal of their own,
    // of the same kind as the batch when finishing it: a finished undo leaves nothing to undo.
    const bool finish = mode == RecoverMode::Finish;
    const bool restore = !finish && undoOfABatch(journal);

    // A cycle cut short with its first file parked, none of it failed: finishing takes it over as
    // it stands, the parked file at its head and the moves already made kept as made, so that if
    // it still cannot close, every move of it is undone and the parked file goes back.
    OpenCycles openCycles;
    QList<bool> inOpenCycle(journal.size(), false);
    for (const MoveGroup &cycle : journal.groups()) {
        if (!finish || !cycle.isCycle())
            continue;
        const qsizetype first = cycle.first();
        const qsizetype end = cycle.end();
        const JournalEntry &head = cycle.head();
        const bool ownTemp = head.kind == MoveKind::CycleHead;
        const QByteArray parkedAt = ownTemp ? journal.tempName(first) : head.from;
        const bool headParked = entries.contains(parkedAt) && (ownTemp ? status.at(first) == EntryStatus::InTemp
                                                                       : status.at(first) == EntryStatus::Pending);
        const bool membersOpen = std::all_of(status.cbegin() + first + 1, status.cbegin() + end, [](char s) {
            return s == EntryStatus::Done || s == EntryStatus::Pending;
        });
        if (headParked && membersOpen) {
            for (const qsizetype k : cycle.indices()) {
                const JournalEntry &e = journal.entries().at(k);
                JournalEntry taken = e;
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
    }

    const QList<bool> broken = inBrokenCycle(journal, status);
    QList<JournalEntry> alreadyDone;
    QList<QByteArray> origins;
    QList<bool> wantsOld;
    QList<bool> parked;
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        const char s = status.at(i);
        const QByteArray current = s == EntryStatus::Done                                     ? e.to
                                   : s == EntryStatus::InTemp                                 ? journal.tempName(i)
                                   : s == EntryStatus::Restored && e.kind == MoveKind::Parked ? e.origin
                                                                                              : e.from;
        const bool keepOld = !finish || s == EntryStatus::Failed || s == EntryStatus::Restored || broken.at(i);
        RenameItem item = itemFor(e, current, keepOld ? e.origin : e.to);
        // A file that is under none of the names the batch could have given it was renamed or
        // deleted by someone else: it is left alone, and said to be missing.
        const bool missing =
            !inOpenCycle.at(i) && !entries.contains(current) && !(s == EntryStatus::Done && entries.contains(e.to));
        if (missing) {
            item.status = RenameStatus::Failed;
            item.reason = RenameReason::NotFound;
            item.detail.clear();
        } else if (inOpenCycle.at(i)) {
            // Run as it stands, outside the checks and the ordering (see above).
            item.from = openCycles.entries.at(openCycles.items.indexOf(i)).from;
            item.status = RenameStatus::Unchanged;
        } else if (finish && s == EntryStatus::Done) {
            JournalEntry kept = e;
            kept.kind = MoveKind::Single;
            alreadyDone.append(kept);
            item.status = RenameStatus::Renamed;
        } else if (finish && keepOld && item.status == RenameStatus::Unchanged) {
            item.status = RenameStatus::Failed;
            item.reason = RenameReason::FailedBeforeCut;
            item.detail.clear();
        } else if (restore && item.status == RenameStatus::Unchanged) {
            // Never undone: it stands as the batch left it.
            alreadyDone.append({e.row, MoveKind::Single, e.fileId, e.to, e.origin, e.to, e.stamp});
        }
        result.items.append(item);
        // Rolling back an undo puts the batch back; each file's name before that batch is then
        // where the undo was taking it.
        origins.append(restore ? e.to : e.origin);
        wantsOld.append(keepOld);
        parked.append(!inOpenCycle.at(i) && current.startsWith(TempPrefix) && !e.origin.startsWith(TempPrefix));
    }
    CheckMoves(result.items, entries, session.folder);
    const JournalKind kind = finish ? journal.kind() : restore ? JournalKind::Rename : JournalKind::Undo;
    const char finalState =
        kind == JournalKind::Rename && (finish || restore) ? JournalState::Complete : JournalState::Closed;
    result.ok = runUnderJournal(session, kind, result.items, alreadyDone, origins, finalState, progress, result, parked,
                                openCycles, finish ? Previous::BackIfNothingMoved : Previous::Back);

    // Reported as the batch's own items: old name and new name when finishing, the other way round
    // when rolling back.
    for (qsizetype i = 0; i < result.items.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        RenameItem &item = result.items[i];
        item.from = finish ? e.origin : e.to;
        item.to = finish ? e.to : e.origin;
        item.fromName = FileName::decode(item.from);
        item.toName = FileName::decode(item.to);
        if (finish && wantsOld.at(i) && item.status == RenameStatus::Renamed) {
            item.status = RenameStatus::Failed; // moved back: its cycle could not be closed
            item.reason = RenameReason::CycleNotClosed;
            item.detail.clear();
        }
    }
    sortByRow(result.items);
    return result;
}

QString JournalPathOf(const QString &folder, const JournalStore &store)
{
    Session session;
    QString error;
    return session.open(folder, store, error, false) ? session.journalPath : QString();
}

void RequestBatchStop()
{
    stopRequested.store(true);
}

QString RenameReasonText(RenameReason reason, const QString &detail)
{
    switch (reason) {
    case RenameReason::None:
        return {};
    case RenameReason::EmptyName:
        return QStringLiteral("the new name is empty");
    case RenameReason::DotName:
        return QStringLiteral("the new name \"%1\" is not a file name").arg(detail);
    case RenameReason::PathSeparator:
        return QStringLiteral("the new name holds %1, which a file name may not hold")
            .arg(detail.size() == 1 ? QStringLiteral("\"%1\"").arg(detail) : detail);
    case RenameReason::TooLong: {
        const QStringList parts = detail.split(u' ');
        if (parts.size() == 3 && parts.at(2) == QLatin1StringView("units"))
            return QStringLiteral("the new name is %1 characters (UTF-16 units) long; the file system of this folder "
                                  "allows %2")
                .arg(parts.at(0), parts.at(1));
        if (parts.size() == 3)
            return QStringLiteral("the new name is %1 bytes long; the file system allows %2")
                .arg(parts.at(0), parts.at(1));
        return QStringLiteral("the new name is %1 bytes long; the file system allows %2")
            .arg(detail, QString::number(RenameFs::maxNameLength()));
    }
    case RenameReason::Unstorable:
        return QStringLiteral("the new name holds %1, which the file system of this folder cannot store")
            .arg(detail.size() == 1 ? QStringLiteral("\"%1\"").arg(detail) : detail);
    case RenameReason::BadEnding:
        return QStringLiteral("the new name ends in %1, which Windows cannot open on this file system")
            .arg(detail == QLatin1StringView(".") ? QStringLiteral("a dot") : QStringLiteral("a space"));
    case RenameReason::DuplicateTarget:
        return QStringLiteral("\"%1\", earlier in the list, gets the same new name").arg(detail);
    case RenameReason::TargetExists:
        return QStringLiteral("the new name is taken by \"%1\", which is not being renamed").arg(detail);
    case RenameReason::ListedTwice:
        return QStringLiteral("the same file is listed twice; row %1 renames it").arg(detail);
    case RenameReason::SourceMissing:
        return QStringLiteral("the file is gone");
    case RenameReason::TargetAppeared:
        return QStringLiteral("another program created \"%1\" meanwhile").arg(detail);
    case RenameReason::SystemError:
        return detail.isEmpty() ? QStringLiteral("the system refused") : detail;
    case RenameReason::ChangedSince:
        return detail.isEmpty()
                   ? QStringLiteral("the file no longer has the name the batch gave it")
                   : QStringLiteral("the file under the name the batch gave it is left alone: %1").arg(detail);
    case RenameReason::NotFound:
        return QStringLiteral("missing: the file is under neither its old name nor its new name (renamed or deleted "
                              "since); left alone");
    case RenameReason::FailedBeforeCut:
        return QStringLiteral("not renamed: its move had failed before the batch was cut short");
    case RenameReason::CycleNotClosed:
        return detail.isEmpty() ? QStringLiteral("not renamed: another file of its cycle could not move, so it "
                                                 "went back to its old name")
                                : QStringLiteral("moved back to its old name: %1").arg(detail);
    }
    return detail;
}
