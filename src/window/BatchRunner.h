// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/ListFiles.h"
#include "files/rename/BatchRename.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <optional>

// One look at a folder: its listing, when one was asked for, and what its journal says.
struct FolderLook
{
    std::optional<FolderListing> listing;
    FolderBatchState state;
};

// Runs the window's work on the folder beside the GUI thread and brings the results back on it:
// the listing and the journal's state (lookAt), the check of a preview's plan, and a rename batch
// (a Convert, an undo, a recovery). A folder of 100,000 files on a slow drive, or its journal,
// never holds up the window.
class BatchRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchRunner)

public:
    using Work = std::function<BatchResult(const RenameProgress &)>;

    explicit BatchRunner(QObject *parent = nullptr);
    // A batch cannot be cut short safely, and a check must end before its thread goes: waits for
    // both.
    ~BatchRunner() override;

    // Plans a preview as Convert would, to show which rows would be refused. One check runs at a
    // time; one asked for meanwhile waits for it, and only the newest waiting check is run.
    // planChecked follows only for a check not overtaken by a later one, nor by a new preview
    // (dropChecks), and only while no batch runs.
    void checkPlan(const QString &folder, const FileList &files, const PreviewList &preview);
    // A new preview is on screen: the checks asked for so far no longer count.
    void dropChecks();

    // Lists the folder (when a filter is given; an empty one stands for the default) and looks at
    // its journal. Only the newest look counts: `done` runs on the GUI thread for it alone, and
    // for a look overtaken by a later one nothing follows.
    using LookDone = std::function<void(const FolderLook &)>;
    void lookAt(const QString &folder, const std::optional<QString> &filter, const JournalStore &store, LookDone done);
    bool isLooking() const { return m_looking; }

    // Runs one batch; `total` is the first guess of its size, until the batch reports its own.
    // Nothing else is started while one runs: the caller checks isBatchRunning first.
    void startBatch(Work work, qsizetype total);
    bool isBatchRunning() const { return m_batchRunning; }

    // Makes a preview whose rules look inside the files (their tags), which on a big folder takes
    // seconds. `work` is given a way to say how far it got, which reaches `progress` on the GUI
    // thread; `done` runs there with the names, or with none when the work was stopped.
    using NamesProgress = std::function<void(qsizetype done, qsizetype total)>;
    using NamesWork = std::function<std::optional<PreviewList>(const NamesProgress &)>;
    using NamesDone = std::function<void(const std::optional<PreviewList> &)>;
    void readNames(NamesWork work, NamesProgress progress, NamesDone done);

signals:
    void planChecked(const RenamePlan &plan);
    // The batch's progress, a few times a second at most; a new stage shows at once.
    void batchProgress(qsizetype done, qsizetype total, BatchStage stage);
    void batchFinished(const BatchResult &result);

private:
    struct Check
    {
        QString folder;
        FileList files;
        PreviewList preview;
        quint64 generation = 0; // the preview the check belongs to
    };
    void runCheck(Check check);

    // A task's continuation, run on the GUI thread through its event loop: never straight inside the
    // call that started the task, as would happen to a task that ends before its continuation is
    // attached.
    template <typename T, typename F> auto onGuiThread(F onGui)
    {
        return [this, onGui = std::move(onGui)](T result) {
            QMetaObject::invokeMethod(
                this, [onGui, result = std::move(result)]() mutable { onGui(result); }, Qt::QueuedConnection);
        };
    }

    QThreadPool m_pool; // a check, a batch, the looks and a preview that reads the files
    quint64 m_generation = 0;
    // Read on the pool too: a look overtaken before it has read the folder or the journal skips it.
    std::atomic<quint64> m_lookGeneration = 0;
    bool m_looking = false;
    bool m_checkRunning = false;
    std::optional<Check> m_waitingCheck;
    bool m_batchRunning = false;
};
