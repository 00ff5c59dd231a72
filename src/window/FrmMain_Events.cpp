// SPDX-License-Identifier: GPL-3.0-or-later
// FrmMain's event handlers: startup, the folder and filter, Preview, the menus, resizing, closing.

#include "window/AboutPanel.h"
#include "window/Dialogs.h"
#include "window/DriveBox.h"
#include "window/FolderController.h"
#include "window/FolderModel.h"
#include "window/FolderTree.h"
#include "window/FrmMain.h"
#include "window/FrmMenu.h"
#include "window/Places.h"
#include "window/ResizeLayout.h"
#include "window/RulesPanel.h"
#include "window/Twips.h"

#include "files/FileName.h"
#include "files/PreviewNames.h"
#include "files/ShownName.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

void FrmMain::Form_Load(const QString &commandLine)
{
    // The folder tree's own change would list the folder once more before the language is set;
    // the listing at the end of startup is the one that counts.
    m_loading = true;
    if (!commandLine.isEmpty())
        Dir1->setPath(commandLine); // a folder that cannot be opened is ignored
    m_loading = false;
    Drive->showDriveOf(Dir1->path());

    QString code = m_storedLanguage.read();
    if (code.isEmpty())
        code = QStringLiteral("en");
    Taal(code);

    m_controller->setFolder(Dir1->path());
    m_controller->relist(Filter->text(), FolderController::Offer::Recovery);
}

void FrmMain::Drive_Change()
{
    // A drive that cannot be read leaves the folder and the list where they were.
    Dir1->setPath(Drive->drive());
}

void FrmMain::Dir1_Change()
{
    Drive->showDriveOf(Dir1->path());
    if (m_loading)
        return;
    m_controller->setFolder(Dir1->path());
    m_controller->relist(Filter->text(), FolderController::Offer::Recovery);
}

void FrmMain::Filter_KeyPress(int KeyAscii)
{
    if (KeyAscii == 13 && m_controller->isIdle())
        m_controller->relist(Filter->text(), FolderController::Offer::Nothing);
}

void FrmMain::cmdConvert_Click()
{
    if (!rulesCanRun())
        return;
    m_controller->preview(ruleSettings());
}

void FrmMain::cmdSelectie_Click()
{
    frmMenu()->MenuSelectie->popup(QCursor::pos());
}

void FrmMain::List_MouseUp(Qt::MouseButton Button)
{
    if (Button == Qt::RightButton)
        frmMenu()->MenuSelectie->popup(QCursor::pos());
}

void FrmMain::mnuSelectie_Click(int Index)
{
    // The whole list changes in one step, so no other event can run in the middle of it.
    if (!m_controller->isIdle())
        return;
    m_folderModel->applySelection(Index);
}

void FrmMain::cmdTaal_Click()
{
    frmMenu()->MenuTaal->popup(QCursor::pos());
}

void FrmMain::mnuTaal_Click(int Index)
{
    if (Index == 0)
        Taal(QStringLiteral("en"));
    else if (Index == 1)
        Taal(QStringLiteral("nl"));
}

void FrmMain::cmdClose_Click()
{
    close();
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload(*event);
}

void FrmMain::Form_QueryUnload(QCloseEvent &event)
{
    if (isBatchRunning()) {
        // Renames in flight cannot be stopped half-way without leaving work for recovery: the
        // window closes as soon as the batch ends, and says so meanwhile.
        m_closeRequested = true;
        prgBatch->setFormat(text(Text::ClosingAfterBatch));
        cmdClose->setEnabled(false);
        event.ignore();
        return;
    }
    // The program's one window closes, and the program ends with it.
    event.accept();
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List->viewport() && event->type() == QEvent::MouseButtonRelease)
        List_MouseUp(static_cast<QMouseEvent *>(event)->button());
    if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) &&
        dragEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void FrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!dragEvent(event))
        QWidget::dragEnterEvent(event);
}

void FrmMain::dragMoveEvent(QDragMoveEvent *event)
{
    if (!dragEvent(event))
        QWidget::dragMoveEvent(event);
}

void FrmMain::dropEvent(QDropEvent *event)
{
    if (!dragEvent(event))
        QWidget::dropEvent(event);
}

QString FrmMain::droppedFolder(const QMimeData *mime) const
{
    // The first dropped item on this computer counts: a folder, or the folder of a file.
    if (!mime || !mime->hasUrls())
        return {};
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            return info.absoluteFilePath();
        if (info.exists())
            return info.absolutePath();
    }
    return {};
}

bool FrmMain::dragEvent(QEvent *event)
{
    // Takes a drag that carries a folder (or a file) the tree could open; anything else is left
    // to the widget it is over. While the tree is disabled (a batch runs) nothing is opened.
    auto *drop = static_cast<QDropEvent *>(event);
    const QString folder = droppedFolder(drop->mimeData());
    if (folder.isEmpty())
        return false;
    if (!Dir1->isEnabled()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        // As a double click in the tree: the change of folder lists it. That happens once the
        // drop is over, so the program the item came from is not held up by the listing or by a
        // question about an unfinished rename. A folder that cannot be opened changes nothing.
        // A batch that started meanwhile (a Convert waiting for its look at the journal) keeps
        // the folder it runs on.
        QMetaObject::invokeMethod(
            this,
            [this, folder] {
                if (Dir1->isEnabled())
                    Dir1->open(folder);
            },
            Qt::QueuedConnection);
    }
    return true;
}

void FrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmMain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Restoring from minimised lays the window out again.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        Form_Resize();
    // A new palette (a dark theme, say) gets colours that read well on it.
    if (event->type() == QEvent::PaletteChange)
        applyPaletteColours();
}

void FrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateMinimumSize();
    Form_Resize();
}

void FrmMain::updateMinimumSize()
{
    // The minimum is an outer size; the widget's own minimum counts without the frame.
    const QSize frame = frameGeometry().size() - size();
    setMinimumSize(Twips::toPixels(ResizeLayout::MinimumWidth) - frame.width(),
                   Twips::toPixels(ResizeLayout::MinimumHeight + moreRulesHeight()) - frame.height());
}

std::array<QPushButton *, ResizeLayout::ButtonCount> FrmMain::buttonColumn() const
{
    return {cmdConvert, cmdConvertFiles, cmdSelectie, cmdTaal, cmdClose};
}

void FrmMain::Form_Resize()
{
    if (isMinimized() || m_inResize)
        return;
    m_inResize = true;
    const QSize frame = frameGeometry().size() - size();
    QSize outer = frameGeometry().size();
    const int minWidth = Twips::toPixels(ResizeLayout::MinimumWidth);
    const int minHeight = Twips::toPixels(ResizeLayout::MinimumHeight + moreRulesHeight());
    if (outer.width() < minWidth || outer.height() < minHeight) {
        resize(std::max(outer.width(), minWidth) - frame.width(), std::max(outer.height(), minHeight) - frame.height());
        outer = frameGeometry().size();
    }

    ResizeLayout::Input input;
    input.width = Twips::fromPixels(outer.width());
    input.height = Twips::fromPixels(outer.height());
    input.filterHeight = Twips::fromPixels(Filter->height());
    const auto buttons = buttonColumn();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        input.buttonHeights.at(i) = Twips::fromPixels(buttons.at(i)->height());
    input.listHeightReadBack = [](int twips) { return Twips::fromPixels(Twips::toPixels(twips)); };
    input.moreRulesHeight = moreRulesHeight();
    applyLayout(ResizeLayout::Compute(input));
    m_inResize = false;
}

void FrmMain::applyLayout(const ResizeLayout::Result &r)
{
    // What the layout does not move stays at its design place.
    auto setRect = [](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(Twips::rect(left, top, width, height));
    };
    auto moveDown = [&setRect](QWidget *w, const Places::Place &p, int top) {
        setRect(w, p.left, top, p.width, p.height);
    };
    setRect(List, Places::List.left, Places::List.top, r.listWidth, r.listHeight);
    setRect(Names, Places::Names.left, r.namesTop, r.namesWidth, r.namesHeight);
    setRect(Dir1, Places::Dir1.left, Places::Dir1.top, Places::Dir1.width, r.dir1Height);
    moveDown(lblFileType, Places::lblFileType, r.lblFileTypeTop);
    moveDown(Filter, Places::Filter, r.filterTop);
    moveDown(Frame1, Places::Frame1, r.frame1Top);
    moveDown(Frame2, Places::Frame2, r.frame2Top);
    if (Frame3)
        setRect(Frame3, Places::MoreRules::Left, r.frame3Top, Places::MoreRules::Width,
                Places::MoreRules::Height(Frame3->rowsBottom()));
    const auto buttons = buttonColumn();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Places::Place &p = ResizeLayout::ButtonPlaces.at(i);
        setRect(buttons.at(i), r.buttonLeft, r.buttonTops.at(i), p.width, p.height);
    }

    // The batch progress shows over the foot of Names.
    const QRect names = Names->geometry();
    const int barHeight = std::min(names.height(), 22);
    prgBatch->setGeometry(names.left(), names.bottom() - barHeight + 1, names.width(), barHeight);
}
