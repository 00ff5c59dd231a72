// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plan of a batch across a folder tree: each file with the folder it is in and the folder the
// rules put it in, checked against the tree on disk and the other files before anything moves.

#include "files/rename/BatchRename.h"
#include "rules/Rule.h"

#include <QList>
#include <QString>
#include <QStringList>

// One file going into the plan, with what the rules made of it.
struct TreeEntry
{
    QString folder;      // where it is, relative to the root ("/" between the parts; empty: the root)
    QByteArray name;     // its name there, exact bytes
    QString newName;     // the name the rules made, as text
    QStringList folders; // the folders the rules put it in, from the root; empty: it stays where it is
    RuleRefusal refusal; // set when the rules could not name it
};

struct TreeItem
{
    qint32 fromFolder = 0; // index in TreePlan::folders
    qint32 toFolder = 0;
    RenameItem item; // `from` and `to` are names within those folders
};

struct TreePlan
{
    QString root;
    // The folders the items refer to, relative to the root, spelled as they are on disk, or for a
    // folder still to be made, as the first file put in it spelled it.
    QStringList folders;
    QList<TreeItem> items; // one per entry, in the entries' order
    // The folders a run would make, each after the one it is in.
    QStringList foldersMade;
};

// Checks every entry against the others and the tree under `root`:
// - a folder's name is compared with the others after case folding and NFC, so "Queen" and "queen"
//   are one folder, spelled as on disk or else as the first entry put in it spelled it; where two
//   folders on disk differ only in case, the entries meant for them are refused, naming both;
// - a folder of a path may not be a file, a link, or a name its file system cannot hold;
// - two entries may not get one path, and none a path held by a file or folder that stays;
// - where the system limits a whole path (Windows: 259 characters), a longer one is refused.
// A file moving onto a path another file of the plan leaves is fine: the run orders the moves.
// Nothing on disk is changed.
TreePlan PlanTree(const QString &root, const QList<TreeEntry> &entries);
