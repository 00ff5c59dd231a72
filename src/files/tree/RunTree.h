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
