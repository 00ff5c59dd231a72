// SPDX-License-Identifier: GPL-3.0-or-later
// Convert, undo and the recovery of a batch cut short. Batches run beside the window (BatchRunner)
// so it stays responsive and shows progress; while one runs, nothing can start another.

#include "window/BatchRunner.h"
#include "window/Dialogs.h"
#include "window/FolderModel.h"
#include "window/FolderTree.h"
#include "window/FrmMain.h"

#include "files/FolderJob.h"
#include "files/ShownName.h"
#include "lang/BatchErrorText.h"
#include "lang/ReasonText.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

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

void FrmMain::cmdConvertFiles_Click()
{
    RenameSelected();
}

void FrmMain::RenameSelected()
{
    if (isBatchRunning() || isLooking())
        return;
    // A batch cut short in this folder is dealt with before a new one starts. The journal is
    // looked at beside the window; a change of folder meanwhile overtakes the look, and the
    // Convert with it.
    lookAtFolder(std::nullopt, [this](const FolderLook &look) {
        if (offerRecovery(look.state.unfinished))
            convertChecked();
    });
}

void FrmMain::convertChecked()
{
    // Preview first: the names used are exactly those shown, from the check marks as they stand.
    const PreviewList preview = showPreview();
    const FileList files = m_folderModel->files();
    const QString folder = Dir1->path();
    const QString filter = Filter->text();
    const JournalStore store = m_journals;
    // The plan, the renames and the listing afterwards run beside the window, from one read of the
    // folder. The plan is made afresh rather than taken from the preview's check: the folder may
    // have changed since, and running a plan only notices a change file by file (a name taken
    // meanwhile fails, a name freed meanwhile stays refused). The look RenameSelected made found no
    // batch cut short in the folder.
    startBatch(
        [folder, files, preview, filter, store](const RenameProgress &progress, FolderLook &after) {
            FolderJob job(folder);
            const BatchResult result = job.convert(
                std::nullopt, [&](FolderJob &planner) { return planner.plan(files, preview); }, store, progress);
            after.listing = job.relistAfter(result, filter);
            return result;
        },
        BatchKind::Convert, preview.size());
}

void FrmMain::cmdUndo_Click()
{
    if (isBatchRunning() || isLooking())
        return;
    const QString folder = Dir1->path();
    lookAtFolder(std::nullopt, [this, folder](const FolderLook &look) {
        if (!offerRecovery(look.state.unfinished))
            return;
        m_hasUndo = look.state.hasUndo;
        if (!m_hasUndo) {
            m_dialogs->inform(this, text(Text::UndoTitle), text(Text::UndoNothing), {});
            updateCommands();
            return;
        }
        const JournalStore store = m_journals;
        startBatch([folder, store](const RenameProgress &progress,
                                   FolderLook &) { return UndoLastBatch(folder, store, progress); },
                   BatchKind::Undo, 0);
    });
}

bool FrmMain::offerRecovery(const std::optional<UnfinishedBatch> &unfinished)
{
    const QString folder = Dir1->path();
    if (!unfinished)
        return true;
    if (unfinished->running) {
        // Not cut short: another window or velmora-cli is running it now.
        m_dialogs->inform(
            this, text(Text::RecoverTitle),
            text(Text::RecoverBusyText).arg(shownPath(folder)).arg(unfinished->done).arg(unfinished->total), {});
        return false;
    }
    if (unfinished->damaged) {
        // Nothing can be done with the folder's batches until a person has looked: say where.
        QStringList temporaries;
        for (const QString &name : unfinished->temporaries)
            temporaries.append(ShownName::forWindow(name));
        m_dialogs->inform(this, text(Text::RecoverTitle), BatchErrorText(m_language, shownFailure(unfinished->failure)),
                          temporaries);
        return false;
    }
    // How far it got is not shown: the journal records progress cheaply, and after a crash its
    // count can lag behind what is on disk.
    const QString message = text(unfinished->isUndo ? Text::RecoverUndoText : Text::RecoverText)
                                .arg(shownPath(folder))
                                .arg(unfinished->total);
    const int choice =
        m_dialogs->choose(this, text(Text::RecoverTitle), message,
                          {text(Text::RecoverFinish), text(Text::RecoverRollback), text(Text::RecoverLater)});
    if (choice != 0 && choice != 1)
        return false; // later: the journal stays, and the offer comes back
    const RecoverMode mode = choice == 0 ? RecoverMode::Finish : RecoverMode::Rollback;
    const JournalStore store = m_journals;
    startBatch([folder, store, mode](const RenameProgress &progress,
                                     FolderLook &) { return Recover(folder, store, mode, progress); },
               unfinished->isUndo ? BatchKind::Undo : BatchKind::Recover, unfinished->total);
    return false;
}

bool FrmMain::isBatchRunning() const
{
    return m_runner->isBatchRunning();
}

void FrmMain::startBatch(BatchWork work, BatchKind kind, qsizetype total)
{
    m_batchKind = kind;
    // Once the batch has run, the folder is listed and its journal looked at on the same thread:
    // the window shows the outcome at once, without reading the folder itself.
    const auto after = std::make_shared<FolderLook>();
    m_afterBatch = after;
    const QString folder = Dir1->path();
    const QString filter = Filter->text();
    const JournalStore store = m_journals;
    m_runner->startBatch(
        [work = std::move(work), after, folder, filter, store](const RenameProgress &progress) {
            BatchResult result = work(progress, *after);
            if (!after->listing)
                after->listing = FolderJob(folder, false).list(filter);
            after->state = BatchStateOf(folder, store);
            return result;
        },
        total);
    SetInputsEnabled(false);
    updateCommands();
    setBusy(true);
    if (m_safeShown)
        m_safeShown->stop();
    prgBatch->setFormat(text(m_closeRequested ? Text::ClosingAfterBatch : Text::Progress));
    prgBatch->setRange(0, static_cast<int>(std::max<qsizetype>(total, 1)));
    prgBatch->setValue(0);
    prgBatch->show();
    prgBatch->raise();
}

void FrmMain::showProgress(qsizetype done, qsizetype total, BatchStage stage)
{
    prgBatch->setMaximum(static_cast<int>(std::max<qsizetype>(total, 1)));
    prgBatch->setValue(static_cast<int>(std::min(done, std::max<qsizetype>(total, 1))));
    // Every file has its new name, but on a slow stick the system may take seconds to put the
    // names on the disk: the bar says what the wait is for.
    if (stage == BatchStage::Syncing)
        prgBatch->setFormat(text(Text::ProgressSyncing));
}

void FrmMain::finishBatch(const BatchResult &result)
{
    if (result.durable && !m_closeRequested) {
        // Said for a few seconds where the progress was: from now on the drive may be removed.
        if (!m_safeShown) {
            m_safeShown = new QTimer(this);
            m_safeShown->setSingleShot(true);
            m_safeShown->setInterval(safeShownMs);
            connect(m_safeShown, &QTimer::timeout, prgBatch, &QWidget::hide);
        }
        prgBatch->setFormat(text(Text::ProgressSafe));
        prgBatch->setValue(prgBatch->maximum());
        m_safeShown->start();
    } else {
        prgBatch->hide();
    }
    SetInputsEnabled(true);
    setBusy(false);

    // The preview's rows pair with the batch's items: mark those that were not renamed.
    if (m_batchKind == BatchKind::Convert && result.ok)
        m_folderModel->setItems(result.items);
    // The folder as the batch left it: a Convert lists it from the read it planned with, the
    // others read it again, beside the window.
    if (const std::shared_ptr<FolderLook> after = std::exchange(m_afterBatch, nullptr)) {
        if (after->listing)
            showListing(*after->listing);
        m_hasUndo = after->state.hasUndo;
    }
    updateCommands();
    reportBatch(result, m_batchKind == BatchKind::Undo);
    emit batchFinished();
    if (m_closeRequested)
        close();
}

void FrmMain::reportBatch(const BatchResult &result, bool isUndo)
{
    const QString title = text(isUndo ? Text::UndoTitle : Text::SummaryTitle);
    if (!result.ok) {
        // Once the batch has its journal, files may have moved: the error is not "nothing was renamed".
        const Text wrapper = result.journaled ? Text::BatchNotEnded : Text::BatchNotStarted;
        m_dialogs->inform(this, title, text(wrapper).arg(BatchErrorText(m_language, shownFailure(result.failure))), {});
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
    m_dialogs->inform(this, title, summary, lines);
}

void FrmMain::updateCommands()
{
    // The commands on the list wait for a batch to end and for the folder's listing to arrive.
    const bool idle = !isBatchRunning() && !isLooking();
    for (QWidget *button : std::initializer_list<QWidget *>{cmdConvert, cmdConvertFiles, cmdSelectie})
        button->setEnabled(idle);
    cmdUndo->setEnabled(idle && m_hasUndo);
}

QString FrmMain::reasonText(RenameReason reason, const ReasonDetail &detail) const
{
    return ReasonText(m_language, reason, shownDetail(reason, detail));
}
