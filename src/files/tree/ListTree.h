// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The folders a listing across subfolders takes in: the root, and every folder under it that the
// walk may enter. Not entered: links to folders (symbolic links, junctions), the roots of other
// mounts, and hidden folders (a name that starts with a dot, and on Windows the hidden and system
// folders). Each folder is taken once.
//
// Order: folder by folder, depth first; a folder comes before its subfolders, which follow in the
// order of their names without regard to case (ties by exact name), so that a folder's files, then
// each subfolder's in turn, can be listed as the person reads the tree.
struct TreeFolder
{
    QString path;       // relative to the root, its parts joined by "/"; empty for the root itself
    qint32 parent = -1; // the index of the folder it is in; -1 for the root
};

// A folder the walk did not enter, and why.
struct PassedFolder
{
    enum class Why { Link, OtherMount, SeenBefore, Unreadable };
    QString path; // relative to the root, as in TreeFolder
    Why why;
    QString detail; // the system's reason, for Unreadable
};

struct TreeListing
{
    bool ok = false;
    QString reason; // why the root could not be read, as the system gave it
    QList<TreeFolder> folders;
    QList<PassedFolder> passed;
};

TreeListing ListTree(const QString &root);

// Sorts the names of a folder's subfolders in the walk's order.
void SortFolderNames(QStringList &names);

// `relative` (a path relative to `root`, "/" between its parts) as a path from `root`.
QString TreePath(const QString &root, const QString &relative);
