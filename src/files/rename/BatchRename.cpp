#include "files/rename/BatchRename.h"

#include "files/FileName.h"
#include "files/rename/RenameEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <cstdio>

#include <algorithm>

// The user's data folder for "velmora", named outright rather than taken from the running program's
// application and organisation names, so the window and velmora-cli can never look in two places.
JournalStore JournalStore::standard()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmora")};
}

namespace {

// What every operation on a folder's batches starts with: the folder opened, its journal found,
// and the folder's lock taken so the window and velmora-cli never run two batches in it at once.
struct Session
{
    QString canonical;
    QString journalPath;
    RenameFs::Folder folder;
    std::unique_ptr<QLockFile> lock;

    bool open(const QString &path, const JournalStore &store, QString &error)
    {
        canonical = RenameFs::canonicalFolder(path);
        if (canonical.isEmpty() || !folder.open(canonical, error)) {
            if (error.isEmpty())
                error = QStringLiteral("the folder %1 cannot be opened").arg(QDir::toNativeSeparators(path));
            return false;
        }
        if (!QDir().mkpath(store.directory)) {
            error =
                QStringLiteral("cannot create the journal folder %1").arg(QDir::toNativeSeparators(store.directory));
            return false;
        }
        journalPath = Journal::pathFor(store, canonical);
        lock = std::make_unique<QLockFile>(Journal::lockPathFor(store, canonical));
        lock->setStaleLockTime(0); // a lock is stale only when its process is gone
        if (!lock->tryLock(0)) {
            error = QStringLiteral("another rename is running in this folder");
            return false;
        }
        return true;
    }

    // The folder's journal, when it has one.
    bool load(Journal &journal, QString &error) const
    {
        if (!QFileInfo::exists(journalPath))
            return false;
        return journal.load(journalPath, false, error);
    }

    bool unfinished() const
    {
        JournalKind kind;
        char state = 0;
        return Journal::peek(journalPath, kind, state) && state == JournalState::Running;
    }
};

QString unfinishedMessage()
{
    return QStringLiteral("an unfinished batch in this folder must be finished or rolled back first");
}

RenameItem itemFor(const JournalEntry &e, const QByteArray &from, const QByteArray &to)
{
    RenameItem item;
    item.row = e.row;
    item.from = from;
    item.to = to;
    item.fromName = FileName::decode(from);
    item.toName = FileName::decode(to);
    item.fileId = e.fileId;
    item.status = from == to ? RenameStatus::Unchanged : RenameStatus::Rename;
    return item;
}

// Runs the items marked Rename under a new journal of `kind`. Entries in `done` are written to the
// journal as already done, so that an undo later covers them too.
bool runUnderJournal(Session &session, JournalKind kind, QList<RenameItem> &items, QList<JournalEntry> done,
                     const QList<QByteArray> &origins, char finalState, const RenameProgress &progress, QString &error)
{
    QList<qsizetype> itemOf;
    QList<JournalEntry> moves = OrderMoves(items, itemOf);
    if (!origins.isEmpty()) {
        for (qsizetype k = 0; k < moves.size(); ++k)
            moves[k].origin = origins.at(itemOf.at(k));
    }
    QByteArray status(done.size(), EntryStatus::Done);
    status += QByteArray(moves.size(), EntryStatus::Pending);
    QList<qsizetype> itemOfAll(done.size(), -1);
    itemOfAll += itemOf;
    done += moves;

    Journal journal;
    if (!journal.create(session.journalPath, kind, session.canonical, done, status, error))
        return false;
    ExecuteMoves(session.folder, journal, items, itemOfAll, progress);
    // A batch in which nothing moved leaves nothing to undo.
    bool moved = false;
    for (qsizetype i = 0; i < journal.size() && !moved; ++i)
        moved = journal.status(i) == EntryStatus::Done;
    journal.setState(moved ? finalState : JournalState::Closed);
    journal.sync();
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
    if (session.unfinished()) {
        result.error = unfinishedMessage();
        return result;
    }
    result.ok = runUnderJournal(session, JournalKind::Rename, result.items, {}, {}, JournalState::Complete, progress,
                                result.error);
    return result;
}

bool HasUndo(const QString &folder, const JournalStore &store)
{
    const QString canonical = RenameFs::canonicalFolder(folder);
    JournalKind kind;
    char state = 0;
    return !canonical.isEmpty() && Journal::peek(Journal::pathFor(store, canonical), kind, state) &&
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
        result.error = unfinishedMessage();
        return result;
    }
    if (last.kind() != JournalKind::Rename || last.state() != JournalState::Complete) {
        result.error = QStringLiteral("no rename to undo in this folder");
        return result;
    }
    FolderEntries entries;
    if (!session.folder.scan(entries, result.error))
        return result;

    // Back in reverse order, each file from its new name to its old one; a file that no longer has
    // the name the batch gave it (renamed, replaced or deleted since) is left alone.
    for (qsizetype i = last.size() - 1; i >= 0; --i) {
        if (last.status(i) != EntryStatus::Done)
            continue;
        const JournalEntry &e = last.entries().at(i);
        RenameItem item = itemFor(e, e.to, e.origin);
        const qsizetype found = entries.find(e.to);
        if (found < 0 || !entries.onDisk(found) ||
            (e.fileId != 0 && entries.id(found) != 0 && entries.id(found) != e.fileId)) {
            item.status = RenameStatus::Refused;
            item.reason = RenameReason::ChangedSince;
        }
        result.items.append(item);
    }
    CheckMoves(result.items, entries, session.folder);
    result.ok =
        runUnderJournal(session, JournalKind::Undo, result.items, {}, {}, JournalState::Closed, progress, result.error);
    sortByRow(result.items);
    return result;
}

std::optional<UnfinishedBatch> FindUnfinished(const QString &folder, const JournalStore &store)
{
    const QString canonical = RenameFs::canonicalFolder(folder);
    if (canonical.isEmpty())
        return std::nullopt;
    const QString path = Journal::pathFor(store, canonical);
    JournalKind kind;
    char state = 0;
    if (!Journal::peek(path, kind, state) || state != JournalState::Running)
        return std::nullopt;
    Journal journal;
    QString error;
    if (!journal.load(path, false, error))
        return std::nullopt;
    UnfinishedBatch batch;
    batch.folder = journal.folder();
    batch.total = journal.size();
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (journal.status(i) == EntryStatus::Done)
            ++batch.done;
    }
    batch.isUndo = journal.kind() == JournalKind::Undo;
    return batch;
}

namespace {

// The status of every entry as the folder shows it now. The journal is exact up to its last
// recording: a kill leaves at most the move after it unrecorded, a power cut possibly more. So
// every entry not known to be finished is read off the folder. Where the system gives files an
// identity, the file itself is looked for: under its new name it has moved, under its old name
// it has not. Otherwise the names tell, read from the last entry back: a file whose old name is
// gone (or taken by a later move of the batch) and whose new name is there has moved.
QByteArray reconcile(const Journal &journal, const FolderEntries &entries)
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
        if (entries.contains(journal.tempName(i))) {
            s = EntryStatus::InTemp;
        } else if (s == EntryStatus::Pending || s == EntryStatus::InTemp) {
            const char notMoved = s == EntryStatus::InTemp ? EntryStatus::Restored : EntryStatus::Pending;
            if (e.fileId != 0 && idAt(e.to) == e.fileId) {
                s = EntryStatus::Done;
            } else if (e.fileId != 0 && idAt(e.from) == e.fileId) {
                s = notMoved;
            } else {
                const bool fromGone = !entries.contains(e.from) || refilled.contains(e.from);
                s = fromGone && entries.contains(e.to) ? EntryStatus::Done : notMoved;
            }
        }
        if (s == EntryStatus::Done)
            refilled.insert(e.to);
        status[i] = s;
    }
    // A cycle with a failed member was being moved back when the batch stopped: a member whose old
    // name holds it again has been moved back.
    for (qsizetype first = 0; first < n;) {
        qsizetype end = first + 1;
        if (journal.entries().at(first).group == 'c') {
            while (end < n && journal.entries().at(end).group == 'm')
                ++end;
            const bool broken = std::any_of(status.cbegin() + first, status.cbegin() + end,
                                            [](char s) { return s == EntryStatus::Failed; });
            for (qsizetype k = first + 1; broken && k < end; ++k) {
                const JournalEntry &e = journal.entries().at(k);
                if (status.at(k) != EntryStatus::Done)
                    continue;
                const bool nextMoved = k + 1 < end && status.at(k + 1) == EntryStatus::Done;
                const bool back = e.fileId != 0 ? idAt(e.from) == e.fileId : entries.contains(e.from) && !nextMoved;
                if (back)
                    status[k] = EntryStatus::Restored;
            }
        }
        first = end;
    }
    return status;
}

bool inBrokenCycle(const Journal &journal, const QByteArray &status, qsizetype i)
{
    qsizetype first = i;
    while (first > 0 && journal.entries().at(first).group == 'm')
        --first;
    if (journal.entries().at(first).group != 'c')
        return false;
    for (qsizetype k = first; k < journal.size() && (k == first || journal.entries().at(k).group == 'm'); ++k) {
        if (status.at(k) == EntryStatus::Failed)
            return true;
    }
    return false;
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
    FolderEntries entries;
    if (!session.folder.scan(entries, result.error))
        return result;
    const QByteArray status = reconcile(journal, entries);

    // Every file gets the name it should end with: its new name when finishing (except the files
    // the batch had already given up on, and a cycle that was being moved back), its old name when
    // rolling back. The moves that takes run as a batch of their own, under a journal of their own.
    const bool finish = mode == RecoverMode::Finish;
    QList<JournalEntry> alreadyDone;
    QList<QByteArray> origins;
    QList<bool> wantsOld;
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        const char s = status.at(i);
        const QByteArray current = s == EntryStatus::Done     ? e.to
                                   : s == EntryStatus::InTemp ? journal.tempName(i)
                                                              : e.from;
        const bool keepOld =
            !finish || s == EntryStatus::Failed || s == EntryStatus::Restored || inBrokenCycle(journal, status, i);
        RenameItem item = itemFor(e, current, keepOld ? e.origin : e.to);
        if (finish && s == EntryStatus::Done) {
            JournalEntry kept = e;
            kept.group = 's';
            alreadyDone.append(kept);
            item.status = RenameStatus::Renamed;
        } else if (finish && keepOld && item.status == RenameStatus::Unchanged) {
            item.status = RenameStatus::Failed;
            item.reason = RenameReason::SystemError;
            item.detail = QStringLiteral("not renamed: it failed before the batch was cut short");
        }
        result.items.append(item);
        origins.append(e.origin);
        wantsOld.append(keepOld);
    }
    CheckMoves(result.items, entries, session.folder);
    result.ok =
        runUnderJournal(session, finish ? JournalKind::Rename : JournalKind::Undo, result.items, alreadyDone, origins,
                        finish ? JournalState::Complete : JournalState::Closed, progress, result.error);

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
            item.reason = RenameReason::SystemError;
            item.detail =
                QStringLiteral("not renamed: another file of its cycle failed before the batch was cut short");
        }
    }
    sortByRow(result.items);
    return result;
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
    case RenameReason::TooLong:
        return QStringLiteral("the new name is %1 bytes long; the file system allows %2")
            .arg(detail, QString::number(RenameFs::maxNameLength()));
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
        return QStringLiteral("the file no longer has the name the batch gave it");
    }
    return detail;
}
