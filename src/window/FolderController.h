// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ListFiles.h"
#include "files/PreviewNames.h"
#include "files/rename/BatchRename.h"
#include "lang/Texts.h"
#include "rules/RuleSettings.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BatchRunner;
class Dialogs;
class FolderModel;
class QWidget;
class TagCache;
struct FolderLook;

// The work on the folder the window shows, without its widgets: listing it and looking at its
// journal beside the window, the preview and its check, Convert, undo, and the offer to recover a
// batch cut short. It asks and tells the user through Dialogs, and says through its signals what
// the window should show: whether it is busy, which inputs and commands are open, and a running
// batch's progress.
class FolderController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderController)

public:
    // `journals` is where rename batches are journaled; `model` is the folder's list the window shows.
    FolderController(JournalStore journals, FolderModel &model, QObject *parent = nullptr);
    // Waits for a batch in flight, and for a check, to end.
    ~FolderController() override;

    // Where questions go; `parent` is the window the dialogs belong to (none in a test).
    void setDialogs(Dialogs &dialogs, QWidget *parent);
    // The language of the messages and of a refused row's mark.
    void setLanguage(Language language);

    // The folder the window shows. Changing it starts no listing: relist does.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // Lists the folder with `filter` and looks at its journal, beside the window. With
    // Offer::Recovery, a batch cut short there is offered for recovery once the list is shown.
    enum class Offer { Recovery, Nothing };
    void relist(const QString &filter, Offer offer);

    // Puts the new names of the checked files, by `rules`, in the list, and has a plan checked
    // beside the window to mark the rows Convert would refuse (previewChecked). Rules that look
    // inside the files have them read beside the window (tagReadStarted ... tagReadEnded), each
    // file once in a session unless it changes.
    void preview(const RuleSettings &rules);
    // Stops the reading of the files' tags for a preview or a Convert: neither then happens.
    void cancelTagRead();
    bool isReadingTags() const { return m_tagRead != nullptr; }

    // Renames the checked files to the names `rules` gives them. A batch cut short in the folder is
    // offered for recovery first; the rules are asked for once that is settled, and the names shown
    // as a preview are exactly those used. `filter` lists the folder afterwards.
    void convert(const QString &filter, std::function<RuleSettings()> rules);
    // Undoes the folder's last batch, after the same offer.
    void undo(const QString &filter);

    bool isLooking() const;
    bool isBatchRunning() const;
    // Whether the window is waiting: for a listing, a look at the journal, a preview or a batch.
    bool isBusy() const;
    // Whether the folder, the filter, the list and the rules may change: not while a batch runs.
    bool inputsEnabled() const;
    // Whether the commands on the list may run: they wait for a batch, for the listing and for a
    // preview that reads the files.
    bool isIdle() const { return !isBatchRunning() && !isLooking() && !m_previewing; }
    // Whether the folder's journal, at the last look, had a batch to undo.
    bool canUndo() const { return isIdle() && m_hasUndo; }

    // A refused row's reason as the window words it, names shown as the window shows them.
    QString reasonText(RenameReason reason, const ReasonDetail &detail) const;

signals:
    // Busy, inputsEnabled, isIdle or canUndo may have changed.
    void stateChanged();
    // A listing arrived; the filter it was made with, as the filter field should show it.
    void filterListed(const QString &filterText);
    // The folder has been listed and its journal looked at; a batch cut short there, if any, has
    // been offered.
    void folderListed();
    // The rows of the last preview that would be refused are marked.
    void previewChecked();
    // A batch (a Convert, an undo or a recovery) starts, with a first guess of its size.
    void batchStarted(qsizetype total);
    void batchProgress(qsizetype done, qsizetype total, BatchStage stage);
    // The batch has ended, before its outcome is shown in the list and told.
    void batchEnded(const BatchResult &result);
    // The batch's outcome is in the list and has been told.
    void batchFinished();
    // The files' tags are being read for a preview: how many files, how far it got, and its end
    // (done or stopped).
    void tagReadStarted(qsizetype total);
    void tagReadProgress(qsizetype done, qsizetype total);
    void tagReadEnded();

private:
    enum class BatchKind { Convert, Undo, Recover };
    // A batch's work; it may leave in `after` the listing it made of the folder as it left it.
    using BatchWork = std::function<BatchResult(const RenameProgress &, FolderLook &after)>;

    void lookAtFolder(const std::optional<QString> &filter, std::function<void(const FolderLook &)> done);
    void showListing(const FolderListing &listing);
    // Shows the new names by `rules` in the list, then runs `then` with them: at once, or once the
    // files' tags are read beside the window (never, when that is stopped).
    void showPreview(const RuleSettings &rules, std::function<void(const PreviewList &)> then);
    void convertChecked(const QString &filter, const RuleSettings &rules);
    void convertPreview(const QString &filter, const PreviewList &preview);
    bool offerRecovery(const std::optional<UnfinishedBatch> &unfinished, const QString &filter);
    void startBatch(BatchWork work, BatchKind kind, qsizetype total, const QString &filter);
    void finishBatch(const BatchResult &result);
    void reportBatch(const BatchResult &result, bool isUndo);
    void inform(const QString &title, const QString &text, const QStringList &details = {});
    QString text(Text key) const;

    JournalStore m_journals;
    FolderModel &m_model;
    Dialogs *m_dialogs = nullptr;
    QWidget *m_dialogParent = nullptr;
    Language m_language = Language::Nl; // the design-time texts are Dutch
    QString m_folder;
    bool m_previewing = false;
    bool m_hasUndo = false;                     // as the folder's journal said at the last look
    BatchKind m_batchKind = BatchKind::Convert; // of the running batch, or the last one
    // The check of a preview and the batches run beside the window.
    std::unique_ptr<BatchRunner> m_runner;
    // What a running batch leaves of the folder once it has run: the listing, and the journal.
    std::shared_ptr<FolderLook> m_afterBatch;
    // The tags read in this folder, kept while the window shows it.
    std::shared_ptr<TagCache> m_tags;
    // Set to stop the running read of the files' tags; none while none runs.
    std::shared_ptr<std::atomic<bool>> m_tagRead;
};
