// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileName.h"
#include "files/rename/RenameEngine.h"

#include <QHash>
#include <QSet>

#include <atomic>

namespace {

// The one folder of a batch in one folder.
class OneFolder final : public RunFolders
{
public:
    explicit OneFolder(RenameFs::Folder &folder) : m_folder(folder) {}
    RenameFs::Folder *folder(qint32, QString &) override { return &m_folder; }
    void setClaimLog(RenameFs::ClaimLog *log) override { m_folder.setClaimLog(log); }

private:
    RenameFs::Folder &m_folder;
};

// A name in one of the batch's folders.
struct Place
{
    qint32 folder = 0;
    QByteArray name;
};

class Executor
{
public:
    Executor(RunFolders &folders, Journal &journal, QList<RenameItem> &items, const QList<qsizetype> &itemOf,
             const RenameProgress &progress, const std::atomic<bool> *stop)
        : m_folders(folders), m_journal(journal), m_items(items), m_itemOf(itemOf), m_progress(progress), m_stop(stop)
    {
        m_folders.setClaimLog(&m_journal);
    }
    ~Executor()
    {
        m_folders.setClaimLog(nullptr);
        m_journal.forgetFolders();
    }
    Executor(const Executor &) = delete;
    Executor &operator=(const Executor &) = delete;

    // True when the run stopped on request with moves still pending.
    bool stopped() const { return m_stopped; }

    void run()
    {
        const qsizetype n = m_journal.size();
        qsizetype reported = 0;
        for (const MoveGroup &group : m_journal.groups()) {
            // Between groups no file is under a temporary name: the place to stop when asked.
            if (m_stop && m_stop->load(std::memory_order_relaxed)) {
                for (qsizetype k = group.first(); k < n && !m_stopped; ++k)
                    m_stopped = m_journal.status(k) == EntryStatus::Pending;
                if (m_stopped)
                    break;
            }
            if (changesFolder(group.head().kind))
                continue; // made before the moves, removed after them: not a move
            if (!group.isCycle())
                runSingle(group.first());
            else if (m_journal.status(group.first()) == EntryStatus::Pending)
                runCycle(group);
            if (m_progress && group.end() - reported >= 512) {
                reported = group.end();
                m_progress(reported, n, BatchStage::Moving);
            }
        }
        if (m_progress)
            m_progress(n, n, BatchStage::Moving);
    }

    // Every file that may still be under a temporary name is looked for there; one found goes
    // back to its name before the batch, or is reported as left under the temporary name.
    bool sweep()
    {
        bool clean = true;
        for (qsizetype i = 0; i < m_journal.size(); ++i) {
            const JournalEntry &e = entry(i);
            const char s = m_journal.status(i);
            QByteArray temp;
            switch (e.kind) {
            case MoveKind::CycleHead:
            case MoveKind::ViaTemp:
                temp = m_journal.tempName(i);
                break;
            case MoveKind::Parked:
                if (s != EntryStatus::Done && s != EntryStatus::Restored)
                    temp = e.from;
                break;
            case MoveKind::Single:
            case MoveKind::CycleMember:
            case MoveKind::MakeFolder:
            case MoveKind::RemoveFolder:
                break;
            }
            if (temp.isEmpty() || !exists({e.fromFolder, temp}))
                continue;
            Failure back;
            if (move({e.fromFolder, temp}, {e.fromFolder, e.origin}, back)) {
                RenameItem &it = item(i);
                const bool keepReason =
                    it.status == RenameStatus::Failed && it.reason != RenameReason::None && !m_stranded.contains(i);
                const Failure why =
                    keepReason ? Failure{it.reason, it.detail} : Failure{RenameReason::CycleNotClosed, {}};
                failed(i, why, EntryStatus::Restored);
            } else {
                stranded(i, temp, back);
                clean = false;
            }
        }
        return clean;
    }

private:
    struct Failure
    {
        RenameReason reason = RenameReason::None;
        ReasonDetail detail;
    };

    const JournalEntry &entry(qsizetype i) const { return m_journal.entries().at(i); }
    RenameItem &item(qsizetype i) { return m_items[m_itemOf.at(i)]; }
    static Place fromOf(const JournalEntry &e) { return {e.fromFolder, e.from}; }
    static Place toOf(const JournalEntry &e) { return {e.toFolder, e.to}; }
    // Where a name is held by a file that could not move away, for the reason of a move onto it.
    static QByteArray key(const Place &p) { return QByteArray::number(p.folder) + '/' + p.name; }

    bool exists(const Place &p)
    {
        QString ignored;
        RenameFs::Folder *folder = m_folders.folder(p.folder, ignored);
        return folder && folder->exists(p.name);
    }

    bool move(const Place &from, const Place &to, Failure &failure)
    {
        SystemErrorParts error;
        RenameFs::Folder *source = m_folders.folder(from.folder, error.message);
        RenameFs::Folder *target = source ? m_folders.folder(to.folder, error.message) : nullptr;
        const RenameFs::MoveResult result =
            target ? source->move(from.name, *target, to.name, error) : RenameFs::MoveResult::Failed;
        if (result == RenameFs::MoveResult::Done)
            return true;
        switch (result) {
        case RenameFs::MoveResult::TargetExists: {
            const qsizetype holder = m_stuck.value(key(to), -1);
            if (holder >= 0)
                failure = {RenameReason::TargetExists, ReasonDetail::text(FileName::display(item(holder).fromName()))};
            else
                failure = {RenameReason::TargetAppeared, ReasonDetail::text(DisplayName(to.name))};
            break;
        }
        case RenameFs::MoveResult::SourceMissing:
            failure = {RenameReason::SourceMissing, {}};
            break;
        default:
            failure = {RenameReason::SystemError, ReasonDetail::systemError(error)};
            break;
        }
        return false;
    }

    void done(qsizetype i)
    {
        m_journal.setStatus(i, EntryStatus::Done);
        RenameItem &it = item(i);
        it.status = RenameStatus::Renamed;
        it.reason = RenameReason::None;
        it.detail = {};
    }

    void failed(qsizetype i, const Failure &failure, char status = EntryStatus::Failed)
    {
        m_journal.setStatus(i, status);
        RenameItem &it = item(i);
        it.status = RenameStatus::Failed;
        it.reason = failure.reason;
        it.detail = failure.detail;
        if (failure.reason != RenameReason::SourceMissing)
            m_stuck.insert(key(fromOf(entry(i))), i);
    }

    // Only a failed system call after a failed one can leave a file under a temporary name;
    // it is said so, with the name, rather than hidden.
    void stranded(qsizetype i, const QByteArray &temp, const Failure &failure)
    {
        m_stranded.insert(i);
        RenameItem &it = item(i);
        it.status = RenameStatus::Failed;
        it.reason = RenameReason::SystemError;
        it.detail =
            ReasonDetail::systemError({failure.detail.systemError().message, Aftermath::LeftAs, DisplayName(temp)});
    }

    void runSingle(qsizetype i)
    {
        if (m_journal.status(i) != EntryStatus::Pending)
            return;
        const JournalEntry &e = entry(i);
        Failure failure;
        if (e.kind != MoveKind::ViaTemp) {
            if (move(fromOf(e), toOf(e), failure))
                done(i);
            else
                failed(i, failure);
            return;
        }
        // The same file answers to both names: step aside through a temporary name.
        const Place temp{e.fromFolder, m_journal.tempName(i)};
        if (!move(fromOf(e), temp, failure))
            return failed(i, failure);
        m_journal.setStatus(i, EntryStatus::InTemp);
        if (move(temp, toOf(e), failure))
            return done(i);
        Failure back;
        if (move(temp, fromOf(e), back))
            failed(i, failure, EntryStatus::Restored);
        else
            stranded(i, temp.name, back);
    }

    // Where the head of a cycle waits while the others move, and where it goes back to when the
    // cycle cannot close. A Parked head was parked by an earlier, interrupted batch. Both are in the
    // head's own folder.
    Place parkedPlace(const MoveGroup &cycle) const
    {
        const JournalEntry &head = cycle.head();
        return {head.fromFolder, head.kind == MoveKind::Parked ? head.from : m_journal.tempName(cycle.first())};
    }
    static Place homePlace(const MoveGroup &cycle)
    {
        const JournalEntry &head = cycle.head();
        return {head.fromFolder, head.kind == MoveKind::Parked ? head.origin : head.from};
    }

    void runCycle(const MoveGroup &cycle)
    {
        const qsizetype first = cycle.first();
        const JournalEntry &head = cycle.head();
        const Place temp = parkedPlace(cycle);
        Failure failure;
        if (head.kind == MoveKind::CycleHead) {
            if (!move(fromOf(head), temp, failure)) {
                failed(first, failure);
                const Failure blocked{RenameReason::TargetExists,
                                      ReasonDetail::text(FileName::display(item(first).fromName()))};
                for (const qsizetype k : cycle.members())
                    failed(k, blocked);
                return;
            }
            // No sync here: the temporary name follows from the journal, which was made durable
            // before the first move, so recovery finds a parked file by looking for that name.
            m_journal.setStatus(first, EntryStatus::InTemp);
        }

        for (const qsizetype k : cycle.members()) {
            if (m_journal.status(k) == EntryStatus::Done)
                continue; // moved by the interrupted batch this one finishes
            if (move(fromOf(entry(k)), toOf(entry(k)), failure)) {
                done(k);
            } else if (failure.reason == RenameReason::SourceMissing) {
                failed(k, failure); // its name is free now, so the cycle can still close
            } else {
                failed(k, failure);
                return rollBack(
                    cycle, k,
                    Failure{RenameReason::TargetExists, ReasonDetail::text(FileName::display(item(k).fromName()))});
            }
        }
        if (move(temp, toOf(head), failure)) {
            done(first);
            return;
        }
        rollBack(cycle, cycle.end(), failure);
    }

    // Moves the members of a cycle before `upTo` back in reverse order, then the parked file.
    void rollBack(const MoveGroup &cycle, qsizetype upTo, const Failure &why)
    {
        const qsizetype first = cycle.first();
        // The members after the one that failed are not tried: the cycle cannot close.
        for (qsizetype k = upTo; k < cycle.end(); ++k) {
            if (m_journal.status(k) == EntryStatus::Pending)
                failed(k, why);
        }
        for (qsizetype k = upTo - 1; k > first; --k) {
            if (m_journal.status(k) != EntryStatus::Done)
                continue;
            Failure back;
            if (move(toOf(entry(k)), fromOf(entry(k)), back))
                failed(k, why, EntryStatus::Restored);
        }
        const Place temp = parkedPlace(cycle);
        Failure back;
        if (move(temp, homePlace(cycle), back))
            failed(first, why, EntryStatus::Restored);
        else
            stranded(first, temp.name, back);
    }

    RunFolders &m_folders;
    Journal &m_journal;
    QList<RenameItem> &m_items;
    const QList<qsizetype> &m_itemOf;
    const RenameProgress &m_progress;
    QHash<QByteArray, qsizetype> m_stuck; // places still held by a file that could not move away
    QSet<qsizetype> m_stranded;           // entries reported as left under a temporary name
    const std::atomic<bool> *m_stop;
    bool m_stopped = false;
};

} // namespace

bool ExecuteMoves(RunFolders &folders, Journal &journal, QList<RenameItem> &items, const QList<qsizetype> &itemOfEntry,
                  const RenameProgress &progress, const std::atomic<bool> *stop, bool &stopped)
{
    Executor executor(folders, journal, items, itemOfEntry, progress, stop);
    executor.run();
    stopped = executor.stopped();
    return executor.sweep();
}

bool ExecuteMoves(RenameFs::Folder &folder, Journal &journal, QList<RenameItem> &items,
                  const QList<qsizetype> &itemOfEntry, const RenameProgress &progress, const std::atomic<bool> *stop,
                  bool &stopped)
{
    OneFolder one(folder);
    return ExecuteMoves(one, journal, items, itemOfEntry, progress, stop, stopped);
}
