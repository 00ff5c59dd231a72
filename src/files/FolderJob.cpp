// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FolderJob.h"

#include "files/FileName.h"
#include "files/RuleFiles.h"
#include "files/RunRules.h"
#include "files/rename/FolderReadAhead.h"
#include "files/rename/ReadListing.h"

#include <QSet>

#include <QDir>

namespace {

// The listing as the window shows it: the filter it used, every row checked.
FolderListing shown(const QString &filterText, ListResult &&listing)
{
    FolderListing result{filterText, std::move(listing)};
    // ListNames makes its rows unchecked, and CheckedRows takes only checked ones, so without this
    // loop such a listing would give a preview and a plan nothing to work on. A listing without
    // files passes through unchanged.
    for (FileEntry &entry : result.listing.files)
        entry.checked = true;
    return result;
}

// An empty filter stands for the default one, and the caller stores the text this returns, so the
// listing names the filter that was really applied. listEntries passes its text on without this
// step.
QString filterOrDefault(const QString &filterText)
{
    return filterText.isEmpty() ? DefaultFilter() : filterText;
}

} // namespace

FolderJob::FolderJob(const QString &folder, bool indexAhead)
    : m_folder(folder), m_read(ReadFolderAhead(folder, indexAhead))
{
}

FolderListing FolderJob::list(const QString &filterText)
{
    const QString filter = filterOrDefault(filterText);
    return shown(filter, ListFiles(*m_read, filter));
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

QList<TreeEntry> FolderJob::treeEntries(const QList<qint32> &listed, const RuleSettings &rules, const QString &relative)
{
    // One slot per listed file, made up front: each result is written to slot k, so entry k
    // belongs to listed.at(k) whatever order the results come in.
    QList<TreeEntry> entries(listed.size());
    QString error;
    // The names must be there before entries() is used below. A read that failed gives an empty
    // list, and its reason goes no further.
    if (!m_read->waitForNames(error))
        return {};
    const FolderEntries &read = m_read->entries();
    const RuleList newNames(rules);
    const RuleFiles inFiles(newNames, m_folder);
    QList<QByteArray> names(listed.size());
    for (qsizetype k = 0; k < listed.size(); ++k) {
        const QByteArray name = read.bytes(listed.at(k));
        names[k] = QByteArray(name.constData(), name.size()); // a copy each: the entries outlive this job
    }
    RunRules(
        newNames, inFiles, listed.size(), [&names](qsizetype k) -> const QByteArray & { return names.at(k); },
        [&](int, qsizetype k, const QString &, RuleResult &&made) {
            TreeEntry &entry = entries[k];
            entry.folder = relative;
            entry.name = names.at(k);
            entry.newName = std::move(made.name);
            entry.folders = std::move(made.folders);
            entry.refusal = std::move(made.refusal);
            entry.album = std::move(made.album);
        },
        RunToTheEnd{}, true);
    // The tracks of an album share one key: one copy of it, not one per file, across a library.
    for (qsizetype k = 1; k < entries.size(); ++k) {
        // Only neighbours are compared, going forward, so a run of equal keys ends up sharing the
        // first one's text: entry 1 takes entry 0's, then entry 2 takes entry 1's, by now the
        // same. Keys in the order A, B, A keep both copies of A.
        if (!entries.at(k).album.isEmpty() && entries.at(k).album == entries.at(k - 1).album)
            entries[k].album = entries.at(k - 1).album;
    }
    return entries;
}

QList<TreeEntry> FolderJob::companionEntries(const QList<qint32> &listed, const QString &patterns,
                                             const QString &relative)
{
    QList<TreeEntry> entries;
    QList<qint32> matching;
    QStringList refusedPieces;
    QString error;
    if (patterns.isEmpty() || !ListEntries(*m_read, patterns, matching, refusedPieces, error))
        return entries;
    // One set does both jobs: it starts with the music and grows with each companion taken. With 3
    // and 5 listed and 5, 7, 7 matching, only 7 is added, once.
    QSet<qint32> taken(listed.cbegin(), listed.cend());
    const FolderEntries &read = m_read->entries();
    for (const qint32 index : std::as_const(matching)) {
        if (taken.contains(index))
            continue;
        taken.insert(index);
        TreeEntry entry;
        entry.folder = relative;
        const QByteArray name = read.bytes(index);
        entry.name = QByteArray(name.constData(), name.size()); // its own copy: the entries outlive this job
        entry.companion = true;
        entries.append(std::move(entry));
    }
    return entries;
}

QStringList FolderJob::namesMatching(const QString &filterText)
{
    QList<qint32> matching;
    QStringList refusedPieces;
    QString error;
    QStringList names;
    if (!ListEntries(*m_read, filterText, matching, refusedPieces, error))
        return names;
    // The set only answers whether an index was seen; the names are appended in the order of their
    // first match, which a QSet would not keep.
    QSet<qint32> seen;
    for (const qint32 index : std::as_const(matching)) {
        if (!seen.contains(index)) {
            seen.insert(index);
            names.append(FileName::decode(m_read->entries().bytes(index)));
        }
    }
    return names;
}

void FolderJob::keepOnlyNames()
{
    m_read->entries().keepOnlyNames();
}

BatchResult FolderJob::convert(const std::optional<UnfinishedBatch> &unfinished, const MakePlan &makePlan,
                               const JournalStore &store, const RenameProgress &progress, const Planned &planned)
{
    BatchResult result;
    if (unfinished) {
        result.failure =
            unfinished->damaged
                ? unfinished->failure
                : BatchFailure{
                      BatchError::Unfinished, QDir::toNativeSeparators(FileName::display(unfinished->folder)), {}, {}};
        return result;
    }
    RenamePlan plan = makePlan(*this);
    // An empty std::function throws when called, hence the test. The call has to come before the
    // plan is moved from, and it is made even when the plan renames nothing.
    if (planned)
        planned(plan);
    if (!AnyToRename(plan.items)) {
        result.ok = true; // nothing to do, and the last batch stays the one to undo
        result.items = std::move(plan.items);
        result.names = std::move(plan.names);
        return result;
    }
    return RunRename(std::move(plan), store, progress);
}

FolderListing FolderJob::relistAfter(const BatchResult &result, const QString &filterText)
{
    const QString filter = filterOrDefault(filterText);
    QString error;
    if (!m_read->wait(error))
        return shown(filter, ListingFailed(error));
    const FolderEntries &entries = m_read->entries();
    // Indexed by entry number, as the items of the batch are. Slots of entries that are not plain
    // files stay null, which marks them as no file until the end.
    QList<QByteArray> names(entries.size());
    for (const qint32 i : m_read->plainFiles())
        names[i] = entries.name(i).toByteArray();
    // Each file the batch renamed is the entry the checks found it as.
    for (const RenameItem &item : result.items) {
        // An item that was not renamed leaves the old name in its slot. A null slot is never
        // filled, so only files of the read can appear.
        if (item.status == RenameStatus::Renamed && item.entry >= 0 && item.entry < names.size() &&
            !names.at(item.entry).isNull())
            names[item.entry] = QByteArray(item.to.constData(), item.to.size()); // its own copy: the job goes
    }
    // Removing shifts the positions, so this must wait until every item has found its slot. With a
    // folder at 0, a.mp3 at 1 and b.mp3 renamed to c.mp3 at 2, a.mp3 and c.mp3 are left.
    names.removeIf([](const QByteArray &name) { return name.isNull(); });
    // The filter meets the new names: under *.mp3, a file renamed to end in .txt drops out of the
    // listing.
    return shown(filter, ListNames(names, filter));
}
