// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two ways a folder's files get their plan, which must agree: the window's, a preview of the
// listed files and then a plan of it, and the command-line tool's, the plan made straight from
// the listing.

#include "files/FolderJob.h"
#include "files/PreviewNames.h"

struct BothPlans
{
    RenamePlan fromPreview;
    RenamePlan direct;
    QString error; // why the folder could not be listed; the plans are empty then
};

inline BothPlans PlanBothWays(const QString &folder, const QString &filter, const RuleSettings &rules)
{
    BothPlans plans;
    FolderJob window(folder);
    const FileList files = window.list(filter).listing.files;
    plans.fromPreview = window.plan(files, PreviewNames(files, rules, folder));
    FolderJob tool(folder);
    QList<qint32> listed;
    QStringList refusedPieces;
    if (tool.listEntries(filter, listed, refusedPieces, plans.error))
        plans.direct = tool.plan(listed, rules);
    return plans;
}
