// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folders a plan across a tree works under: the one listed (FOLDER) and the one the folders of a
// tags pattern are made under (FOLDER itself, or the folder given with --to).

#include <QString>
#include <QStringList>

// A folder as a root of the plan and a path under it ("/" between the parts; empty: the root).
struct TreePlace
{
    qint32 root = 0;
    QString path;
};

struct TreeRoots
{
    // Where one of the two folders is in the other, they share one root, the outer one, and the
    // inner one is a path under it: a folder of the tree is then one folder of the plan, whichever
    // way a file reaches it. Otherwise each has a root of its own.
    QStringList roots;
    TreePlace tree;   // the folder listed: the files' folders start here
    TreePlace target; // where the folders the rules name are made
};

// One folder for both.
TreeRoots SameRoots(const QString &folder);

// Why the folder given with --to cannot take the files of `folder`.
enum class TargetProblem : quint8 {
    None,
    NotOpened,  // it cannot be opened as a folder (missing, a file, no access); detail: the system's reason
    OtherMount, // it is on another mount: a file can only be moved there by copying, which is never done
};

struct TargetCheck
{
    TargetProblem problem = TargetProblem::None;
    QString detail;
    TreeRoots roots; // where there is no problem
};

// Checks `target` as the folder that the folders from the tags are made under, for the files listed
// under `folder`, and works out the plan's roots.
TargetCheck CheckTarget(const QString &folder, const QString &target);

// How `inner` lies under `outer` (both clean and absolute): the path between them, "/" between the
// parts, empty when they are the same; false when `inner` is not in `outer`.
bool PathUnder(const QString &outer, const QString &inner, QString &between);
