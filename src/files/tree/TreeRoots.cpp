// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/TreeRoots.h"

#include "files/tree/TreeFs.h"

#include <QFileInfo>

#include <memory>

// Works out the roots of a plan from the folder listed and the target. CheckTarget opens both,
// compares their mounts, then uses PathUnder on the resolved paths to see whether one holds the
// other.
TreeRoots SameRoots(const QString &folder)
{
    return {{folder}, {}, {}};
}

bool PathUnder(const QString &outer, const QString &inner, QString &between)
{
    if (outer.isEmpty() || inner.isEmpty())
        return false;
    if (inner == outer) {
        between.clear();
        return true;
    }
    // The closing slash keeps "/music2" from passing as a folder under "/music"; "/" already ends
    // in one.
    const QString prefix = outer.endsWith(u'/') ? outer : QString(outer + u'/');
    if (!inner.startsWith(prefix))
        return false;
    between = inner.mid(prefix.size());
    return true;
}

TargetCheck CheckTarget(const QString &folder, const QString &target)
{
    TargetCheck check;
    check.roots = {{folder, target}, {}, {1, {}}};
    QString error;
    const std::unique_ptr<TreeFs::Dir> from = TreeFs::Dir::openRoot(folder, error);
    if (!from) // said where FOLDER itself is read
        return check;
    const std::unique_ptr<TreeFs::Dir> to = TreeFs::Dir::openRoot(target, error);
    if (!to) {
        check.problem = TargetProblem::NotOpened;
        check.detail = error;
        return check;
    }
    if (to->mount() != from->mount()) {
        check.problem = TargetProblem::OtherMount;
        return check;
    }
    // Compared where links are resolved: a folder reached through a link is the folder it leads to.
    const QString outerFolder = QFileInfo(folder).canonicalFilePath();
    const QString outerTarget = QFileInfo(target).canonicalFilePath();
    QString between;
    // "/m" and "/m/out" share the root "/m", with the target at "out". The same folder twice also
    // ends here, with an empty path between.
    if (PathUnder(outerFolder, outerTarget, between))
        check.roots = {{outerFolder}, {}, {0, between}};
    else if (PathUnder(outerTarget, outerFolder, between))
        check.roots = {{outerTarget}, {0, between}, {}};
    else
        check.roots = {{folder, target}, {}, {1, {}}};
    return check;
}
