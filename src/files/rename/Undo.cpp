// SPDX-License-Identifier: GPL-3.0-or-later
// Undo of the last completed batch in a folder: every file it moved goes back, in reverse order,
// under a journal of its own.
#include "files/rename/BatchRename.h"

#include "files/rename/RenameEngine.h"

namespace {

// The move that takes the file of entry `e` back from its new name to its old one; refused when
// the file under the new name is not the one the batch renamed (renamed, replaced or deleted
// since). Where the file system gives no identity, the file's size and time stand in for it; where
// the journal has neither, the file under the new name might be anybody's, and is left alone too.
// `batchBegan` is when the batch's journal was written, -1 when not known.
RenameItem undoItem(const JournalEntry &e, const FolderEntries &entries, const RenameFs::Folder &folder,
                    qint64 batchBegan)
{
    RenameItem item = itemFor(e, e.to, e.origin);
    const qsizetype found = entries.find(e.to);
    bool changed = false;
    ChangedSince why = ChangedSince::Gone; // what else than the name's being gone made it unsure
    if (found < 0) {
        changed = true;
    } else if (e.fileId != 0 && entries.id(found) != 0) {
        changed = entries.id(found) != e.fileId;
        // A file deleted since and made anew under the same name can get the same number
        // back; one born after the batch began is not the file the batch renamed.
        if (!changed && batchBegan >= 0 && folder.birthTime(e.to) > batchBegan) {
            changed = true;
            why = ChangedSince::Replaced;
        }
    } else if (e.stamp.isValid()) {
        changed = folder.stamp(e.to) != e.stamp;
        why = ChangedSince::Altered;
    } else {
        changed = true;
        why = ChangedSince::Unconfirmed;
    }
    if (changed) {
        item.status = RenameStatus::Refused;
        item.reason = RenameReason::ChangedSince;
        item.detail = ReasonDetail::changedSince(why);
    }
    return item;
}

} // namespace

BatchResult UndoLastBatch(const QString &folder, const JournalStore &store, const RenameProgress &progress)
{
    BatchResult result;
    Session session;
    if (!session.open(folder, store, result.failure))
        return result;
    Journal last;
    if (!session.load(last, result.failure)) {
        if (result.failure.error == BatchError::None)
            result.failure = session.failure(BatchError::NothingToUndo);
        return result;
    }
    if (last.state() == JournalState::Running) {
        result.failure = session.failure(BatchError::Unfinished);
        return result;
    }
    if (last.kind() != JournalKind::Rename || last.state() != JournalState::Complete) {
        result.failure = session.failure(BatchError::NothingToUndo);
        return result;
    }
    result.failure = session.treeBlocks();
    if (result.failure.error != BatchError::None)
        return result;
    FolderEntries entries;
    QString why;
    if (!session.folder.scan(entries, why)) {
        result.failure = session.failure(BatchError::FolderNotRead, {}, why);
        return result;
    }
    // The journal was written just before the batch's first rename.
    const qint64 batchBegan = RenameFs::BirthTimeOf(session.readPath);

    // Back in reverse order, each file from its new name to its old one.
    for (qsizetype i = last.size() - 1; i >= 0; --i) {
        if (last.status(i) == EntryStatus::Done)
            result.items.append(undoItem(last.entries().at(i), entries, session.folder, batchBegan));
    }
    CheckMoves(result.items, entries, session.folder);
    JournalRun run;
    run.kind = JournalKind::Undo;
    run.finalState = JournalState::Closed;
    result.ok = runUnderJournal(session, result.items, std::move(run), progress, result);
    sortByRow(result.items);
    return result;
}
