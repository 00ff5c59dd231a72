// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/FrmMain.h"

#include "window/AboutPanel.h"
#include "window/CheckRowDelegate.h"
#include "window/Contrast.h"
#include "window/Dialogs.h"
#include "window/DriveBox.h"
#include "window/FolderController.h"
#include "window/FolderModel.h"
#include "window/FolderTree.h"
#include "window/FrmMenu.h"
#include "window/ListRows.h"
#include "window/NamesRows.h"
#include "window/Places.h"
#include "window/RulesPanel.h"
#include "window/Twips.h"

#include "files/ListFiles.h"

#include <QAction>
#include <QDesktopServices>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include <vector>

// The pictures live in the window library; a static link keeps them only when they are asked for.
static void initResources()
{
    Q_INIT_RESOURCE(velmora);
}

FrmMain::FrmMain(QSettings &settings, JournalStore journals, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_storedLanguage(settings),
      m_ownDialogs(std::make_unique<MessageBoxDialogs>()), m_dialogs(m_ownDialogs.get()),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    initResources();
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    // Every size from 16 to 256 pixels: a screen at twice the scale still gets a sharp picture.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    // The form's places and sizes fit an 8-point sans serif of the classic dialog metrics; the
    // first of these families found is used, so long captions are not cut off by the fields
    // beside them.
    QFont formFont = font();
    formFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                          QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("DejaVu Sans Condensed"), formFont.family()});
    formFont.setPointSizeF(8);
    setFont(formFont);
    resize(Twips::toPixels(Places::FormWidth), Twips::toPixels(Places::FormHeight));

    createControls();
    m_controller = std::make_unique<FolderController>(std::move(journals), *m_folderModel);
    m_controller->setDialogs(*m_dialogs, this);
    m_controller->setLanguage(m_language);
    m_controller->setFolder(Dir1->path());
    setFocusOrder();
    setAccessibleTexts();
    // Qt's own texts start in the design-time language too, so they match the window's texts
    // even when the stored language is one Taal does not know.
    m_qtTranslation.use(m_language);
    applyPaletteColours();
    connectHandlers();
    // The frame of the added rules opens as it was left; a stored value that is not a yes leaves
    // it closed, as on first start.
    if (m_settings.value(QStringLiteral("Options/MoreRules")).toString() == QLatin1String("true"))
        setMoreRulesOpen(true);
    showState();
}

// The controller waits for a batch in flight, and for a check, before the window goes.
FrmMain::~FrmMain() = default;

void FrmMain::createControls()
{
    // The design-time texts are the Dutch ones; the language button first carries the title of
    // the menu it opens.
    cmdTaal = place(new QPushButton(text(Text::MenuTaal), this), Places::cmdTaal);
    cmdSelectie = place(new QPushButton(text(Text::cmdSelectie), this), Places::cmdSelectie);

    Frame1 = place(new AboutPanel(this), Places::Frame1);

    cmdConvertFiles = place(new QPushButton(text(Text::cmdConvertFiles), this), Places::cmdConvertFiles);

    // One model holds the folder's list; List shows its files, Names the last preview's new names.
    m_folderModel = new FolderModel(this);
    m_folderModel->setMarkIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_folderModel->setMarkText([this](RenameReason reason, const ReasonDetail &detail) {
        return text(Text::RefusedMark).arg(m_controller->reasonText(reason, detail));
    });

    Names = place(new QListView(this), Places::Names);
    Names->setModel(new NamesRows(m_folderModel, this));
    Names->setUniformItemSizes(true);
    Names->setSelectionMode(QAbstractItemView::SingleSelection);
    Names->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cmdClose = place(new QPushButton(text(Text::cmdClose), this), Places::cmdClose);
    cmdConvert = place(new QPushButton(text(Text::cmdConvert), this), Places::cmdConvert);

    List = place(new QListView(this), Places::List);
    List->setModel(new ListRows(m_folderModel, this));
    List->setItemDelegate(new CheckRowDelegate(List));
    List->setUniformItemSizes(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection menu opens when the right button is released, not on the press.
    List->setContextMenuPolicy(Qt::PreventContextMenu);

    Filter = place(new QLineEdit(DefaultFilter(), this), Places::Filter);
    // The tooltip stays Dutch whatever the language.
    Filter->setToolTip(Tr(Language::Nl, Text::FilterTip));

    Dir1 = place(new FolderTree(this), Places::Dir1);
    Drive = place(new DriveBox(this), Places::Drive);

    createFrame2();

    lblFileType = place(new QLabel(text(Text::lblFileType), this), Places::lblFileType);
    // The label names the field beside it, for screen readers too.
    lblFileType->setBuddy(Filter);

    // Undo sits in the free corner of the rules frame; its progress bar shows over the foot of
    // Names while a batch runs.
    cmdUndo = place(new QToolButton(Frame2), Places::cmdUndo);
    cmdUndo->setAutoRaise(false);
    // The frame of the added rules opens below the rules frame; the arrow points where it goes.
    cmdMoreRules = place(new QToolButton(Frame2), Places::cmdMoreRules);
    cmdMoreRules->setCheckable(true);
    cmdMoreRules->setArrowType(Qt::DownArrow);
    cmdMoreRules->setToolTip(text(Text::MoreRules));
    prgBatch = new QProgressBar(this);
    prgBatch->setObjectName(QStringLiteral("prgBatch"));
    prgBatch->setTextVisible(true);
    prgBatch->hide();
    // The program's own controls start in the design-time language too, so a stored code that
    // changes nothing still leaves them with a text.
    cmdUndo->setText(text(Text::UndoButton));
    cmdUndo->setToolTip(text(Text::UndoTip));
    prgBatch->setFormat(text(Text::Progress));
}

void FrmMain::createFrame2()
{
    Frame2 = place(new RulesPanel(RulesPanel::Holds::DrawnRules, this), Places::Frame2);
    Frame2->setLanguage(m_language);
}

void FrmMain::setFocusOrder()
{
    QList<QWidget *> order{Drive,    Dir1,  Filter,          List,        cmdConvert,
                           cmdClose, Names, cmdConvertFiles, cmdSelectie, cmdTaal};
    order.append(Frame2->focusOrder());
    order.append(cmdUndo);
    order.append(cmdMoreRules);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    lblFileType->setFocusPolicy(Qt::NoFocus);
    Drive->setFocus();
}

void FrmMain::setAccessibleTexts()
{
    // Every control that takes the focus gets a name and a description in the window's language.
    // Buttons and check boxes are named by their captions; the others by what they hold, so the
    // drive box is not announced by its value alone.
    struct Accessible
    {
        QWidget *control;
        Text name;
        Text description;
    };
    std::vector<Accessible> controls{
        {Drive, Text::AccDriveName, Text::AccDriveDesc},
        {Dir1, Text::AccDir1Name, Text::AccDir1Desc},
        {Filter, Text::AccFilterName, Text::AccFilterDesc},
        {List, Text::AccListName, Text::AccListDesc},
        {Names, Text::AccNamesName, Text::AccNamesDesc},
        {cmdConvert, Text::cmdConvert, Text::AccCmdConvertDesc},
        {cmdConvertFiles, Text::cmdConvertFiles, Text::AccCmdConvertFilesDesc},
        {cmdSelectie, Text::cmdSelectie, Text::AccCmdSelectieDesc},
        {cmdTaal, Text::cmdTaal, Text::AccCmdTaalDesc},
        {cmdClose, Text::cmdClose, Text::AccCmdCloseDesc},
        {cmdUndo, Text::UndoButton, Text::UndoTip},
        {cmdMoreRules, Text::MoreRules, Text::AccMoreRulesDesc},
    };
    // The frame of more rules, once it has been made; its rules name themselves (RulesPanel).
    if (Frame3) {
        controls.insert(controls.end(), {
                                            {cboRuleSets, Text::AccRuleSetsName, Text::AccRuleSetsDesc},
                                            {cmdSaveRules, Text::cmdSaveRules, Text::AccSaveRulesDesc},
                                            {cmdDeleteRules, Text::cmdDeleteRules, Text::AccDeleteRulesDesc},
                                        });
        lblRuleProblem->setAccessibleName(text(Text::AccRuleProblemName));
    }
    for (const Accessible &a : controls) {
        a.control->setAccessibleName(text(a.name));
        a.control->setAccessibleDescription(text(a.description));
    }
}

void FrmMain::applyPaletteColours()
{
    // The design's colours are for a light window. Under a dark palette they are lightened until
    // they read well; the children take the window's palette, which is read here because they
    // hear of a change only after the window does.
    const QPalette colours = palette();
    m_folderModel->setMarkColour(Contrast::Readable(QColor(0xb0, 0x00, 0x00), colours.color(QPalette::Base)));

    // The logo's red text is drawn straight on the about panel.
    Frame1->setLogoColour(Contrast::Readable(QColor(0xff, 0x00, 0x00), colours.color(QPalette::Window)));

    if (lblRuleProblem) {
        QPalette problem = lblRuleProblem->palette();
        problem.setColor(QPalette::WindowText,
                         Contrast::Readable(QColor(0xb0, 0x00, 0x00), colours.color(QPalette::Window)));
        lblRuleProblem->setPalette(problem);
    }

    cmdUndo->setIcon(QPixmap::fromImage(
        Contrast::ReadablePicture(QImage(QStringLiteral(":/icons/undo-16.png")), colours.color(QPalette::Button))));
}

void FrmMain::connectHandlers()
{
    connect(cmdClose, &QPushButton::clicked, this, &FrmMain::cmdClose_Click);
    connect(Drive, &DriveBox::Change, this, &FrmMain::Drive_Change);
    connect(Dir1, &FolderTree::Change, this, &FrmMain::Dir1_Change);
    connect(Filter, &QLineEdit::returnPressed, this, [this] { Filter_KeyPress(13); });
    connect(cmdConvert, &QPushButton::clicked, this, &FrmMain::cmdConvert_Click);
    connect(cmdConvertFiles, &QPushButton::clicked, this, &FrmMain::cmdConvertFiles_Click);
    connect(cmdSelectie, &QPushButton::clicked, this, &FrmMain::cmdSelectie_Click);
    connect(cmdTaal, &QPushButton::clicked, this, &FrmMain::cmdTaal_Click);
    connect(Frame1, &AboutPanel::imgLogoClicked, this, &FrmMain::imgLogo_Click);
    connect(Frame1, &AboutPanel::lblWebsiteClicked, this, &FrmMain::lblWebsite_Click);
    connect(Frame1, &AboutPanel::lblEmailClicked, this, &FrmMain::lblEmail_Click);
    connect(cmdUndo, &QToolButton::clicked, this, &FrmMain::cmdUndo_Click);
    connect(cmdMoreRules, &QToolButton::clicked, this, &FrmMain::cmdMoreRules_Click);
    auto *undoShortcut = new QShortcut(QKeySequence::Undo, this);
    connect(undoShortcut, &QShortcut::activated, this, &FrmMain::cmdUndo_Click);
    // The work on the folder, done beside the window: what the window shows of it.
    FolderController *controller = m_controller.get();
    connect(controller, &FolderController::stateChanged, this, &FrmMain::showState);
    connect(controller, &FolderController::filterListed, this, [this](const QString &filterText) {
        if (Filter->text() != filterText)
            Filter->setText(filterText);
    });
    connect(controller, &FolderController::folderListed, this, &FrmMain::folderListed);
    connect(controller, &FolderController::previewChecked, this, &FrmMain::previewChecked);
    connect(controller, &FolderController::batchStarted, this, &FrmMain::showBatchStart);
    connect(controller, &FolderController::batchProgress, this, &FrmMain::showProgress);
    connect(controller, &FolderController::batchEnded, this, &FrmMain::showBatchEnd);
    connect(controller, &FolderController::batchFinished, this, &FrmMain::batchDone);
    connect(controller, &FolderController::tagReadStarted, this, &FrmMain::showTagReadStart);
    connect(controller, &FolderController::tagReadProgress, this, &FrmMain::showTagReadProgress);
    connect(controller, &FolderController::tagReadEnded, this, &FrmMain::showTagReadEnd);
    m_stopTagRead = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopTagRead->setEnabled(false);
    connect(m_stopTagRead, &QShortcut::activated, controller, &FolderController::cancelTagRead);
    // MouseUp of List: the release of a button over its rows.
    List->viewport()->installEventFilter(this);
    // A folder or file dropped anywhere on the window opens its folder. The text fields take
    // drops of text themselves; a dropped file is meant for the window, not typed in as a path.
    setAcceptDrops(true);
    Filter->installEventFilter(this);
    for (QLineEdit *field : Frame2->fields())
        field->installEventFilter(this);
    // The menu items are connected when the hidden form is created, in frmMenu().
}

FrmMenu *FrmMain::frmMenu()
{
    if (!m_frmMenu) {
        m_frmMenu = new FrmMenu(this);
        for (int i = 0; i < m_frmMenu->mnuSelectie.size(); ++i)
            connect(m_frmMenu->mnuSelectie.at(i), &QAction::triggered, this, [this, i] { mnuSelectie_Click(i); });
        for (int i = 0; i < m_frmMenu->mnuTaal.size(); ++i)
            connect(m_frmMenu->mnuTaal.at(i), &QAction::triggered, this, [this, i] { mnuTaal_Click(i); });
    }
    return m_frmMenu;
}

void FrmMain::setDialogs(Dialogs *dialogs)
{
    m_dialogs = dialogs ? dialogs : m_ownDialogs.get();
    m_controller->setDialogs(*m_dialogs, this);
}

void FrmMain::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    m_openUrl = std::move(opener);
}

QString FrmMain::folder() const
{
    return Dir1->path();
}

bool FrmMain::isBatchRunning() const
{
    return m_controller->isBatchRunning();
}

bool FrmMain::isLooking() const
{
    return m_controller->isLooking();
}

QString FrmMain::text(Text key) const
{
    return Tr(m_language, key);
}

void FrmMain::Taal(const QString &TaalCode)
{
    const std::optional<Language> language = LanguageFromCode(TaalCode);
    if (!language)
        return;
    m_language = *language;
    m_controller->setLanguage(m_language);
    // Qt's own buttons and menus follow; without its translation installed they stay English.
    m_qtTranslation.use(m_language);

    lblFileType->setText(text(Text::lblFileType));
    Frame2->setLanguage(m_language);
    cmdConvert->setText(text(Text::cmdConvert));
    cmdConvertFiles->setText(text(Text::cmdConvertFiles));
    cmdSelectie->setText(text(Text::cmdSelectie));
    cmdTaal->setText(text(Text::cmdTaal));
    cmdClose->setText(text(Text::cmdClose));
    FrmMenu *menus = frmMenu();
    for (int i = 0; i < menus->mnuSelectie.size(); ++i)
        menus->mnuSelectie.at(i)->setText(text(static_cast<Text>(static_cast<int>(Text::mnuSelectie0) + i)));
    for (int i = 0; i < menus->mnuTaal.size(); ++i)
        menus->mnuTaal.at(i)->setText(text(static_cast<Text>(static_cast<int>(Text::mnuTaal0) + i)));

    m_folderModel->refreshMarks(); // a mark reads in the window's language

    Frame1->setLanguage(m_language);

    cmdUndo->setText(text(Text::UndoButton));
    cmdUndo->setToolTip(text(Text::UndoTip));
    prgBatch->setFormat(text(Text::Progress));
    cmdMoreRules->setToolTip(text(Text::MoreRules));
    setAccessibleTexts();
    setMoreRulesTexts();

    m_storedLanguage.write(LanguageCode(m_language));
}

void FrmMain::SetInputsEnabled(bool enabled)
{
    for (QWidget *input : std::initializer_list<QWidget *>{Drive, Dir1, Filter, List})
        input->setEnabled(enabled);
    Frame2->setInputsEnabled(enabled);
    if (Frame3) {
        Frame3->setInputsEnabled(enabled);
        for (QWidget *input : std::initializer_list<QWidget *>{cboRuleSets, cmdSaveRules, cmdDeleteRules})
            input->setEnabled(enabled);
    }
}

void FrmMain::showState()
{
    if (m_controller->isBusy())
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    SetInputsEnabled(m_controller->inputsEnabled());
    // Read-only rather than disabled while the folder is listed: the field keeps the focus, and
    // what it shows is the filter being listed.
    Filter->setReadOnly(m_controller->isLooking());
    m_stopTagRead->setEnabled(m_controller->isReadingTags());
    updateCommands();
}

void FrmMain::updateCommands()
{
    // The commands on the list wait for a batch to end and for the folder's listing to arrive.
    const bool idle = m_controller->isIdle();
    for (QWidget *button : std::initializer_list<QWidget *>{cmdConvert, cmdConvertFiles, cmdSelectie})
        button->setEnabled(idle);
    cmdUndo->setEnabled(m_controller->canUndo());
}

RuleSettings FrmMain::ruleSettings() const
{
    RuleSettings rules = Frame2->settings();
    if (isMoreRulesOpen()) {
        const RuleSettings added = Frame3->settings();
        for (const RuleSetting &rule : added.entries())
            rules.set(rule.id, rule.on, rule.values);
    }
    return rules;
}

void FrmMain::imgLogo_Click()
{
    lblWebsite_Click();
}

void FrmMain::lblWebsite_Click()
{
    // The address as shown, with a "/" after it; a bare host name gets a web scheme. The result
    // is not acted on: a click with no browser set up does nothing visible.
    if (m_openUrl)
        m_openUrl(QUrl::fromUserInput(Frame1->website() + QLatin1Char('/')));
}

void FrmMain::lblEmail_Click()
{
    if (m_openUrl)
        m_openUrl(QUrl(QStringLiteral("mailto:") + Frame1->email()));
}
