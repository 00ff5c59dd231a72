// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/rename/BatchRename.h"
#include "lang/StoredLanguage.h"
#include "lang/Texts.h"
#include "window/QtTranslation.h"
#include "window/ResizeLayout.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class AboutPanel;
class Dialogs;
class DriveBox;
class FolderController;
class FolderModel;
class FolderTree;
class FrmMenu;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QListView;
class QProgressBar;
class QPushButton;
class QSettings;
class QShortcut;
class QTimer;
class QToolButton;
class QUrl;
class RulesPanel;

// The main window. Its controls carry the names they were drawn with, as members and as objectNames.
class FrmMain final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmMain)

public:
    // `settings` holds the stored language; `journals` is where rename batches are journaled.
    FrmMain(QSettings &settings, JournalStore journals, QWidget *parent = nullptr);
    ~FrmMain() override;

    // Startup: the folder from the command line (ignored when it cannot be opened), the stored
    // language, then the listing.
    void Form_Load(const QString &commandLine);

    // Puts one language's texts on the window and stores the code. An unknown code (letter case
    // counts) changes nothing and stores nothing.
    void Taal(const QString &TaalCode);

    // The hidden form with the popup menus, created the first time it is needed.
    FrmMenu *frmMenu();

    // Test seams: the dialogs, and how a link is opened.
    void setDialogs(Dialogs *dialogs);
    void setUrlOpener(std::function<bool(const QUrl &)> opener);

    // The folder being shown; whether a rename batch is running; whether the folder is being
    // listed or its journal looked at (the list and the commands on it wait for that).
    QString folder() const;
    bool isBatchRunning() const;
    bool isLooking() const;

    // The folder's list: the files List shows and the new names Names shows.
    FolderModel *folderModel() const { return m_folderModel; }
    // The work on the folder: listing, preview, Convert, undo and recovery.
    FolderController *controller() const { return m_controller.get(); }

signals:
    // The folder has been listed and its journal looked at; a batch cut short there, if any, has
    // been offered.
    void folderListed();
    // A rename batch (a Convert, an undo or a recovery) has ended and the folder is relisted.
    void batchFinished();
    // The rows of the last Preview that would be refused are marked in Names.
    void previewChecked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The form (FrmMain.cpp).
    void createControls();
    void createFrame2();
    void setFocusOrder();
    void setAccessibleTexts();
    void applyPaletteColours();
    void connectHandlers();
    void SetInputsEnabled(bool enabled);
    // Shows the controller's state: the busy cursor, the inputs and the commands.
    void showState();
    void updateCommands();
    QString text(Text key) const;

    // Events (FrmMain_Events.cpp).
    void Form_Resize();
    void applyLayout(const ResizeLayout::Result &r);
    // The column of buttons on the right, top to bottom, as the layout numbers them.
    std::array<QPushButton *, ResizeLayout::ButtonCount> buttonColumn() const;
    void Form_QueryUnload(QCloseEvent &event);
    void cmdClose_Click();
    void Drive_Change();
    void Dir1_Change();
    void Filter_KeyPress(int KeyAscii);
    void cmdConvert_Click();
    void cmdSelectie_Click();
    void List_MouseUp(Qt::MouseButton Button);
    void mnuSelectie_Click(int Index);
    void cmdTaal_Click();
    void mnuTaal_Click(int Index);
    QString droppedFolder(const QMimeData *mime) const;
    bool dragEvent(QEvent *event);
    void updateMinimumSize();
    RuleSettings ruleSettings() const;

    // The frame of the rules added to the drawn eight, and its saved rule sets
    // (FrmMain_MoreRules.cpp). Closed, the form is the drawn one and those rules do not run.
    void createFrame3();
    void cmdMoreRules_Click();
    void setMoreRulesOpen(bool open);
    bool isMoreRulesOpen() const;
    // The height the open frame adds to the form, in twips; 0 while it is closed.
    int moreRulesHeight() const;
    void setMoreRulesTexts();
    // Whether every rule that is on can run with its values; the first that cannot is shown beside
    // its field and under the rules.
    bool rulesCanRun();
    void cboRuleSets_Click(int Index);
    void cmdSaveRules_Click();
    void cmdDeleteRules_Click();
    void listRuleSets(const QString &current);

    // The about panel's links.
    void imgLogo_Click();
    void lblWebsite_Click();
    void lblEmail_Click();

    // Renaming, and how a batch's progress shows.
    void cmdConvertFiles_Click();
    void RenameSelected();
    void cmdUndo_Click();
    void showBatchStart(qsizetype total);
    void showProgress(qsizetype done, qsizetype total, BatchStage stage);
    void showBatchEnd(const BatchResult &result);
    void batchDone();
    // How a preview's read of the files' tags shows: the same bar, after a moment, with Esc to stop.
    void showTagReadStart(qsizetype total);
    void showTagReadProgress(qsizetype done, qsizetype total);
    void showTagReadEnd();

    // The controls, by the names they were drawn with; tests and tools find them by these names.
    DriveBox *Drive = nullptr;
    FolderTree *Dir1 = nullptr;
    QLabel *lblFileType = nullptr;
    QLineEdit *Filter = nullptr;
    QListView *List = nullptr;
    QListView *Names = nullptr;
    QPushButton *cmdConvert = nullptr;
    QPushButton *cmdConvertFiles = nullptr;
    QPushButton *cmdSelectie = nullptr;
    QPushButton *cmdTaal = nullptr;
    QPushButton *cmdClose = nullptr;

    // The about panel: its labels carry their drawn names (lblVersion, imgLogo, lblWebsite, ...).
    AboutPanel *Frame1 = nullptr;

    // The rules frame: its check boxes and fields carry their drawn names (ChkVerwijderPre, ...).
    RulesPanel *Frame2 = nullptr;

    // Added to the drawn form: undo of the last Convert, and the progress of a running batch.
    QToolButton *cmdUndo = nullptr;
    // Added too: the button that opens the frame of the added rules, the frame (made when first
    // opened), the line that says why its rules cannot run, and the saved rule sets.
    QToolButton *cmdMoreRules = nullptr;
    RulesPanel *Frame3 = nullptr;
    QLabel *lblRuleProblem = nullptr;
    QLabel *lblRuleSets = nullptr;
    QComboBox *cboRuleSets = nullptr;
    QPushButton *cmdSaveRules = nullptr;
    QPushButton *cmdDeleteRules = nullptr;
    QProgressBar *prgBatch = nullptr;

    QSettings &m_settings;
    StoredLanguage m_storedLanguage;
    Language m_language = Language::Nl; // the design-time texts are Dutch
    QtTranslation m_qtTranslation;
    FrmMenu *m_frmMenu = nullptr;
    FolderModel *m_folderModel = nullptr;
    // Goes before the model it works on; waits for a batch in flight, and a check, on closing.
    std::unique_ptr<FolderController> m_controller;
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs = nullptr;
    std::function<bool(const QUrl &)> m_openUrl;
    bool m_loading = false;
    bool m_inResize = false;
    bool m_closeRequested = false;
    // Hides the progress bar a while after it said that the files are safely on the disk.
    QTimer *m_safeShown = nullptr;
    static constexpr int safeShownMs = 4000;
    // A read of tags shows its bar only once it has taken this long, so a small folder does not flash.
    QTimer *m_tagReadShown = nullptr;
    static constexpr int tagReadShownMs = 300;
    QShortcut *m_stopTagRead = nullptr; // Esc, while tags are read
};
