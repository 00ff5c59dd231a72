// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ListFiles.h"
#include "files/PreviewNames.h"
#include "files/Relist.h"
#include "files/rename/BatchRename.h"

#include <QString>

#include <memory>

// The work of one user action on one folder, all from one read of it: the listing, the plan of new
// names and its checks, the batch, and the listing as the batch left the folder. velmora-cli and
// the window both work through it. The read starts on a thread of its own as soon as the job is
// made, while the caller gets the rest ready.
class FolderJob
{
public:
    // `indexAhead` false: the names are made searchable only if the checks need them (some file
    // moves); for a caller that may only list.
    explicit FolderJob(const QString &folder, bool indexAhead = true);

    const QString &folder() const { return m_folder; }

    // The listing as the window shows it: a row per file listed, every row unchecked.
    ListResult list(const QString &filterText);
    // The same listing as the entries listed, with no copy of a name (see ListEntries).
    bool listEntries(const QString &filterText, QList<qint32> &listed, QStringList &refusedPieces, QString &error);

    // The plan for a preview shown beside the file list: entry k of `preview` pairs with the k-th
    // checked row of `files`.
    RenamePlan plan(const FileList &files, const PreviewList &preview);
    // The plan for every entry listed by listEntries, with the new names made on the way.
    RenamePlan plan(const QList<qint32> &listed, const RuleSettings &rules);

    // Lets go of all but the read's names, which the plans' items refer to: for a caller that has
    // made its last plan and will not relist.
    void keepOnlyNames();

    // Journals the plan and runs it (see RunRename).
    BatchResult run(RenamePlan &&plan, const JournalStore &store, const RenameProgress &progress = {});

    // The listing of the folder as the batch left it, every row checked, without reading the folder
    // again: the files of the read, each one the batch renamed under its new name. A file another
    // program added or removed meanwhile shows at the next listing.
    RelistResult relistAfter(const BatchResult &result, const QString &filterText);

private:
    QString m_folder;
    std::shared_ptr<FolderReadAhead> m_read;
};
