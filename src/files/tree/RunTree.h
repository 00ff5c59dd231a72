// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Running a plan across a folder tree (PlanTree) under one journal: the folders it needs are made,
// the files moved, and the folders it emptied removed, each a step of the journal, so a batch cut
// short anywhere can be finished or rolled back as a whole.

#include "files/rename/BatchRename.h"
#include "files/tree/PlanTree.h"

#include <QStringList>

struct TreeBatchResult : BatchResult
{
    QStringList foldersMade;    // relative to the root, as made
    QStringList foldersRemoved; // emptied by the batch and removed
    QStringList foldersKept;    // to be removed, but something was in them: kept
};

// Runs `plan` (of one root: the folders are made in the folder listed); then removes each folder of
// its `emptied` that is empty by then (clear them to keep every folder). Every folder is reached from
// the root, one part at a time, never through a link or onto another mount: a folder swapped for a
// link after the plan is never entered.
TreeBatchResult RunTree(const TreePlan &plan, const JournalStore &store, const RenameProgress &progress = {});

// Where the journal of a batch across the tree under `folder` is kept in `store`; empty when the
// folder cannot be opened.
QString TreeJournalPathOf(const QString &folder, const JournalStore &store);

// What the journal of the last batch across the tree under a folder says.
struct TreeBatchState
{
    bool unfinished = false; // cut short: to be finished or rolled back (RecoverTree)
    bool hasUndo = false;    // complete: can be undone (RecoverTree with Rollback)
    bool damaged = false;    // it cannot be read; see problem
    QString problem;
};
TreeBatchState TreeBatchStateOf(const QString &folder, const JournalStore &store);

// The batch across the tree under `folder` that was cut short, finished or rolled back as a whole;
// or, rolled back when it is complete, undone. Each file's place is looked up on disk (by its
// identity, or its size and time), never taken from the journal's marks on trust. A rollback makes
// the removed folders again before the files go back, and removes the folders the batch made once
// they are empty; one that gained anything meanwhile is kept.
TreeBatchResult RecoverTree(const QString &folder, const JournalStore &store, RecoverMode mode);
