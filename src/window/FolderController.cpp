// SPDX-License-Identifier: GPL-3.0-or-later
// The listing, the preview, Convert, undo and the recovery of a batch cut short. The work on the
// folder runs beside the window (BatchRunner), so it stays responsive and shows progress; while a
// batch runs, nothing can start another.

#include "window/FolderController.h"

#include "window/BatchRunner.h"
#include "window/Dialogs.h"
#include "window/FolderModel.h"

#include "files/FolderJob.h"
#include "files/ShownName.h"
#include "files/tags/TagCache.h"
#include "lang/BatchErrorText.h"
#include "lang/ReasonText.h"
#include "rules/RuleList.h"

#include <QDir>

namespace {

// A folder or a journal named in a message, as the window shows names.
QString shownPath(const QString &path)
{
    return path.isEmpty() ? path : ShownName::forWindow(QDir::toNativeSeparators(path));
}

// The names a reason quotes (another file, the name a failed move left behind), as the window
// shows names; its other details (a row, a character, the system's message) as they are.
ReasonDetail shownDetail(RenameReason reason, const ReasonDetail &detail)
{
    switch (reason) {
    case RenameReason::DuplicateTarget:
    case RenameReason::TargetExists:
    case RenameReason::TargetAppeared:
    case RenameReason::FolderIsFile:
    case RenameReason::FolderIsLink:
    case RenameReason::FoldersDifferInCase:
    case RenameReason::BadFolderName:
        return detail.isEmpty() ? detail : ReasonDetail::text(ShownName::forWindow(detail.text()));
    case RenameReason::SystemError: {
        SystemErrorParts parts = detail.systemError();
        if (parts.name.isEmpty())
            return detail;
        parts.name = ShownName::forWindow(parts.name);
        return ReasonDetail::systemError(parts);
    }
    case RenameReason::None:
    case RenameReason::EmptyName:
    case RenameReason::DotName:
    case RenameReason::PathSeparator:
    case RenameReason::TooLong:
    case RenameReason::ListedTwice:
    case RenameReason::SourceMissing:
    case RenameReason::ChangedSince:
    case RenameReason::NotFound:
    case RenameReason::FailedBeforeCut:
    case RenameReason::CycleNotClosed:
    case RenameReason::Unstorable:
    case RenameReason::BadEnding:
    case RenameReason::DeviceName:
    case RenameReason::MissingTag:
    case RenameReason::UnreadableTags:
    case RenameReason::NotMusic:
    case RenameReason::DamagedTags:
    case RenameReason::NoFolders:
    case RenameReason::PathTooLong:
        break;
    }
    return detail;
}

// The folder and the journal a batch error names, as the window shows names.
BatchFailure shownFailure(BatchFailure failure)
{
    failure.folder = shownPath(failure.folder);
    failure.path = shownPath(failure.path);
    // Of the details, only a foreign journal's is a name: the folder it was written for.
    if (failure.error == BatchError::JournalForeign)
        failure.detail = shownPath(failure.detail);
    return failure;
}

} // namespace

FolderController::FolderController(JournalStore journals, FolderModel &model, QObject *parent)
    : QObject(parent), m_journals(std::move(journals)), m_model(model), m_runner(std::make_unique<BatchRunner>()),
      m_tags(std::make_shared<TagCache>())
{
    connect(m_runner.get(), &BatchRunner::planChecked, this, [this](const RenamePlan &plan) {
        m_model.setItems(plan.items);
        emit previewChecked();
    });
    connect(m_runner.get(), &BatchRunner::batchProgress, this, &FolderController::batchProgress);
    connect(m_runner.get(), &BatchRunner::batchFinished, this, &FolderController::finishBatch);
}

// The runner waits for a batch in flight, and for a check; a read of tags is stopped first.
FolderController::~FolderController()
{
    cancelTagRead();
}

void FolderController::setFolder(const QString &folder)
{
    // Another folder's tags are of no more use: what is kept stays the size of one folder.
    if (folder != m_folder)
        m_tags->clear();
    m_folder = folder;
}

void FolderController::cancelTagRead()
{
    if (m_tagRead)
        m_tagRead->store(true);
}

void FolderController::setDialogs(Dialogs &dialogs, QWidget *parent)
{
    m_dialogs = &dialogs;
    m_dialogParent = parent;
}

void FolderController::setLanguage(Language language)
{
    m_language = language;
}

bool FolderController::isLooking() const
{
    return m_runner->isLooking();
}

bool FolderController::isBatchRunning() const
{
    return m_runner->isBatchRunning();
}

bool FolderController::isBusy() const
{
    return isLooking() || isBatchRunning() || m_previewing;
}

bool FolderController::inputsEnabled() const
{
    return !isBatchRunning() && !m_previewing;
}

void FolderController::relist(const QString &filter, Offer offer)
{
    // The folder is read, and its journal looked at, beside the window: a big folder on a slow
    // drive leaves the window responsive meanwhile. The commands that work on the list wait for it.
    lookAtFolder(filter, [this, offer, filter](const FolderLook &look) {
        showListing(*look.listing);
        m_hasUndo = look.state.hasUndo;
        emit stateChanged();
        if (offer == Offer::Recovery)
            offerRecovery(look.state.unfinished, filter);
        emit folderListed();
    });
}

void FolderController::lookAtFolder(const std::optional<QString> &filter, std::function<void(const FolderLook &)> done)
{
    m_runner->lookAt(m_folder, filter, m_journals, [this, done = std::move(done)](const FolderLook &look) {
        emit stateChanged();
        done(look);
    });
    emit stateChanged();
}

void FolderController::showListing(const FolderListing &result)
{
    emit filterListed(result.filterText);
    m_model.setFiles(result.listing.files);
    if (!result.listing.ok) {
        // The list is left empty; say why rather than pass an empty folder off as the truth.
        inform(text(Text::FolderErrorTitle),
               text(Text::FolderErrorText).arg(shownPath(m_folder), result.listing.reason));
    } else if (!result.listing.refusedPieces.isEmpty()) {
        inform(text(Text::PatternTitle),
               text(Text::PatternRefused).arg(result.listing.refusedPieces.join(QLatin1Char(';'))));
    }
}

void FolderController::preview(const RuleSettings &rules)
{
    if (!isIdle())
        return;
    // The same plan Convert runs shows which rows would be refused, and why. Planning looks at
    // the folder, which on a big folder takes longer than the preview itself, so the marks follow
    // the names a moment later.
    showPreview(rules, [this](const PreviewList &names) { m_runner->checkPlan(m_folder, m_model.files(), names); });
}

void FolderController::showPreview(const RuleSettings &rules, std::function<void(const PreviewList &)> then)
{
    m_previewing = true;
    emit stateChanged();
    m_runner->dropChecks(); // marks of an earlier preview no longer apply
    m_model.clearPreview();
    if (m_folder.isEmpty() || !RuleList(rules).readsFiles()) {
        // Names alone: a hundred thousand take a fraction of a second, on the GUI thread.
        const PreviewList names = PreviewNames(m_model.files(), rules, m_folder);
        m_model.setPreview(names);
        m_previewing = false;
        emit stateChanged();
        then(names);
        return;
    }
    // Tags are read beside the window, in parallel, with their progress shown; the inputs and the
    // commands wait, and the read can be stopped. Files read before, and unchanged since, are not
    // read again.
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    m_tagRead = stop;
    const FileList files = m_model.files();
    emit tagReadStarted(CheckedRows(files).size());
    emit stateChanged();
    m_runner->readNames(
        [files, rules, folder = m_folder, tags = m_tags, stop](const BatchRunner::NamesProgress &progress) {
            return PreviewNames(files, rules, folder, PreviewWork{tags.get(), progress, stop.get()});
        },
        [this, stop](qsizetype done, qsizetype total) {
            if (m_tagRead == stop)
                emit tagReadProgress(done, total);
        },
        [this, stop, then = std::move(then)](const std::optional<PreviewList> &names) {
            m_tagRead.reset();
            m_previewing = false;
            emit tagReadEnded();
            emit stateChanged();
            // Stopped: nothing is shown, and a Convert it was for does not start.
            if (!names || stop->load())
                return;
            m_model.setPreview(*names);
            then(*names);
        });
}

void FolderController::convert(const QString &filter, std::function<RuleSettings()> rules)
{
    if (!isIdle())
        return;
    // A batch cut short in this folder is dealt with before a new one starts. The journal is
    // looked at beside the window; a change of folder meanwhile overtakes the look, and the
    // Convert with it.
    lookAtFolder(std::nullopt, [this, filter, rules = std::move(rules)](const FolderLook &look) {
        if (offerRecovery(look.state.unfinished, filter))
            convertChecked(filter, rules());
    });
}

void FolderController::convertChecked(const QString &filter, const RuleSettings &rules)
{
    // Preview first: the names used are exactly those shown, from the check marks as they stand.
    showPreview(rules, [this, filter](const PreviewList &preview) { convertPreview(filter, preview); });
}

void FolderController::convertPreview(const QString &filter, const PreviewList &preview)
{
    const FileList files = m_model.files();
    const QString folder = m_folder;
    // The plan, the renames and the listing afterwards run beside the window, from one read of the
    // folder. The plan is made afresh rather than taken from the preview's check: the folder may
    // have changed since, and running a plan only notices a change file by file (a name taken
    // meanwhile fails, a name freed meanwhile stays refused). The look convert made found no batch
    // cut short in the folder.
    startBatch(
        [folder, files, preview, filter, store = m_journals](const RenameProgress &progress, FolderLook &after) {
            FolderJob job(folder);
            const BatchResult result = job.convert(
                std::nullopt, [&](FolderJob &planner) { return planner.plan(files, preview); }, store, progress);
            after.listing = job.relistAfter(result, filter);
            return result;
        },
        BatchKind::Convert, preview.size(), filter);
}

void FolderController::undo(const QString &filter)
{
    if (!isIdle())
        return;
    const QString folder = m_folder;
    lookAtFolder(std::nullopt, [this, folder, filter](const FolderLook &look) {
        if (!offerRecovery(look.state.unfinished, filter))
            return;
        m_hasUndo = look.state.hasUndo;
        if (!m_hasUndo) {
            inform(text(Text::UndoTitle), text(Text::UndoNothing));
            emit stateChanged();
            return;
        }
        startBatch([folder, store = m_journals](const RenameProgress &progress,
                                                FolderLook &) { return UndoLastBatch(folder, store, progress); },
                   BatchKind::Undo, 0, filter);
    });
}

bool FolderController::offerRecovery(const std::optional<UnfinishedBatch> &unfinished, const QString &filter)
{
    if (!unfinished)
        return true;
    const QString folder = m_folder;
    if (unfinished->running) {
        // Not cut short: another window or velmora-cli is running it now.
        inform(text(Text::RecoverTitle),
               text(Text::RecoverBusyText).arg(shownPath(folder)).arg(unfinished->done).arg(unfinished->total));
        return false;
    }
    if (unfinished->damaged) {
        // Nothing can be done with the folder's batches until a person has looked: say where.
        QStringList temporaries;
        for (const QString &name : unfinished->temporaries)
            temporaries.append(ShownName::forWindow(name));
        inform(text(Text::RecoverTitle), BatchErrorText(m_language, shownFailure(unfinished->failure)), temporaries);
        return false;
    }
    // How far it got is not shown: the journal records progress cheaply, and after a crash its
    // count can lag behind what is on disk.
    const QString message = text(unfinished->isUndo ? Text::RecoverUndoText : Text::RecoverText)
                                .arg(shownPath(folder))
                                .arg(unfinished->total);
    Q_ASSERT(m_dialogs);
    const int choice =
        m_dialogs->choose(m_dialogParent, text(Text::RecoverTitle), message,
                          {text(Text::RecoverFinish), text(Text::RecoverRollback), text(Text::RecoverLater)});
    if (choice != 0 && choice != 1)
        return false; // later: the journal stays, and the offer comes back
    const RecoverMode mode = choice == 0 ? RecoverMode::Finish : RecoverMode::Rollback;
    startBatch([folder, store = m_journals, mode](const RenameProgress &progress,
                                                  FolderLook &) { return Recover(folder, store, mode, progress); },
               unfinished->isUndo ? BatchKind::Undo : BatchKind::Recover, unfinished->total, filter);
    return false;
}

void FolderController::startBatch(BatchWork work, BatchKind kind, qsizetype total, const QString &filter)
{
    m_batchKind = kind;
    // Once the batch has run, the folder is listed and its journal looked at on the same thread:
    // the window shows the outcome at once, without reading the folder itself.
    const auto after = std::make_shared<FolderLook>();
    m_afterBatch = after;
    m_runner->startBatch(
        [work = std::move(work), after, folder = m_folder, filter, store = m_journals](const RenameProgress &progress) {
            BatchResult result = work(progress, *after);
            if (!after->listing)
                after->listing = FolderJob(folder, false).list(filter);
            after->state = BatchStateOf(folder, store);
            return result;
        },
        total);
    emit stateChanged();
    emit batchStarted(total);
}

void FolderController::finishBatch(const BatchResult &result)
{
    emit stateChanged();
    emit batchEnded(result);
    // The preview's rows pair with the batch's items: mark those that were not renamed.
    if (m_batchKind == BatchKind::Convert && result.ok)
        m_model.setItems(result.items);
    // The folder as the batch left it: a Convert lists it from the read it planned with, the
    // others read it again, beside the window.
    if (const std::shared_ptr<FolderLook> after = std::exchange(m_afterBatch, nullptr)) {
        if (after->listing)
            showListing(*after->listing);
        m_hasUndo = after->state.hasUndo;
    }
    emit stateChanged();
    reportBatch(result, m_batchKind == BatchKind::Undo);
    emit batchFinished();
}

void FolderController::reportBatch(const BatchResult &result, bool isUndo)
{
    const QString title = text(isUndo ? Text::UndoTitle : Text::SummaryTitle);
    if (!result.ok) {
        // Once the batch has its journal, files may have moved: the error is not "nothing was renamed".
        const Text wrapper = result.journaled ? Text::BatchNotEnded : Text::BatchNotStarted;
        inform(title, text(wrapper).arg(BatchErrorText(m_language, shownFailure(result.failure))));
        return;
    }
    qsizetype renamed = 0;
    QStringList lines;
    for (const RenameItem &item : result.items) {
        switch (item.status) {
        case RenameStatus::Renamed:
            ++renamed;
            break;
        case RenameStatus::Refused:
        case RenameStatus::Failed:
            lines.append(text(Text::SummaryLine)
                             .arg(ShownName::forWindow(item.fromName()), ShownName::forWindow(item.toName()),
                                  reasonText(item.reason, item.detail)));
            break;
        case RenameStatus::Rename:
            // Planned but never reached: say so rather than count it as done.
            lines.append(text(Text::SummaryLine)
                             .arg(ShownName::forWindow(item.fromName()), ShownName::forWindow(item.toName()),
                                  text(Text::ReasonUnknown)));
            break;
        case RenameStatus::Unchanged:
            break;
        }
    }
    if (lines.isEmpty())
        return;
    const QString summary = text(isUndo ? Text::UndoText : Text::SummaryText).arg(renamed).arg(renamed + lines.size());
    inform(title, summary, lines);
}

void FolderController::inform(const QString &title, const QString &text, const QStringList &details)
{
    Q_ASSERT(m_dialogs);
    m_dialogs->inform(m_dialogParent, title, text, details);
}

QString FolderController::reasonText(RenameReason reason, const ReasonDetail &detail) const
{
    return ReasonText(m_language, reason, shownDetail(reason, detail));
}

QString FolderController::text(Text key) const
{
    return Tr(m_language, key);
}
