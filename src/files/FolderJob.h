// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ListFiles.h"
#include "files/PreviewNames.h"
#include "files/rename/BatchRename.h"
#include "files/tree/PlanTree.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The work of one user action on one folder, all from one read of it: the listing, the plan of new
// names and its checks, the batch, and the listing as the batch left the folder. Every listing of
// velmora-cli and the window goes through it, so there is one directory reader and one rule for
// which entries are files. The read starts on a thread of its own as soon as the job is made, while
// the caller gets the rest ready.
class FolderJob
{
public:
    // `indexAhead` false: the names are made searchable only if the checks need them (some file
    // moves); for a caller that may only list.
    explicit FolderJob(const QString &folder, bool indexAhead = true);

    const QString &folder() const { return m_folder; }

    // The listing as the window shows it (see FolderListing).
    FolderListing list(const QString &filterText);
    // The same listing as the entries listed, with no copy of a name (see ListEntries).
    bool listEntries(const QString &filterText, QList<qint32> &listed, QStringList &refusedPieces, QString &error);

    // The plan for a preview shown beside the file list: entry k of `preview` pairs with the k-th
    // checked row of `files`.
    RenamePlan plan(const FileList &files, const PreviewList &preview);
    // The plan for every entry listed by listEntries, with the new names made on the way.
    RenamePlan plan(const QList<qint32> &listed, const RuleSettings &rules);

    // The entries listed by listEntries as files of a plan across a tree (PlanTree), each with what
    // the rules made of it, the folders they put it in included. `relative`: this folder's path from
    // the tree's root.
    QList<TreeEntry> treeEntries(const QList<qint32> &listed, const RuleSettings &rules, const QString &relative);
    // The files of the folder that come with its music, as companions of a plan across a tree: those
    // that match `patterns` (a filter text; empty: none), each once, the ones `listed` as music aside.
    QList<TreeEntry> companionEntries(const QList<qint32> &listed, const QString &patterns, const QString &relative);
    // The names of the folder's files that match `filterText`, each once.
    QStringList namesMatching(const QString &filterText);

    // Lets go of all but the read's names, which the plans' items refer to: for a caller that has
    // made its last plan and will not relist.
    void keepOnlyNames();

    // A Convert, as velmora-cli and the window both make one. A batch cut short in the folder comes
    // first: while `unfinished` (what the caller's look at the journal found, and has shown the
    // person) says there is one, nothing is planned and the result is its failure (Unfinished, or
    // what is wrong with a journal that cannot be read). Then the plan, from `makePlan`, which
    // `planned` sees before anything moves. A plan with nothing to rename touches nothing and leaves
    // no batch behind to undo: the result is its items, as planned. Otherwise the plan is journaled
    // and run (see RunRename).
    using MakePlan = std::function<RenamePlan(FolderJob &job)>;
    using Planned = std::function<void(const RenamePlan &plan)>;
    BatchResult convert(const std::optional<UnfinishedBatch> &unfinished, const MakePlan &makePlan,
                        const JournalStore &store, const RenameProgress &progress = {}, const Planned &planned = {});

    // The listing of the folder as the batch left it, every row checked, without reading the folder
    // again: the files of the read, each one the batch renamed under its new name. A file another
    // program added or removed meanwhile shows at the next listing.
    FolderListing relistAfter(const BatchResult &result, const QString &filterText);

private:
    QString m_folder;
    std::shared_ptr<FolderReadAhead> m_read;
};
