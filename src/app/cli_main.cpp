// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli: the rename engine without a window, for scripts and terminals.

#include "app/CliOptions.h"
#include "app/CliOutput.h"
#include "app/CliSystem.h"
#include "app/CliTree.h"
#include "files/FileName.h"
#include "files/FolderJob.h"
#include "files/ListFiles.h"
#include "files/PreviewNames.h"
#include "files/ShownName.h"
#include "files/rename/BatchRename.h"
#include "files/tree/ListTree.h"
#include "files/tree/PlanTree.h"
#include "files/tree/PlaylistNames.h"
#include "files/tree/RunTree.h"
#include "files/tree/TreeRoots.h"
#include "lang/BatchErrorText.h"
#include "lang/Texts.h"
#include "rules/RuleList.h"
#include "rules/StoredRuleSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int exitRefused = 1;
constexpr int exitUsage = 2;

// Errors, like the text on standard output, show every name as it is, on a Windows console too.
void printError(const QString &message)
{
    CliSystem::writeText(stderr, QString(QStringLiteral("velmora-cli: ") + message + u'\n').toUtf8());
}

// A folder or file name as a sentence on the terminal shows it: undecodable bytes as U+FFFD, and
// line breaks, controls and the characters that hide or reorder text escaped (\n, \u202E), so the
// message stays on its lines and the name cannot read as another.
QString shown(const QString &name)
{
    return QString::fromUtf8(ShownName::escaped(FileName::display(name).toUtf8()));
}

QString shownFolder(const QString &folder)
{
    return shown(QDir::toNativeSeparators(folder));
}

QString shownNames(const QStringList &names)
{
    QStringList shownList;
    shownList.reserve(names.size());
    for (const QString &name : names)
        shownList.append(shown(name));
    return shownList.join(QStringLiteral(", "));
}

// A folder as one word of a command for the person to paste into a shell. shellQuoted leaves a
// name without controls or hidden characters as it is, quotes and spaces included, so such a name
// goes between single quotes, each ' in it closed, escaped and reopened.
QString shellWord(const QString &folder)
{
    const QByteArray utf8 = FileName::display(QDir::toNativeSeparators(folder)).toUtf8();
    const QByteArray quoted = ShownName::shellQuoted(utf8);
    if (quoted != utf8) // in $'...', where every quote and backslash is escaped already
        return QString::fromUtf8(quoted);
    QByteArray word = utf8;
    word.replace('\'', "'\\''");
    return QString::fromUtf8('\'' + word + '\'');
}

// The failure with the names in it shown as in any other message: BatchErrorText puts its fields
// into the sentence as they are.
BatchFailure shownFailure(BatchFailure failure)
{
    failure.folder = shown(failure.folder);
    failure.path = shown(failure.path);
    if (failure.error == BatchError::JournalForeign) // the folder the journal was written for
        failure.detail = shown(failure.detail);
    return failure;
}

void printItems(const CliOptions &options, const QString &folder, const QList<RenameItem> &items,
                const TreeReport *tree = nullptr)
{
    qsizetype counts[std::size(AllStatuses)] = {};
    for (const RenameItem &item : items)
        ++counts[static_cast<int>(item.status)];

    WriteItems(stdout, options, folder, items, tree);

    const qsizetype problems =
        counts[static_cast<int>(RenameStatus::Refused)] + counts[static_cast<int>(RenameStatus::Failed)];
    if (!options.json && (problems > 0 || options.action != CliAction::Preview)) {
        QStringList parts;
        for (qsizetype s = 0; s < qsizetype(std::size(AllStatuses)); ++s) {
            if (counts[s] > 0)
                parts.append(QStringLiteral("%1 %2").arg(counts[s]).arg(QLatin1StringView(StatusWord(AllStatuses[s]))));
        }
        printError(parts.isEmpty() ? QStringLiteral("no files") : parts.join(QStringLiteral(", ")));
    }
}

int exitFor(const QList<RenameItem> &items)
{
    for (const RenameItem &item : items) {
        if (HasReason(item))
            return exitRefused;
    }
    return 0;
}

// A progress line on stderr, only for a person watching a terminal and only for long batches.
RenameProgress terminalProgress()
{
    if (!CliSystem::stderrIsTerminal())
        return {};
    return [](qsizetype done, qsizetype total, BatchStage stage) {
        if (total < 2000)
            return;
        switch (stage) {
        case BatchStage::Moving:
            CliSystem::writeText(stderr,
                                 QByteArray('\r' + QByteArray::number(done) + " of " + QByteArray::number(total) +
                                            " renamed" + (done == total ? "\n" : "")));
            break;
        case BatchStage::Syncing:
            CliSystem::writeText(stderr, "writing the new names to the disk...\n");
            break;
        case BatchStage::Synced:
            CliSystem::writeText(stderr, "the new names are safely on the disk\n");
            break;
        }
    };
}

// Filled in one pass: a folder named "%1" must not take the counts that follow it.
QString recoverHint(const QString &folder, const UnfinishedBatch &batch)
{
    const QString what = batch.isUndo ? QStringLiteral("undo") : QStringLiteral("rename batch");
    if (batch.running)
        return QStringLiteral("a %1 is running in %2 right now (%3 of %4 files done); wait for it to end")
            .arg(what, shownFolder(folder), QString::number(batch.done), QString::number(batch.total));
    return QStringLiteral("an unfinished %1 in %2 stopped after %3 of %4 files; run velmora-cli --recover finish "
                          "(or --recover rollback) on this folder first")
        .arg(what, shownFolder(folder), QString::number(batch.done), QString::number(batch.total));
}

// A journal that cannot be read may be the only record of a file under a temporary name: nothing
// is done in the folder until a person has looked, and they are told where to look.
QString damagedHint(const UnfinishedBatch &batch)
{
    QString text = BatchErrorText(Language::En, shownFailure(batch.failure));
    if (batch.failure.error == BatchError::JournalDamaged && !batch.failure.detail.isEmpty())
        text += QStringLiteral("\nvelmora-cli: what is wrong with the journal: %1").arg(batch.failure.detail);
    if (!batch.temporaries.isEmpty())
        text += QStringLiteral("\nvelmora-cli: the folder holds %1 such file(s): %2")
                    .arg(batch.temporaries.size())
                    .arg(shownNames(batch.temporaries));
    return text;
}

// Output that cannot be written (a full disk, a closed pipe) is a failure, whatever was done.
int checkedStatus(int status)
{
    const QString error = OutputError(stdout);
    if (error.isEmpty())
        return status;
    printError(QStringLiteral("cannot write the output: %1").arg(error));
    return exitUsage;
}

// Everything is written (after a batch, the journal is closed too): a hundred thousand names need not be freed
// one by one just before the process ends.
int quickExit(int status)
{
    status = checkedStatus(status);
    std::fflush(stderr);
    std::_Exit(status);
}

// Interrupted (Ctrl-C, a terminal closed, a polite kill): the batch finishes the move in hand and
// stops where no file is under a temporary name, then the tool says how to go on.
volatile std::sig_atomic_t interruption = 0;

extern "C" void onInterrupt(int signal)
{
    interruption = signal;
    RequestBatchStop();
}

void catchInterruptions()
{
    CliSystem::catchInterruptions(onInterrupt);
}

// After a batch that a signal stopped: what was done, and the two ways on.
int reportInterruption(const QString &folder, const BatchResult &result, const char *what)
{
    if (result.stopped && !result.journaled)
        printError(QStringLiteral("interrupted by %1 before any file was renamed")
                       .arg(QLatin1StringView(CliSystem::signalName(interruption))));
    else if (result.stopped)
        printError(QStringLiteral("interrupted by %1: the %2 stopped after %3 file(s) were moved, and is unfinished. "
                                  "velmora-cli --recover finish %4 completes it; velmora-cli --recover rollback %4 "
                                  "reverses it")
                       .arg(QLatin1StringView(CliSystem::signalName(interruption)), QLatin1StringView(what))
                       .arg(result.moved)
                       .arg(shellWord(folder)));
    else
        printError(QStringLiteral("interrupted by %1 after the %2 had finished")
                       .arg(QLatin1StringView(CliSystem::signalName(interruption)), QLatin1StringView(what)));
    return 128 + interruption;
}

} // namespace

int run(int argc, char **argv);

int main(int argc, char **argv)
{
    return checkedStatus(run(argc, argv));
}

namespace {

// --undo and --recover: they replay what a batch recorded in the folder.
int replay(const CliOptions &options, const QString &folder, const JournalStore &store,
           const std::optional<UnfinishedBatch> &unfinished)
{
    if (!CliSystem::folderExists(options.folder)) {
        printError(QStringLiteral("the folder %1 does not exist").arg(shownFolder(folder)));
        return exitUsage;
    }
    BatchResult result;
    if (unfinished && unfinished->running) {
        printError(recoverHint(folder, *unfinished));
        return exitUsage;
    }
    catchInterruptions();
    if (options.action == CliAction::Undo) {
        if (unfinished) {
            printError(recoverHint(folder, *unfinished));
            return exitUsage;
        }
        result = UndoLastBatch(options.folder, store, terminalProgress());
    } else {
        if (!unfinished) {
            printError(QStringLiteral("there is no unfinished batch in %1").arg(shownFolder(folder)));
            return exitUsage;
        }
        const RecoverMode mode =
            options.action == CliAction::RecoverFinish ? RecoverMode::Finish : RecoverMode::Rollback;
        result = Recover(options.folder, store, mode, terminalProgress());
    }
    if (!result.ok) {
        printError(BatchErrorText(Language::En, shownFailure(result.failure)));
        return exitUsage;
    }
    printItems(options, folder, result.items);
    if (interruption != 0)
        return reportInterruption(folder, result, options.action == CliAction::Undo ? "undo" : "recovery");
    return exitFor(result.items);
}

// A preview, or a rename with --rename: list, apply the rules, check, and run.
int previewOrRename(const CliOptions &options, const QString &folder, const JournalStore &store,
                    const std::optional<UnfinishedBatch> &unfinished)
{
    // The checks read the whole folder, for a preview as for a rename; the listing comes from
    // that same read, and goes on while the read's thread makes the names searchable.
    // Without a rule no file moves, and nothing is looked up in the folder: its names are only listed.
    FolderJob job(options.folder, options.rules.anyOn());
    QList<qint32> listed;
    QStringList refusedPieces;
    QString reason;
    if (!job.listEntries(options.filter, listed, refusedPieces, reason)) {
        printError(Tr(Language::En, Text::FolderErrorText).arg(shownFolder(folder), reason));
        return exitUsage;
    }
    for (const QString &piece : std::as_const(refusedPieces))
        printError(QStringLiteral("ignoring pattern \"%1\": a pattern may not name another folder").arg(piece));

    if (unfinished)
        printError(recoverHint(folder, *unfinished));

    // Every listed file takes part, as after a fresh listing.
    const auto makePlan = [&listed, &options](FolderJob &planner) {
        RenamePlan plan = planner.plan(listed, options.rules);
        listed = {};
        // The items keep their names; the read's lists and table are no longer needed.
        planner.keepOnlyNames();
        return plan;
    };
    // Without an unfinished batch to account for them, files under our temporary names are strays
    // (a journal deleted by hand, a batch of another machine): the person should know of them.
    const auto warnOfStrays = [&unfinished](const RenamePlan &plan) {
        if (!unfinished && !plan.temporaries.isEmpty())
            printError(QStringLiteral("the folder holds %1 file(s) under a temporary name that an interrupted batch "
                                      "may have left: %2; give each its name back by hand")
                           .arg(plan.temporaries.size())
                           .arg(shownNames(plan.temporaries)));
    };

    if (options.action == CliAction::Preview) {
        const RenamePlan plan = makePlan(job);
        warnOfStrays(plan);
        printItems(options, folder, plan.items);
        return quickExit(exitFor(plan.items));
    }
    const BatchResult result =
        job.convert(unfinished, makePlan, store, terminalProgress(), [&warnOfStrays](const RenamePlan &plan) {
            warnOfStrays(plan);
            catchInterruptions();
        });
    if (!result.ok) {
        // A batch cut short was named above: it is the reason, and says how to go on.
        if (!unfinished)
            printError(BatchErrorText(Language::En, shownFailure(result.failure)));
        return exitUsage;
    }
    printItems(options, folder, result.items);
    if (interruption != 0)
        return quickExit(reportInterruption(folder, result, "rename batch"));
    return quickExit(exitFor(result.items));
}

// Each item named by its path from the folder the tool was given, "/" between the parts. The
// names become the items' own: they were the folder's read's, which goes with its job.
void prefixItems(QList<RenameItem> &items, const QString &relative)
{
    const QByteArray prefix = relative.isEmpty() ? QByteArray() : FileName::encode(relative) + '/';
    for (RenameItem &item : items) {
        const bool same = item.to.isSharedWith(item.from);
        item.from = prefix + QByteArrayView(item.from);
        item.to = same ? item.from : prefix + QByteArrayView(item.to);
    }
}

// What the walk of a tree passed by, said once each. Links and other mounts are never entered, by
// design; a folder that cannot be read leaves its files out, which is a problem to report.
bool reportPassed(const QString &folder, const TreeListing &tree)
{
    bool unreadable = false;
    for (const PassedFolder &passed : tree.passed) {
        const QString where = shownFolder(TreePath(folder, passed.path));
        switch (passed.why) {
        case PassedFolder::Why::Link:
            printError(QStringLiteral("not entering %1: it is a link to a folder").arg(where));
            break;
        case PassedFolder::Why::OtherMount:
            printError(QStringLiteral("not entering %1: it is another mount").arg(where));
            break;
        case PassedFolder::Why::SeenBefore:
            printError(QStringLiteral("not entering %1: it was listed already under another path").arg(where));
            break;
        case PassedFolder::Why::Unreadable:
            printError(Tr(Language::En, Text::FolderErrorText).arg(where, passed.detail));
            unreadable = true;
            break;
        }
    }
    return !unreadable;
}

// The folders a preview takes in: the tree under FOLDER with --subfolders, otherwise FOLDER alone.
// False, said, when FOLDER itself cannot be read.
bool foldersOf(const CliOptions &options, const QString &folder, TreeListing &tree, bool &everyFolderRead)
{
    everyFolderRead = true;
    if (!options.subfolders) {
        tree.ok = true;
        tree.folders.append(TreeFolder{});
        return true;
    }
    tree = ListTree(options.folder);
    if (!tree.ok) {
        printError(Tr(Language::En, Text::FolderErrorText).arg(shownFolder(folder), tree.reason));
        return false;
    }
    everyFolderRead = reportPassed(folder, tree);
    return true;
}

// The roots of a plan that puts files in folders: FOLDER, and the --to folder where one is given.
// False, said, when the --to folder cannot take the files.
bool rootsFor(const CliOptions &options, TreeRoots &roots)
{
    if (options.to.isEmpty()) {
        roots = SameRoots(options.folder);
        return true;
    }
    const TargetCheck check = CheckTarget(options.folder, options.to);
    switch (check.problem) {
    case TargetProblem::None:
        roots = check.roots;
        return true;
    case TargetProblem::NotOpened:
        printError(QStringLiteral("--to: %1 cannot be used as the folder to put the files in: %2")
                       .arg(shownFolder(options.to), check.detail));
        return false;
    case TargetProblem::OtherMount:
        printError(QStringLiteral("--to: %1 is on another mount than %2: a file can only be moved within its mount, "
                                  "and is never copied")
                       .arg(shownFolder(options.to), shownFolder(options.folder)));
        return false;
    }
    return false;
}

// What the folders of a tree gave: the items of those planned one by one, or the entries of one plan.
struct TreeListed
{
    QList<RenameItem> items;
    QList<TreeEntry> entries;
    QStringList playlists; // the cue sheets and playlists of the folders, by their paths from FOLDER
    bool everyFolderRead = true;
};

// Lists each folder of the tree on its own. Where the rules put files in folders, its files (and
// those that come with them) become entries of one plan; otherwise each folder is planned on its own,
// as without --subfolders, and each file is named by its path from FOLDER.
void listTree(const CliOptions &options, const QString &folder, const JournalStore &store, const TreeListing &tree,
              bool intoFolders, TreeListed &listed)
{
    for (const TreeFolder &place : tree.folders) {
        const QString path = TreePath(options.folder, place.path);
        const QString shownPath = shownFolder(TreePath(folder, place.path));
        FolderJob job(path, options.rules.anyOn());
        QList<qint32> music;
        QStringList refusedPieces;
        QString reason;
        if (!job.listEntries(options.filter, music, refusedPieces, reason)) {
            printError(Tr(Language::En, Text::FolderErrorText).arg(shownPath, reason));
            listed.everyFolderRead = false;
            continue;
        }
        if (place.parent < 0) { // the same pieces are refused in every folder: said once
            for (const QString &piece : std::as_const(refusedPieces))
                printError(QStringLiteral("ignoring pattern \"%1\": a pattern may not name another folder").arg(piece));
        }
        if (place.parent >= 0) { // the root's own was looked at before
            if (const std::optional<UnfinishedBatch> unfinished = FindUnfinished(path, store))
                printError(unfinished->damaged ? damagedHint(*unfinished)
                                               : recoverHint(TreePath(folder, place.path), *unfinished));
        }
        if (intoFolders) {
            listed.entries.append(job.treeEntries(music, options.rules, place.path));
            listed.entries.append(job.companionEntries(music, options.companions, place.path));
            for (const QString &name : job.namesMatching(PlaylistFilter()))
                listed.playlists.append(place.path.isEmpty() ? name : QString(place.path + u'/' + name));
            continue;
        }
        RenamePlan plan = job.plan(music, options.rules);
        if (!plan.temporaries.isEmpty())
            printError(QStringLiteral("the folder %1 holds %2 file(s) under a temporary name that an interrupted batch "
                                      "may have left: %3")
                           .arg(shownPath)
                           .arg(plan.temporaries.size())
                           .arg(shownNames(plan.temporaries)));
        prefixItems(plan.items, place.path);
        listed.items.append(std::move(plan.items));
    }
}

// A folder of the report as a sentence shows it: a path from FOLDER joined to it, a whole one as it is.
QString shownReported(const QString &folder, const QString &path)
{
    return shownFolder(QDir::isAbsolutePath(path) ? path : TreePath(folder, path));
}

// What the preview says beside the files, one line each on stderr: the folders made, removed and
// kept, the companions a music file keeps where they are, the playlists that name a file renamed,
// and the albums split across folders.
void printTreeNotes(const QString &folder, const TreeShown &preview)
{
    const TreeReport &report = preview.report;
    const auto say = [](Text text) { return Tr(Language::En, text); };
    for (const QString &made : report.made)
        printError(QStringLiteral("would make the folder %1").arg(shownReported(folder, made)));
    for (const QString &removed : report.removed)
        printError(say(Text::TreeFolderRemoved).arg(shownReported(folder, removed)));
    for (const QString &kept : report.kept)
        printError(say(Text::TreeFolderKept).arg(shownReported(folder, kept)));
    for (const qsizetype companion : report.companions) { // in list order
        if (const auto keptBy = report.keptBy.constFind(companion); keptBy != report.keptBy.cend())
            printError(say(Text::TreeCompanionStays)
                           .arg(shownReported(folder, FileName::decode(preview.items.at(companion).from)),
                                shownReported(folder, *keptBy)));
    }
    for (const TreeReport::Playlist &playlist : report.playlists)
        printError(say(Text::TreePlaylistNames)
                       .arg(shownReported(folder, playlist.playlist), shownReported(folder, playlist.named),
                            QString::number(playlist.count)));
    for (const TreeReport::Album &album : report.splitAlbums) {
        QStringList where;
        for (const QString &path : album.folders)
            where.append(shownReported(folder, path));
        printError(say(Text::TreeAlbumSplit)
                       .arg(shown(album.album), shown(album.albumArtist), QString::number(album.folders.size()),
                            where.join(QStringLiteral(", "))));
    }
}

// What a batch across the tree did to folders, one line each on stderr.
void printFolderSteps(const QString &folder, const TreeBatchResult &result)
{
    for (const QString &made : result.foldersMade)
        printError(QStringLiteral("made the folder %1").arg(shownReported(folder, made)));
    for (const QString &removed : result.foldersRemoved)
        printError(QStringLiteral("removed the folder %1").arg(shownReported(folder, removed)));
    for (const QString &kept : result.foldersKept)
        printError(QStringLiteral("kept the folder %1: it is not empty").arg(shownReported(folder, kept)));
}

// --rename of files put in folders by their tags: the plan run under one journal (RunTree), and
// each item given what became of it.
bool runPlan(const CliOptions &options, const QString &folder, const JournalStore &store, TreePlan &plan,
             bool everyFolderRead)
{
    if (plan.roots.roots.size() != 1) {
        printError(QStringLiteral("--to: a folder that is neither in FOLDER nor holds it previews only, for now"));
        return false;
    }
    if (!everyFolderRead) {
        printError(QStringLiteral("not every folder could be read, so nothing is moved"));
        return false;
    }
    TreePlan run = plan;
    if (options.keepFolders)
        run.emptied.clear();
    const TreeBatchResult result = RunTree(run, store, terminalProgress());
    if (!result.ok) {
        printError(BatchErrorText(Language::En, shownFailure(result.failure)));
        return false;
    }
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        RenameItem &item = plan.items[i].item;
        item.status = result.items.at(i).status;
        item.reason = result.items.at(i).reason;
        item.detail = result.items.at(i).detail;
    }
    printFolderSteps(folder, result);
    return true;
}

// --undo and --recover with --subfolders: the batch that moved files across the folders under FOLDER.
int replayTree(const CliOptions &options, const QString &folder, const JournalStore &store)
{
    const TreeBatchState state = TreeBatchStateOf(options.folder, store);
    if (state.damaged) {
        printError(QStringLiteral("the record of the batch across the folders under %1 cannot be read (%2): nothing "
                                  "is done there until a person has looked at it")
                       .arg(shownFolder(folder), state.problem));
        return exitUsage;
    }
    const bool undo = options.action == CliAction::Undo;
    if (undo && state.unfinished) {
        printError(QStringLiteral("the batch across the folders under %1 is unfinished; run velmora-cli --recover "
                                  "finish --subfolders (or --recover rollback --subfolders) on this folder first")
                       .arg(shownFolder(folder)));
        return exitUsage;
    }
    if (undo ? !state.hasUndo : !state.unfinished) {
        printError((undo ? QStringLiteral("there is no batch across the folders under %1 to undo")
                         : QStringLiteral("there is no unfinished batch across the folders under %1"))
                       .arg(shownFolder(folder)));
        return exitUsage;
    }
    const RecoverMode mode = options.action == CliAction::RecoverFinish ? RecoverMode::Finish : RecoverMode::Rollback;
    const TreeBatchResult result = RecoverTree(options.folder, store, mode);
    if (!result.ok) {
        printError(BatchErrorText(Language::En, shownFailure(result.failure)));
        return exitUsage;
    }
    printFolderSteps(folder, result);
    printItems(options, folder, result.items);
    return exitFor(result.items);
}

// The preview of files put in folders by their tags: the whole list planned as one (PlanTree).
int previewPlan(const CliOptions &options, const QString &folder, const TreeRoots &roots, TreeListed &listed,
                const JournalStore &store)
{
    TreePlan plan = PlanTree(roots, listed.entries);
    listed.entries = {};
    const bool renaming = options.action == CliAction::Rename;
    if (renaming && !runPlan(options, folder, store, plan, listed.everyFolderRead))
        return exitUsage;
    TreeShown shown = ShowTreePlan(std::move(plan), options.keepFolders);
    if (!options.to.isEmpty())
        shown.report.to = QDir::cleanPath(QDir::current().filePath(options.to));
    if (!listed.playlists.isEmpty()) {
        PlaylistReferences playlists(options.folder, listed.playlists);
        for (const RenameItem &item : std::as_const(shown.items)) {
            if (!playlists.isEmpty() && item.status == RenameStatus::Rename)
                playlists.renamed(FileName::decode(item.from));
        }
        for (const PlaylistMention &mention : playlists.mentions())
            shown.report.playlists.append({mention.playlist, mention.named, mention.count});
    }
    if (!options.json && !renaming)
        printTreeNotes(folder, shown);
    printItems(options, folder, shown.items, &shown.report);
    return quickExit(listed.everyFolderRead ? exitFor(shown.items) : exitUsage);
}

// A preview across subfolders, or of files put in folders by their tags. Each folder is listed on
// its own; each file is shown by its path from FOLDER, folder by folder in the walk's order.
int previewTree(const CliOptions &options, const QString &folder, const JournalStore &store)
{
    const bool intoFolders = RuleList(options.rules).makesFolders();
    TreeRoots roots;
    if (intoFolders && !rootsFor(options, roots))
        return exitUsage;
    TreeListing tree;
    bool everyFolderRead = true;
    if (!foldersOf(options, folder, tree, everyFolderRead))
        return exitUsage;
    TreeListed listed;
    listed.everyFolderRead = everyFolderRead;
    listTree(options, folder, store, tree, intoFolders, listed);
    if (intoFolders)
        return previewPlan(options, folder, roots, listed, store);
    printItems(options, folder, listed.items);
    return quickExit(listed.everyFolderRead ? exitFor(listed.items) : exitUsage);
}

} // namespace

int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION_STRING));

    // Kept rule sets live in the window's settings, so both programs offer the same ones.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("velmora"),
                       QStringLiteral("velmora"));
    StoredRuleSets ruleSets(settings);
    CliOptions options;
    QString error;
    if (!ParseCliOptions(CliSystem::arguments(argc, argv), options, error,
                         [&ruleSets](const QString &name, QString &why) { return ruleSets.read(name, why); })) {
        printError(error);
        CliSystem::writeText(stderr, "Try 'velmora-cli --help'.\n");
        return exitUsage;
    }
    if (options.help) {
        OutputBuffer(stdout).append(CliUsage().toUtf8());
        return 0;
    }
    if (options.version) {
        OutputBuffer(stdout).append("velmora-cli " VELMORA_VERSION_STRING "\n");
        return 0;
    }

    if (!options.saveRules.isEmpty() && !ruleSets.write(options.saveRules, options.rules, error)) {
        printError(error);
        return exitUsage;
    }

    const JournalStore store = JournalStore::standard();
    // Joined as text: QDir would take a relative path through the system's encoding and lose the
    // bytes of a name that is not valid UTF-8.
    const QString folder = QDir::cleanPath(QDir::current().filePath(options.folder));
    const std::optional<UnfinishedBatch> unfinished = FindUnfinished(options.folder, store);
    if (unfinished && unfinished->damaged) {
        printError(damagedHint(*unfinished));
        return exitUsage;
    }
    const bool replaying = options.action == CliAction::Undo || options.action == CliAction::RecoverFinish ||
                           options.action == CliAction::RecoverRollback;
    if (replaying && options.subfolders)
        return replayTree(options, folder, store);
    // A batch across the tree under FOLDER cut short is finished or rolled back before anything else
    // moves there.
    const TreeBatchState tree = TreeBatchStateOf(options.folder, store);
    if (tree.unfinished || tree.damaged) {
        printError(QStringLiteral("an unfinished batch across the folders under %1; run velmora-cli --recover "
                                  "finish --subfolders (or --recover rollback --subfolders) on this folder first")
                       .arg(shownFolder(folder)));
        if (options.action != CliAction::Preview)
            return exitUsage;
    }
    if (replaying)
        return replay(options, folder, store, unfinished);
    if (options.subfolders || RuleList(options.rules).makesFolders()) {
        if (unfinished)
            printError(recoverHint(folder, *unfinished));
        return previewTree(options, folder, store);
    }
    return previewOrRename(options, folder, store, unfinished);
}
