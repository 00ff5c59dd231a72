// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plan across folders as velmora-cli shows it: each file by its path from FOLDER, or whole where
// it goes outside FOLDER (under the --to folder), and what the preview says beside the files.

#include "app/CliOutput.h"
#include "files/tree/PlanTree.h"

struct TreeShown
{
    QList<RenameItem> items;
    TreeReport report;
};

// The plan's items and report. A companion is shown where it follows the music, or where a music
// file keeps it where it is; one with no music in or under its folder is no part of the batch.
// `keepFolders`: the folders the batch empties are kept, not removed. The plan's items are taken.
TreeShown ShowTreePlan(TreePlan &&plan, bool keepFolders);
