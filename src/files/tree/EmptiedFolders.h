// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folders a batch leaves empty, which it removes after its moves (unless told to keep them).

#include <QList>

#include <utility>

// A folder of the plan, as far as its emptying goes.
struct FolderContents
{
    qint32 parent = -1;  // the folder it is in; -1 for a root. A folder comes after the one it is in.
    qint32 entries = -1; // what it holds on disk, hidden names and subfolders included; -1 for a
                         // folder that is not on disk (one to be made) or could not be read
    bool kept = false;   // never removed: the folder listed, the one the folders are made under
};

// The folders that the moves (each file's folder and the folder it goes to) leave empty: every entry
// of such a folder is a file that leaves it or a folder the batch empties too, and nothing goes into
// it or under it. A folder that was empty before, or holds anything that stays (a hidden file, a file
// not listed, a file refused), is not one of them, and neither is a kept one. Deepest first, so each
// is removed before the one it is in.
QList<qint32> EmptiedFolders(const QList<FolderContents> &folders, const QList<std::pair<qint32, qint32>> &moves);
