// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pieces that a batch, an undo and a recovery share: the session on a folder, checking a list
// of moves against the folder, putting them in a safe order, and running them under a journal.
// PlanRename.cpp checks and orders, ExecuteMoves.cpp runs, BatchRename.cpp holds the session and
// the run under a journal; Undo.cpp and Recovery.cpp build on them.

#include "files/rename/BatchRename.h"
#include "files/rename/Journal.h"
#include "files/rename/RenameFs.h"

#include <atomic>

// Checks every item whose status is Rename against the others and the folder's entries, and
// refuses those that cannot be done safely. Each item's `from` must be its current name on disk.
// The new names are added to `entries` (as names not on disk). `namesChecked`: each new name was
// checked on its own already, as the rules made it (see PlanRename).
void CheckMoves(QList<RenameItem> &items, FolderEntries &entries, const RenameFs::Folder &folder,
                bool namesChecked = false);

// The items still marked Rename as journal entries, in an order where every name is free when
// a file moves onto it: a chain from its free end, a cycle through one temporary name.
// `itemOfEntry` receives, for each entry, the index of its item. `parked` (empty, or one flag per
// item) marks the files an interrupted batch left under a temporary name: a chain ending at one
// becomes a cycle headed by it (MoveKind::Parked), so it goes back to its old name if the chain fails.
// `ignoreCase`: the folder's file system ignores letter case, so names are compared in upper case.
QList<JournalEntry> OrderMoves(const QList<RenameItem> &items, QList<qsizetype> &itemOfEntry,
                               const QList<bool> &parked = {}, bool ignoreCase = false);

// The folders a journal's entries are in (Journal::folders(), or the one folder of a batch in one
// folder), opened as the run comes to them.
class RunFolders
{
public:
    virtual ~RunFolders() = default;
    // Folder `index`, open, with the claim log set; null, with the system's reason, when it cannot be
    // opened as the folder the journal means.
    virtual RenameFs::Folder *folder(qint32 index, QString &error) = 0;
    // The log every folder opened from now on records its claims in (null: none).
    virtual void setClaimLog(RenameFs::ClaimLog *log) = 0;
};

// Runs the pending entries of `journal` in order and gives each item its final status. Never
// stops at a failure; a cycle that cannot close is moved back, so no file keeps a temporary name.
// Afterwards every entry whose file may still be under a temporary name is checked on disk; such a
// file is moved back to its origin or, failing that, reported with the temporary name it keeps.
// Returns false when a file is left under a temporary name.
// `stop`, when set, is looked at between groups of moves: once it is true the run stops there,
// with no file under a temporary name, and `stopped` says whether any move was left pending.
bool ExecuteMoves(RenameFs::Folder &folder, Journal &journal, QList<RenameItem> &items,
                  const QList<qsizetype> &itemOfEntry, const RenameProgress &progress, const std::atomic<bool> *stop,
                  bool &stopped);
// The same across the folders of a tree. Steps on folders are left to the caller: they are made
// before the moves and removed after them.
bool ExecuteMoves(RunFolders &folders, Journal &journal, QList<RenameItem> &items, const QList<qsizetype> &itemOfEntry,
                  const RenameProgress &progress, const std::atomic<bool> *stop, bool &stopped);

// The name as a person reads it.
QString DisplayName(const QByteArray &name);

// A journal that holds the last batch, completed and sound: the one an undo takes back.
inline bool OffersUndo(Journal::Health health, JournalKind kind, char state)
{
    return health == Journal::Health::Sound && kind == JournalKind::Rename && state == JournalState::Complete;
}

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
    bool open(const QString &path, const JournalStore &store, BatchFailure &failure, bool takeLock = true);
    // The folder's journal, when it has one. A journal that is there but cannot be read is an
    // error, never the same as none: it may be the only record of a file under a temporary name.
    bool load(Journal &journal, BatchFailure &failure) const;
    // A journal names the folder it was written for; one written for another folder (a copied
    // journal folder, say) is never applied here.
    bool belongsHere(const Journal &journal) const;
    BatchFailure foreign(const QString &path, const Journal &journal) const;
    // Why no new batch may start here (an unfinished batch, a damaged journal, an unfinished batch
    // across a tree this folder is in), or no error.
    BatchFailure blocked() const;
    BatchFailure treeBlocks() const;
    // A failure in this folder.
    BatchFailure failure(BatchError error, const QString &path = {}, const QString &detail = {}) const;
    // The folder's journal cannot be read: `problem` says what is wrong with it.
    BatchFailure damaged(const QString &problem) const;
    // Before a new journal replaces the folder's: the last batch that can still be undone is kept
    // aside, so that a batch in which nothing moves leaves it undoable.
    void keepPrevious() const;
    // After the batch: the kept batch comes back, or goes.
    void settlePrevious(bool restore) const;
};

// An item for journal entry `e`, moving its file from `from` to `to`.
RenameItem itemFor(const JournalEntry &e, const QByteArray &from, const QByteArray &to);
// Puts items back in list order.
void sortByRow(QList<RenameItem> &items);

// Cycles an interrupted batch left open, taken over as they stand (see Recover): their entries,
// each entry's item and its status.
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

// How runUnderJournal journals a run.
struct JournalRun
{
    JournalKind kind = JournalKind::Rename;
    char finalState = JournalState::Complete; // the journal's state once the run has moved a file
    // Entries written to the journal as already done, so that an undo later covers them too.
    QList<JournalEntry> done;
    // Empty, or one flag per item: the files an interrupted batch left under a temporary name.
    // `origins` then gives each item's name before that batch. A parked file the checks refused
    // still gets an entry, moving it back to its origin, so the journal never loses sight of it.
    QList<bool> parked;
    QList<QByteArray> origins;
    OpenCycles cycles;
    Previous previous = Previous::BackIfNothingMoved;
};

// Runs the items marked Rename under a new journal, as `run` says, and gives each its final
// status. False when the batch could not start or its end could not be made durable (see
// result.failure).
bool runUnderJournal(Session &session, QList<RenameItem> &items, JournalRun run, const RenameProgress &progress,
                     BatchResult &result);
