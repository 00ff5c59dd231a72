// SPDX-License-Identifier: GPL-3.0-or-later
// FrmMain's commands that rename, and how a running batch shows: a progress bar over the foot of
// Names, and a window that closes only once the batch has ended. A preview's read of the files'
// tags shows on the same bar.

#include "window/FolderController.h"
#include "window/FrmMain.h"
#include "window/RulesPanel.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

void FrmMain::cmdConvertFiles_Click()
{
    RenameSelected();
}

void FrmMain::RenameSelected()
{
    if (!rulesCanRun())
        return;
    // The rules are read once a batch cut short in the folder has been dealt with, as the preview
    // then shows them.
    m_controller->convert(Filter->text(), [this] { return ruleSettings(); });
}

void FrmMain::cmdUndo_Click()
{
    m_controller->undo(Filter->text());
}

void FrmMain::showBatchStart(qsizetype total)
{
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

void FrmMain::showBatchEnd(const BatchResult &result)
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
}

void FrmMain::batchDone()
{
    emit batchFinished();
    if (m_closeRequested)
        close();
}

void FrmMain::showTagReadStart(qsizetype total)
{
    if (!m_tagReadShown) {
        m_tagReadShown = new QTimer(this);
        m_tagReadShown->setSingleShot(true);
        m_tagReadShown->setInterval(tagReadShownMs);
        connect(m_tagReadShown, &QTimer::timeout, this, [this] {
            prgBatch->show();
            prgBatch->raise();
        });
    }
    if (m_safeShown)
        m_safeShown->stop();
    prgBatch->hide();
    prgBatch->setFormat(text(Text::ReadingTags));
    prgBatch->setRange(0, static_cast<int>(std::max<qsizetype>(total, 1)));
    prgBatch->setValue(0);
    m_tagReadShown->start();
}

void FrmMain::showTagReadProgress(qsizetype done, qsizetype total)
{
    prgBatch->setMaximum(static_cast<int>(std::max<qsizetype>(total, 1)));
    prgBatch->setValue(static_cast<int>(std::min(done, std::max<qsizetype>(total, 1))));
}

void FrmMain::showTagReadEnd()
{
    m_tagReadShown->stop();
    prgBatch->hide();
}
