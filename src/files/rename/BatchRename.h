// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Batch renaming within one folder: a plan is built and checked before anything touches the
// disk, written to a journal, then run with a result per item. Nothing is ever overwritten.
//
// This header is the contract the window and velmora-cli program against. Its implementation may
// add to it, but keeps these names and meanings.

#include "files/FileList.h"
#include "files/PreviewNames.h"
#include "files/rename/BatchReasons.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

enum class RenameStatus : quint8 {
    Rename,    // planned: will be renamed
    Unchanged, // planned: the new name equals the old one; nothing happens
    Refused,   // planned: will not be renamed, see reason
    Renamed,   // done
    Failed,    // tried and failed at run time, see reason
};

// A file's size and modification time, which a rename keeps: where the file system gives no
// trustworthy identity, they tell whether the file under a name is still the one the batch moved.
struct FileStamp
{
    qint64 size = -1;    // -1: not known
    qint64 modified = 0; // nanoseconds since the epoch
    bool isValid() const { return size >= 0; }
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

struct RenameItem
{
    QByteArray from;     // exact name on disk
    QByteArray to;       // exact new name
    ReasonDetail detail; // what the reason refers to: the other file's name, the system's message, ...
    quint64 fileId = 0;  // the file's identity on disk when planned (0: the system gives none)
    FileStamp stamp;     // its size and time when planned, taken where there is no identity
    // The small fields last, together: a batch holds a hundred thousand items.
    qint32 row = -1;   // the row in the FileList this item came from
    qint32 entry = -1; // where the folder's own listing has the file, once checked (-1: not known)
    RenameStatus status = RenameStatus::Unchanged;
    RenameReason reason = RenameReason::None;
    bool viaTemporary = false; // the file system sees both names as one file (a case-only change on a
                               // case-insensitive file system): renamed through a temporary name

    // The names as text (see FileName.h), made when asked for: a batch of a hundred thousand items
    // keeps only the bytes.
    QString fromName() const;
    QString toName() const;
};

struct RenamePlan
{
    QString folder;
    QList<RenameItem> items; // one per checked row, in list order: item k pairs with preview entry k
    // Names in the folder under which a batch cut short may have left a file (found while the folder
    // was read for the checks): worth a warning, since the person may not know where they came from.
    QStringList temporaries;
    // What the items' names may refer to instead of holding a copy each (the folder's read, a block
    // of new names): kept as long as the items are, and handed on to the batch's result.
    std::shared_ptr<const void> names;
};

// Where journals live: one folder shared by the window and velmora-cli (in use: the application's
// data location; in tests: a temporary folder).
struct JournalStore
{
    QString directory;
    static JournalStore standard(); // QStandardPaths::AppDataLocation for "velmora"
};

// Where a batch is: moving files (`done` of `total` so far), then, once every file is where it
// ends, waiting for the system to put the folder's changes on the disk (on a slow stick that can
// take seconds), then done, with the changes on the disk.
enum class BatchStage : quint8 { Moving, Syncing, Synced };
using RenameProgress = std::function<void(qsizetype done, qsizetype total, BatchStage stage)>;

// The checks read the whole folder (every entry, not only the listed files), on a thread of its
// own, started as soon as the folder is known: the same read gives the listing (ReadListing.h) and
// the plans of one user action (FolderJob). PlanRename waits for it.
class FolderReadAhead;
// `indexAhead` false: the names are made searchable only if the checks need it (some file moves).
std::shared_ptr<FolderReadAhead> ReadFolderAhead(const QString &folder, bool indexAhead = true);
// Pairs entry k of `preview` with the k-th checked row of `files` and checks every item before
// anything touches the disk.
RenamePlan PlanRename(const QString &folder, const FileList &files, const PreviewList &preview,
                      const std::shared_ptr<FolderReadAhead> &readAhead);
// The same with the preview made on the way, straight into the items, letting go of the file
// list as soon as the items share its names: a large folder's names are then held in no list
// but the plan's.
RenamePlan PlanRename(const QString &folder, FileList &&files, const RuleSettings &rules,
                      const std::shared_ptr<FolderReadAhead> &readAhead);
// PlanRename for every entry listed by ListEntries (ReadListing.h), with the new names made on the
// way. The items' old names refer to the read's own block of names: `readAhead` must outlast the
// plan and the batch's result.
RenamePlan PlanRename(const QString &folder, const QList<qint32> &listed, const RuleSettings &rules,
                      const std::shared_ptr<FolderReadAhead> &readAhead);

// True when any of `items` is to be renamed: a plan without one leaves a batch nothing to do.
bool AnyToRename(const QList<RenameItem> &items);

struct BatchResult
{
    bool ok = false;         // false when the batch could not start (the journal could not be written),
                             // or its end could not be made durable (see failure)
    BatchFailure failure;    // why it could not start, or could not record its end
    QList<RenameItem> items; // the plan's items with their final status
    // Stopped on request (see RequestBatchStop) with files still to move: the batch stays
    // unfinished, for finishing or rolling back. Items never reached keep the status Rename.
    bool stopped = false;
    bool journaled = false;            // the batch got as far as its journal (so a stop leaves it unfinished)
    bool durable = false;              // the folder's changes were put on the disk before the batch said it ended
    qsizetype moved = 0;               // files this run moved to the names it was giving them
    std::shared_ptr<const void> names; // what the items' names refer to (see RenamePlan)
};

// Asks the batch running in this process to stop at the next point where no file is under a
// temporary name. Safe to call from a signal handler; there is no taking it back.
void RequestBatchStop();

// Journals the plan, runs it and reports each item. Refused items are left alone; the batch never
// stops at a failure.
BatchResult RunRename(const RenamePlan &plan, const JournalStore &store, const RenameProgress &progress = {});
// The same, taking over the plan's items instead of copying them (for large batches).
BatchResult RunRename(RenamePlan &&plan, const JournalStore &store, const RenameProgress &progress = {});

// Undo of the last completed batch in `folder` (whether there is one: BatchStateOf).
BatchResult UndoLastBatch(const QString &folder, const JournalStore &store, const RenameProgress &progress = {});

// A batch cut short (a crash, a kill) leaves an unfinished journal.
struct UnfinishedBatch
{
    QString folder;
    qsizetype total = 0;  // items the batch meant to rename
    qsizetype done = 0;   // files already under their new names, as the folder shows them
    bool isUndo = false;  // the unfinished batch was itself an undo
    bool running = false; // another process is running it right now: it is not cut short, only busy
    // The folder's journal cannot be read (cut short, overwritten): nothing can be renamed, undone or
    // recovered in the folder until a person has looked at it. total and done are then 0.
    bool damaged = false;
    QString journalPath;     // where the journal is, for the person to look at
    BatchFailure failure;    // what is wrong with it: JournalDamaged or JournalForeign
    QStringList temporaries; // names in the folder that a batch cut short may have left a file under
};
std::optional<UnfinishedBatch> FindUnfinished(const QString &folder, const JournalStore &store);

// What a folder's journal says, from one look at it: the batch cut short there (FindUnfinished),
// and whether the last batch can be undone (UndoLastBatch).
struct FolderBatchState
{
    std::optional<UnfinishedBatch> unfinished;
    bool hasUndo = false;
};
FolderBatchState BatchStateOf(const QString &folder, const JournalStore &store);

// Where the journal of `folder` is kept in `store` (for messages and tests); empty when the
// folder cannot be opened.
QString JournalPathOf(const QString &folder, const JournalStore &store);

enum class RecoverMode { Finish, Rollback };
BatchResult Recover(const QString &folder, const JournalStore &store, RecoverMode mode,
                    const RenameProgress &progress = {});
