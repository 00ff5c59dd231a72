// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pieces that a batch, an undo and a recovery share: checking a list of moves against the
// folder, putting them in a safe order, and running them under a journal.

#include "files/rename/BatchRename.h"
#include "files/rename/Journal.h"
#include "files/rename/RenameFs.h"

#include <atomic>

// Checks every item whose status is Rename against the others and the folder's entries, and
// refuses those that cannot be done safely. Each item's `from` must be its current name on disk.
// The new names are added to `entries` (as names not on disk).
void CheckMoves(QList<RenameItem> &items, FolderEntries &entries, const RenameFs::Folder &folder);

// The items still marked Rename as journal entries, in an order where every name is free when
// a file moves onto it: a chain from its free end, a cycle through one temporary name.
// `itemOfEntry` receives, for each entry, the index of its item. `parked` (empty, or one flag per
// item) marks the files an interrupted batch left under a temporary name: a chain ending at one
// becomes a cycle headed by it (MoveKind::Parked), so it goes back to its old name if the chain fails.
// `ignoreCase`: the folder's file system ignores letter case, so names are compared in upper case.
QList<JournalEntry> OrderMoves(const QList<RenameItem> &items, QList<qsizetype> &itemOfEntry,
                               const QList<bool> &parked = {}, bool ignoreCase = false);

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

// The name as a person reads it.
QString DisplayName(const QByteArray &name);
