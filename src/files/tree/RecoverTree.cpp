// SPDX-License-Identifier: GPL-3.0-or-later
// A batch across a tree cut short, finished or rolled back; a complete one undone. What the journal's
// marks say is not taken on trust: after a power cut they can be behind the disk or ahead of it, so
// each file is looked for where it may be, and known by its identity (or its size and time).
#include "files/FileName.h"
#include "files/rename/JournalFormat.h"
#include "files/tree/RunTree.h"
#include "files/tree/TreeFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString treeJournalPath(const Session &session)
{
    QString path = session.journalPath;
    path.insert(path.size() - int(sizeof(".journal") - 1), QStringLiteral(".tree"));
    return path;
}

enum class Where { From, To, Temp, Nowhere };

class Recovery
{
public:
    Recovery(Journal &journal, TreeFolders &folders, TreeBatchResult &result)
        : m_journal(journal), m_folders(folders), m_result(result)
    {
    }

    void finish()
    {
        for (qsizetype i = 0; i < m_journal.size(); ++i) {
            const JournalEntry &e = m_journal.entries().at(i);
            // Folders to make or remove are taken again, whatever their marks say; one found there
            // before the batch (Failed) stays not the batch's.
            if (changesFolder(e.kind) && m_journal.status(i) == EntryStatus::Done)
                m_journal.setStatus(i, EntryStatus::Pending);
        }
        MakeFolders(m_journal, m_folders, true, m_result.foldersMade);
        for (const MoveGroup &group : m_journal.groups()) {
            if (changesFolder(group.head().kind))
                continue;
            if (!group.isCycle()) {
                forward(group.first());
                continue;
            }
            // A cycle: its first file waits under a temporary name while the others move round.
            // While it is still under its name, none of the others can have moved (each moves into
            // the name the one before it left): the cycle begins again.
            const qsizetype head = group.first();
            if (whereIs(head) == Where::From && !step(head, Where::From, Where::Temp))
                continue;
            for (const qsizetype k : group.members())
                forward(k);
            if (whereIs(head) == Where::Temp)
                step(head, Where::Temp, Where::To);
            else
                settled(head);
        }
        RemoveFolders(m_journal, m_folders, m_result.foldersRemoved, m_result.foldersKept);
    }

    void rollBack()
    {
        // The folders the batch removed come back first: the files go back into them.
        for (qsizetype i = m_journal.size() - 1; i >= 0; --i) {
            const JournalEntry &e = m_journal.entries().at(i);
            if (e.kind != MoveKind::RemoveFolder || m_journal.status(i) == EntryStatus::Failed)
                continue;
            QString why;
            if (m_folders.make(e.fromFolder, why) == RenameFs::Folder::Step::Done) {
                m_folders.forgetIdentity(e.fromFolder);
                m_result.foldersMade.append(FileName::decode(m_folders.pathOf(e.fromFolder)));
            }
        }
        QList<MoveGroup> groups;
        for (const MoveGroup &group : m_journal.groups())
            groups.append(group);
        for (qsizetype g = groups.size() - 1; g >= 0; --g) {
            const MoveGroup &group = groups.at(g);
            if (changesFolder(group.head().kind))
                continue;
            const qsizetype head = group.first();
            if (!group.isCycle()) {
                back(head);
                continue;
            }
            // The first file steps aside, the others go back round, and it takes its own name again.
            if (whereIs(head) == Where::To)
                step(head, Where::To, Where::Temp);
            for (qsizetype k = group.end() - 1; k > head; --k)
                back(k);
            back(head);
        }
        // Then the folders it made, once empty; one that holds anything is kept.
        for (qsizetype i = m_journal.size() - 1; i >= 0; --i) {
            const JournalEntry &e = m_journal.entries().at(i);
            if (e.kind != MoveKind::MakeFolder || m_journal.status(i) == EntryStatus::Failed)
                continue;
            QString why;
            const RenameFs::Folder::Step step = m_folders.remove(e.toFolder, why);
            const QString path = FileName::decode(m_folders.pathOf(e.toFolder));
            if (step == RenameFs::Folder::Step::Done)
                m_result.foldersRemoved.append(path);
            else if (step != RenameFs::Folder::Step::NotThere)
                m_result.foldersKept.append(path);
        }
    }

    bool clean() const { return m_clean; }

private:
    const JournalEntry &entry(qsizetype i) const { return m_journal.entries().at(i); }

    // The folder and name of entry i's file at each place it may be.
    qint32 folderAt(qsizetype i, Where where) const
    {
        return where == Where::To ? entry(i).toFolder : entry(i).fromFolder;
    }
    QByteArray nameAt(qsizetype i, Where where) const
    {
        switch (where) {
        case Where::From:
            return entry(i).origin;
        case Where::To:
            return entry(i).to;
        case Where::Temp:
            return m_journal.tempName(i);
        case Where::Nowhere:
            break;
        }
        return {};
    }

    // True when the file under `where` is entry i's, as far as the file system can tell.
    bool holds(qsizetype i, Where where)
    {
        QString ignored;
        const RenameFs::Folder *f = m_folders.folder(folderAt(i, where), ignored);
        const QByteArray name = nameAt(i, where);
        if (!f || !f->exists(name))
            return false;
        const JournalEntry &e = entry(i);
        if (e.fileId != 0 && f->stableIdentities())
            return f->identity(name) == e.fileId;
        return !e.stamp.isValid() || f->stamp(name) == e.stamp;
    }

    // Where a file system keeps no numbers, two files can look alike (the same size, the same time
    // to its 2 s steps), so the places are looked at in the order the journal's mark makes likely:
    // a killed batch leaves every mark but the last right, and the last behind by one step at most,
    // which a look at the likeliest place first still gets right, since no other file can have taken
    // the name a file left before the mark of its move was stored.
    Where whereIs(qsizetype i)
    {
        const bool temp = usesOwnTemp(entry(i).kind);
        Where order[3] = {Where::From, Where::Temp, Where::To};
        switch (m_journal.status(i)) {
        case EntryStatus::Done:
            order[0] = Where::To;
            order[2] = Where::From;
            break;
        case EntryStatus::InTemp:
            order[0] = Where::Temp;
            order[1] = Where::To;
            order[2] = Where::From;
            break;
        default:
            break;
        }
        for (const Where where : order) {
            if ((where != Where::Temp || temp) && holds(i, where))
                return noted(i, where);
        }
        return Where::Nowhere;
    }

    // Once a file is found, its mark says where, so that a later look (after the others of its cycle
    // moved, one perhaps into its old name) starts there.
    Where noted(qsizetype i, Where where)
    {
        const char status = m_journal.status(i);
        if (where == Where::Temp)
            m_journal.setStatus(i, EntryStatus::InTemp);
        else if (where == Where::To)
            m_journal.setStatus(i, EntryStatus::Done);
        else if (status == EntryStatus::Done || status == EntryStatus::InTemp)
            m_journal.setStatus(i, EntryStatus::Pending);
        return where;
    }

    // Moves entry i's file from one of its places to another; a failure is noted, never fatal.
    bool step(qsizetype i, Where from, Where to)
    {
        QString why;
        SystemErrorParts error;
        RenameFs::Folder *source = m_folders.folder(folderAt(i, from), why);
        RenameFs::Folder *target = source ? m_folders.folder(folderAt(i, to), why) : nullptr;
        const bool moved =
            target && source->move(nameAt(i, from), *target, nameAt(i, to), error) == RenameFs::MoveResult::Done;
        RenameItem item;
        item.row = qint32(entry(i).row);
        item.from = m_folders.pathOf(folderAt(i, from)) + '/' + nameAt(i, from);
        item.to = m_folders.pathOf(folderAt(i, to)) + '/' + nameAt(i, to);
        item.status = moved ? RenameStatus::Renamed : RenameStatus::Failed;
        if (!moved) {
            item.reason = RenameReason::SystemError;
            item.detail = ReasonDetail::systemError({why.isEmpty() ? error.message : why, {}, {}});
            m_clean = false;
        } else {
            ++m_result.moved;
        }
        if (to != Where::Temp)
            m_result.items.append(item);
        if (moved)
            m_journal.setStatus(i, to == Where::To     ? EntryStatus::Done
                                   : to == Where::Temp ? EntryStatus::InTemp
                                                       : EntryStatus::Restored);
        return moved;
    }

    void settled(qsizetype i)
    {
        const Where where = whereIs(i);
        m_journal.setStatus(i, where == Where::To     ? EntryStatus::Done
                               : where == Where::From ? EntryStatus::Restored
                                                      : EntryStatus::Failed);
    }

    // A file whose two names the file system sees as one (a change of case where case is ignored)
    // goes through its temporary name both ways: the spelling on disk then comes out right whichever
    // of the two it had.
    void forward(qsizetype i)
    {
        Where where = whereIs(i);
        if (entry(i).kind == MoveKind::ViaTemp && where == Where::From && step(i, where, Where::Temp))
            where = Where::Temp;
        if (where == Where::From || where == Where::Temp)
            step(i, where, Where::To);
        else
            settled(i);
    }

    void back(qsizetype i)
    {
        Where where = whereIs(i);
        if (entry(i).kind == MoveKind::ViaTemp && where != Where::Temp && where != Where::Nowhere &&
            step(i, where, Where::Temp))
            where = Where::Temp;
        if (where == Where::To || where == Where::Temp)
            step(i, where, Where::From);
        else
            settled(i);
    }

    Journal &m_journal;
    TreeFolders &m_folders;
    TreeBatchResult &m_result;
    bool m_clean = true;
};

} // namespace

TreeBatchState TreeBatchStateOf(const QString &folder, const JournalStore &store)
{
    TreeBatchState state;
    Session session;
    BatchFailure failure;
    if (!session.open(folder, store, failure, false))
        return state;
    JournalKind kind;
    char journalState = 0;
    switch (Journal::inspect(treeJournalPath(session), kind, journalState, state.problem)) {
    case Journal::Health::Missing:
        break;
    case Journal::Health::Damaged:
        state.damaged = true;
        break;
    case Journal::Health::Sound:
        state.unfinished = journalState == JournalState::Running;
        state.hasUndo = journalState == JournalState::Complete && kind == JournalKind::Rename;
        break;
    }
    return state;
}

TreeBatchResult RecoverTree(const QString &folder, const JournalStore &store, RecoverMode mode)
{
    TreeBatchResult result;
    Session session;
    if (!session.open(folder, store, result.failure))
        return result;
    const QString path = treeJournalPath(session);
    Journal journal;
    QString why;
    if (!QFileInfo::exists(path)) {
        result.failure = session.failure(BatchError::NothingToRecover);
        return result;
    }
    if (!journal.load(path, true, why) || !journal.isTree()) {
        result.failure = session.damaged(why.isEmpty() ? QStringLiteral("it is not a batch across a tree") : why);
        return result;
    }
    if (!session.belongsHere(journal)) {
        result.failure = session.foreign(path, journal);
        return result;
    }
    const bool undo = journal.state() == JournalState::Complete && mode == RecoverMode::Rollback;
    if (journal.state() != JournalState::Running && !undo) {
        result.failure =
            session.failure(mode == RecoverMode::Rollback ? BatchError::NothingToUndo : BatchError::NothingToRecover);
        return result;
    }
    result.journaled = true;
    TreeFolders folders(session.folder, journal.folders(), journal);
    folders.setClaimLog(&journal);
    if (const std::optional<JournalClaim> claim = journal.claim()) {
        // The move under way when the batch was cut short, in two steps: a placeholder or a second
        // link it may have left is settled first.
        qint32 fromFolder = 0;
        qint32 toFolder = 0;
        QByteArray from;
        QByteArray to;
        if (JournalFormat::splitTreeClaimName(claim->from, journal.folders().size(), fromFolder, from) &&
            JournalFormat::splitTreeClaimName(claim->to, journal.folders().size(), toFolder, to)) {
            RenameFs::Folder *source = folders.folder(fromFolder, why);
            RenameFs::Folder *target = source ? folders.folder(toFolder, why) : nullptr;
            if (target)
                source->settleClaim(from, *target, to, claim->since);
        }
    }
    Recovery recovery(journal, folders, result);
    if (mode == RecoverMode::Finish)
        recovery.finish();
    else
        recovery.rollBack();
    folders.setClaimLog(nullptr);
    journal.forgetFolders();
    if (!folders.syncAll(why)) {
        result.failure = session.failure(BatchError::FolderNotDurable, {}, why);
        journal.sync();
        return result;
    }
    result.durable = true;
    if (recovery.clean()) {
        // Finished, it is the last batch, to undo; rolled back or undone, nothing is left to undo.
        journal.setState(mode == RecoverMode::Finish ? JournalState::Complete : JournalState::Closed);
    }
    if (!journal.sync(&why)) {
        result.failure = session.failure(BatchError::JournalNotDurable, QDir::toNativeSeparators(path), why);
        return result;
    }
    result.ok = true;
    return result;
}
