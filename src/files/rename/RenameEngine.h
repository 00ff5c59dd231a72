#pragma once

// The pieces that a batch, an undo and a recovery share: checking a list of moves against the
// folder, putting them in a safe order, and running them under a journal.

#include "files/rename/BatchRename.h"
#include "files/rename/Journal.h"
#include "files/rename/RenameFs.h"

// Checks every item whose status is Rename against the others and the folder's entries, and
// refuses those that cannot be done safely. Each item's `from` must be its current name on disk.
// The new names are added to `entries` (as names not on disk).
void CheckMoves(QList<RenameItem> &items, FolderEntries &entries, const RenameFs::Folder &folder);

// The items still marked Rename as journal entries, in an order where every name is free when
// a file moves onto it: a chain from its free end, a cycle through one temporary name.
// `itemOfEntry` receives, for each entry, the index of its item.
QList<JournalEntry> OrderMoves(const QList<RenameItem> &items, QList<qsizetype> &itemOfEntry);

// Runs the pending entries of `journal` in order and gives each item its final status. Never
// stops at a failure; a cycle that cannot close is moved back, so no file keeps a temporary name.
void ExecuteMoves(RenameFs::Folder &folder, Journal &journal, QList<RenameItem> &items,
                  const QList<qsizetype> &itemOfEntry, const RenameProgress &progress);

// The name as a person reads it.
QString DisplayName(const QByteArray &name);
