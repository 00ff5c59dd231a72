// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/BatchRunner.h"

#include "files/FolderJob.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// How often a batch's progress reaches the window: enough for the bar to move smoothly, while a
// batch of 100,000 files does not flood the event queue.
constexpr qint64 progressIntervalMs = 100;

} // namespace

BatchRunner::BatchRunner(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(4);
}

BatchRunner::~BatchRunner()
{
    m_pool.waitForDone();
}

void BatchRunner::checkPlan(const QString &folder, const FileList &files, const PreviewList &preview)
{
    Check check{folder, files, preview, m_generation};
    if (m_checkRunning) {
        m_waitingCheck = std::move(check);
        return;
    }
    runCheck(std::move(check));
}

void BatchRunner::dropChecks()
{
    ++m_generation;
}

void BatchRunner::runCheck(Check check)
{
    m_checkRunning = true;
    const quint64 generation = check.generation;
    QtConcurrent::run(&m_pool, [check = std::move(check)] {
        return FolderJob(check.folder).plan(check.files, check.preview);
    }).then(onGuiThread<RenamePlan>([this, generation](const RenamePlan &plan) {
        m_checkRunning = false;
        if (m_waitingCheck) {
            Check next = std::move(*m_waitingCheck);
            m_waitingCheck.reset();
            runCheck(std::move(next));
            return;
        }
        if (generation == m_generation && !m_batchRunning)
            emit planChecked(plan);
    }));
}

void BatchRunner::lookAt(const QString &folder, const std::optional<QString> &filter, const JournalStore &store,
                         LookDone done)
{
    const quint64 generation = ++m_lookGeneration;
    m_looking = true;
    QtConcurrent::run(&m_pool, [this, generation, folder, filter, store] {
        FolderLook look;
        if (filter && generation == m_lookGeneration)
            look.listing = FolderJob(folder, false).list(*filter);
        if (generation == m_lookGeneration)
            look.state = BatchStateOf(folder, store);
        return look;
    }).then(onGuiThread<FolderLook>([this, generation, done = std::move(done)](const FolderLook &look) {
        if (generation != m_lookGeneration)
            return;
        m_looking = false;
        done(look);
    }));
}

void BatchRunner::startBatch(Work work, qsizetype total)
{
    m_batchRunning = true;
    QtConcurrent::run(&m_pool, [this, work = std::move(work), total] {
        QElapsedTimer sinceShown;
        sinceShown.start();
        qsizetype shownTotal = total;
        BatchStage shownStage = BatchStage::Moving;
        return work([this, &sinceShown, &shownTotal, &shownStage](qsizetype done, qsizetype all, BatchStage stage) {
            // A new total or stage shows at once; otherwise a few times a second.
            if (all == shownTotal && stage == shownStage && sinceShown.elapsed() < progressIntervalMs)
                return;
            shownTotal = all;
            shownStage = stage;
            sinceShown.restart();
            emit batchProgress(done, all, stage);
        });
    }).then(onGuiThread<BatchResult>([this](const BatchResult &result) {
        m_batchRunning = false;
        emit batchFinished(result);
    }));
}

void BatchRunner::readNames(NamesWork work, NamesProgress progress, NamesDone done)
{
    QtConcurrent::run(&m_pool, [this, work = std::move(work), progress = std::move(progress)] {
        // The work says how far it got every few hundred files, from the threads that read them;
        // each report is passed on to the GUI thread, where they arrive in order and before `done`.
        return work([this, progress](qsizetype doneCount, qsizetype total) {
            QMetaObject::invokeMethod(
                this, [progress, doneCount, total] { progress(doneCount, total); }, Qt::QueuedConnection);
        });
    }).then(onGuiThread<std::optional<PreviewList>>(std::move(done)));
}
