// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plan of a batch across a folder tree: each file with the folder it is in and the folder the
// rules put it in, checked against the tree on disk and the other files before anything moves.

#include "files/rename/BatchRename.h"
#include "files/tree/SplitAlbums.h"
#include "files/tree/TreeReasons.h"
#include "files/tree/TreeRoots.h"
#include "rules/Rule.h"

#include <QList>
#include <QString>
#include <QStringList>

// One file going into the plan, with what the rules made of it.
struct TreeEntry
{
    QString folder;      // where it is, relative to the folder listed ("/" between the parts; empty: it)
    QByteArray name;     // its name there, exact bytes
    QString newName;     // the name the rules made, as text
    QStringList folders; // the folders the rules put it in, from the target folder; empty: it stays
    RuleRefusal refusal; // set when the rules could not name it
    QString album;       // its album's key (AlbumKey), for the albums a plan splits; empty: none
    // A file that comes with the music of its folder (a cover, a cue sheet): it keeps its name, and
    // goes where all the music in its folder and under it goes, if that is one folder (newName and
    // folders are not read).
    bool companion = false;
};

struct TreeItem
{
    qint32 fromFolder = 0; // index in TreePlan::folders
    qint32 toFolder = 0;
    RenameItem item;                          // `from` and `to` are names within those folders
    TreeReason treeReason = TreeReason::None; // set for a refusal that only a tree has; item.detail says more
    bool companion = false;                   // it comes with the music (TreeEntry::companion)
    qint32 keptBy = -1;                       // a companion that stays: the item of a music file that goes elsewhere
};

struct TreePlan
{
    TreeRoots roots;
    // The folders the items refer to, relative to their root (folderRoots), spelled as they are on
    // disk, or for a folder still to be made, as the first file put in it spelled it.
    QStringList folders;
    QList<qint32> folderRoots;
    QList<TreeItem> items; // one per entry, in the entries' order
    // The folders a run would make, each after the one it is in (indices in `folders`).
    QList<qint32> made;
    // The folders the batch empties (see EmptiedFolders), deepest first: never the folder listed nor
    // the target folder.
    QList<qint32> emptied;
    // The albums whose files end up in more than one folder (indices in `folders`).
    QList<SplitAlbum> splitAlbums;

    QStringList pathsOf(const QList<qint32> &indices) const;
};

// Checks every entry against the others and the tree under `root`:
// - a folder's name is compared with the others after case folding and NFC, so "Queen" and "queen"
//   are one folder, spelled as on disk or else as the first entry put in it spelled it; where two
//   folders on disk differ only in case, the entries meant for them are refused, naming both;
// - a folder of a path may not be a file, a link, or a name its file system cannot hold;
// - two entries may not get one path, and none a path held by a file or folder that stays;
// - where the system limits a whole path (Windows: 259 characters), a longer one is refused.
// - a folder on another mount than the file's keeps it out: a rename cannot take it there;
// - a companion follows the music of its folder only when every music file in that folder and
//   under it ends up in one folder, once all the checks above are done.
// A file moving onto a path another file of the plan leaves is fine: the run orders the moves.
// Nothing on disk is changed.
TreePlan PlanTree(const TreeRoots &roots, const QList<TreeEntry> &entries);
inline TreePlan PlanTree(const QString &root, const QList<TreeEntry> &entries)
{
    return PlanTree(SameRoots(root), entries);
}
