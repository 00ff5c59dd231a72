// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FolderJob.h"

#include "files/rename/FolderReadAhead.h"

FolderJob::FolderJob(const QString &folder, bool indexAhead)
    : m_folder(folder), m_read(ReadFolderAhead(folder, indexAhead))
{
}

ListResult FolderJob::list(const QString &filterText)
{
    return ListFiles(*m_read, filterText);
}

bool FolderJob::listEntries(const QString &filterText, QList<qint32> &listed, QStringList &refusedPieces,
                            QString &error)
{
    return ListEntries(*m_read, filterText, listed, refusedPieces, error);
}

RenamePlan FolderJob::plan(const FileList &files, const PreviewList &preview)
{
    return PlanRename(m_folder, files, preview, m_read);
}

RenamePlan FolderJob::plan(const QList<qint32> &listed, const RuleSettings &rules)
{
    return PlanRename(m_folder, listed, rules, m_read);
}

void FolderJob::keepOnlyNames()
{
    m_read->entries().keepOnlyNames();
}

BatchResult FolderJob::run(RenamePlan &&plan, const JournalStore &store, const RenameProgress &progress)
{
    return RunRename(std::move(plan), store, progress);
}

RelistResult FolderJob::relistAfter(const BatchResult &result, const QString &filterText)
{
    RelistResult relisted;
    relisted.filterText = filterText.isEmpty() ? DefaultFilter() : filterText;
    QString error;
    if (!m_read->wait(error)) {
        relisted.listing = ListingFailed(error);
        return relisted;
    }
    const FolderEntries &entries = m_read->entries();
    QList<QByteArray> names(entries.size());
    for (const qint32 i : m_read->plainFiles())
        names[i] = entries.name(i).toByteArray();
    // Each file the batch renamed is the entry the checks found it as.
    for (const RenameItem &item : result.items) {
        if (item.status == RenameStatus::Renamed && item.entry >= 0 && item.entry < names.size() &&
            !names.at(item.entry).isNull())
            names[item.entry] = QByteArray(item.to.constData(), item.to.size()); // its own copy: the job goes
    }
    names.removeIf([](const QByteArray &name) { return name.isNull(); });
    relisted.listing = ListNames(names, relisted.filterText);
    for (FileEntry &entry : relisted.listing.files)
        entry.checked = true;
    return relisted;
}
