// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real FrmMain on temporary folders, with the settings and the rename journals kept in
// a temporary folder of their own and every dialog answered in advance.

#include "PresetDialogs.h"
#include "WindowFixture.h"

#include "window/ClickableLabel.h"
#include "window/CommandLine.h"
#include "window/Contrast.h"
#include "window/DriveBox.h"
#include "window/FolderModel.h"
#include "window/FolderTree.h"
#include "window/FrmMain.h"
#include "window/FrmMenu.h"
#include "window/Places.h"
#include "window/QuitSignals.h"
#include "window/RulesPanel.h"
#include "window/Twips.h"

#include "files/FileName.h"
#include "files/rename/CrashSeam.h"
#include "files/rename/Journal.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <csignal>

#include <memory>

#ifdef Q_OS_WIN
#include "../rename/RenameTestFiles.h" // forgetJournals
#endif
#ifdef Q_OS_LINUX
#include "../rename/RenameTestUtil.h" // runTraced: the command-line tool killed at an exact system call
#endif

namespace {

// The user opens the drive box and takes an entry with Enter, as with the mouse.
void pickDrive(DriveBox *drive, int row)
{
    drive->showPopup();
    QAbstractItemView *view = drive->view();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
}

QStringList filesOnDisk(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    return names;
}

} // namespace

class TstFrmMain final : public QObject
{
    Q_OBJECT

private slots:
    void designPlaces();
    void placesInsideAndApart();
    void focusOrder();
    void startWithQuotedFolder();
    void startWithMissingFolder();
    void enterInEmptiedFilter();
    void drivePick_data();
    void drivePick();
    void driveNotReadyTriedAgain();
    void dropOpensFolder_data();
    void dropOpensFolder();
    void relistProblemsAreShown();
    void newestListingCounts();
    void previewWithNothingChecked();
    void selectionMenuOpensOnRightRelease_data();
    void selectionMenuOpensOnRightRelease();
    void selectionCommands_data();
    void selectionCommands();
    void languageMenuSwitchesAndStores();
    void accessibleTexts_data();
    void accessibleTexts();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
    void storedLanguage_data();
    void storedLanguage();
    void designTimeTexts_data();
    void designTimeTexts();
    void convertRenamesAndRelists();
    void refusedRowsMarkedAndSummarised();
    void disguisedNamesShownIsolated();
    void coloursReadOnThePalette_data();
    void coloursReadOnThePalette();
    void noSecondBatchWhileOneRuns();
    void undoFromTheWindow_data();
    void undoFromTheWindow();
    void unfinishedBatchOffered_data();
    void unfinishedBatchOffered();
    void damagedJournalReported();
    void resizeLayout();
    void minimisedWindowLeftAlone();
    void aboutLinks();
    void closeEndsTheProgram();
    void quitSignalWaitsForTheBatch();
};

// Every control stands at its place in the table, in the container the table names, and the
// table has a place for every control of the form and its frames.
void TstFrmMain::designPlaces()
{
    Window w;
    QCOMPARE(w.frm->size(), QSize(641, 473));
    auto container = [&w](Places::In in) -> QWidget * {
        switch (in) {
        case Places::In::Form:
            return w.frm.get();
        case Places::In::Frame1:
            return w.frm->Frame1;
        case Places::In::Frame2:
            return w.frm->Frame2;
        }
        return nullptr;
    };
    QSet<QString> placed;
    for (const Places::Place &p : Places::all) {
        const QString name = QString::fromUtf16(p.name);
        QVERIFY2(!placed.contains(name), qPrintable(name + u": placed twice"_qs));
        placed.insert(name);
        const auto *control = w.frm->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QCOMPARE(control->parentWidget(), container(p.in));
        QCOMPARE(control->geometry(), Places::rect(p));
    }
    for (QWidget *parent : std::initializer_list<QWidget *>{w.frm.get(), w.frm->Frame1, w.frm->Frame2}) {
        const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *child : children) {
            // The hidden menu form is a window of its own; the progress bar follows Names.
            if (child->isWindow() || child == w.frm->prgBatch)
                continue;
            QVERIFY2(placed.contains(child->objectName()), qPrintable(child->objectName() + u": no place"_qs));
        }
    }
    // Before startup the design-time texts are Dutch, and the version is a placeholder.
    QCOMPARE(w.frm->cmdConvert->text(), QStringLiteral("Voorbeeld"));
    QCOMPARE(w.frm->lblVersion->text(), QStringLiteral("versie #.# rev ####"));
    QCOMPARE(w.frm->Filter->text(), QStringLiteral("*.mp3;*.ogg;*.wma"));
}

// Every control lies inside its container, and no two controls of one container overlap, but
// for the pairs the design lays over one another on purpose.
void TstFrmMain::placesInsideAndApart()
{
    using Places::In;
    auto area = [](In in) {
        switch (in) {
        case In::Form:
            return QRect(0, 0, Places::FormWidth, Places::FormHeight);
        case In::Frame1:
            return QRect(0, 0, Places::Frame1.width, Places::Frame1.height);
        case In::Frame2:
            return QRect(0, 0, Places::Frame2.width, Places::Frame2.height);
        }
        return QRect();
    };
    auto twips = [](const Places::Place &p) { return QRect(p.left, p.top, p.width, p.height); };
    const QSet<std::pair<QString, QString>> meant{
        // The logo: the red second part of the name lies over the lower right of the first part,
        {u"Label2"_qs, u"Label3"_qs},
        // and over the top of the version line below it; both are transparent.
        {u"Label3"_qs, u"lblVersion"_qs},
        // The rule rows are 240 twips apart and a check box is 255 high: each overlaps the next
        // by 15 twips, one pixel.
        {u"ChkVerwijderPre"_qs, u"ChkAantalTekensPost"_qs},
        {u"ChkAantalTekensPost"_qs, u"ChkVoegteksttoePre"_qs},
        {u"chkUnderscores"_qs, u"chkSpaties"_qs},
        {u"chkSpaties"_qs, u"ChkHoofdletter"_qs},
        {u"ChkHoofdletter"_qs, u"ChkRemDblSpaces"_qs},
        // A count field sits on its check box's row, over the box's last 15 twips (it is raised
        // above it to take clicks), and at 285 high it reaches into the rows beside its own.
        {u"ChkVerwijderPre"_qs, u"AantalTekensPost"_qs},
        {u"ChkVerwijderPre"_qs, u"AantTekensPre"_qs},
        {u"ChkAantalTekensPost"_qs, u"AantTekensPre"_qs},
        {u"AantalTekensPost"_qs, u"AantTekensPre"_qs},
        {u"ChkAantalTekensPost"_qs, u"AantalTekensPost"_qs},
        {u"ChkVoegteksttoePre"_qs, u"AantalTekensPost"_qs},
        // A text field sits on the row below its check box, over the box's last 15 twips.
        {u"ChkVoegteksttoePre"_qs, u"TekstPre"_qs},
        {u"ChkTekstPost"_qs, u"TekstPost"_qs},
    };
    QSet<std::pair<QString, QString>> found;
    for (const Places::Place &p : Places::all) {
        const QString name = QString::fromUtf16(p.name);
        QVERIFY2(area(p.in).contains(twips(p)), qPrintable(name + u": outside its container"_qs));
        for (const Places::Place &q : Places::all) {
            const QString other = QString::fromUtf16(q.name);
            if (p.in != q.in || name == other || !twips(p).intersects(twips(q)))
                continue;
            const bool listed = meant.contains({name, other}) || meant.contains({other, name});
            QVERIFY2(listed, qPrintable(name + u" overlaps "_qs + other));
            found.insert(meant.contains({name, other}) ? std::pair{name, other} : std::pair{other, name});
        }
    }
    // Every pair listed above does overlap, so the list says no more than the table.
    QCOMPARE(found, meant);
}

void TstFrmMain::focusOrder()
{
    Window w;
    QList<QWidget *> expected;
    expected << w.frm->Drive << w.frm->Dir1 << w.frm->Filter << w.frm->List << w.frm->cmdConvert << w.frm->cmdClose
             << w.frm->Names << w.frm->cmdConvertFiles << w.frm->cmdSelectie << w.frm->cmdTaal;
    // Qt inserts a combo box's or view's inner widgets into the chain; follow the controls only.
    QWidget *at = expected.first();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        do {
            at = at->nextInFocusChain();
        } while (!expected.contains(at) && at != expected.first());
        QCOMPARE(at->objectName(), expected.at(i)->objectName());
    }
}

void TstFrmMain::startWithQuotedFolder()
{
    QTemporaryDir music;
    const QString folder = music.filePath(QStringLiteral("my album"));
    QVERIFY(QDir().mkpath(folder));
    touch(folder,
          {QStringLiteral("b.ogg"), QStringLiteral("a.mp3"), QStringLiteral("notes.txt"), QStringLiteral("c.WMA")});
    Window w;
    const QString commandLine = CommandLineFolder({QStringLiteral("velmora"), u'"' + folder + u'"'});
    w.load(commandLine);

    QCOMPARE(w.frm->folder(), QDir::cleanPath(folder));
    QCOMPARE(w.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.ogg"), QStringLiteral("c.WMA")}));
    QCOMPARE(w.checks(), (QList<bool>{true, true, true}));
    // Nothing stored: English, and English is now stored.
    QCOMPARE(w.frm->cmdConvert->text(), QStringLiteral("Example"));
    QCOMPARE(w.frm->lblVersion->text(), QStringLiteral("version 1.1 rev 0002"));
    QCOMPARE(w.stored(), QStringLiteral("en"));
    QVERIFY(w.dialogs.informs.isEmpty());
}

void TstFrmMain::startWithMissingFolder()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("here.mp3")});
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(music.path()));
    Window w;
    w.load(music.filePath(QStringLiteral("no such folder")));
    QDir::setCurrent(previous);

    // Silently ignored: the current folder is listed and no dialog appeared.
    QCOMPARE(QDir(w.frm->folder()).canonicalPath(), QDir(music.path()).canonicalPath());
    QCOMPARE(w.listed(), QStringList{QStringLiteral("here.mp3")});
    QVERIFY(w.dialogs.informs.isEmpty());
    QVERIFY(w.dialogs.chooses.isEmpty());
}

void TstFrmMain::enterInEmptiedFilter()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("notes.txt")});
    Window w;
    w.load(music.path());
    w.frm->show();

    w.frm->Filter->setText(QStringLiteral("*.txt"));
    QTest::keyClick(w.frm->Filter, Qt::Key_Return);
    QCOMPARE(w.listed(), QStringList{QStringLiteral("notes.txt")});

    // A file added meanwhile shows: Enter lists the folder again, with the default filter.
    touch(music.path(), {QStringLiteral("new.ogg")});
    w.frm->Filter->clear();
    QTest::keyClick(w.frm->Filter, Qt::Key_Enter);
    w.settle();
    QCOMPARE(w.frm->Filter->text(), QStringLiteral("*.mp3;*.ogg;*.wma"));
    QCOMPARE(w.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("new.ogg")}));
    QCOMPARE(w.checks(), (QList<bool>{true, true}));
}

void TstFrmMain::drivePick_data()
{
    QTest::addColumn<bool>("sameDrive");
    QTest::newRow("Enter on the drive shown keeps the folder and the list") << true;
    QTest::newRow("Enter on another drive moves the tree there") << false;
}

void TstFrmMain::drivePick()
{
    QFETCH(bool, sameDrive);
    QTemporaryDir music;
    const QString album = music.filePath(QStringLiteral("album"));
    const QString other = music.filePath(QStringLiteral("other drive"));
    QVERIFY(QDir().mkpath(album));
    QVERIFY(QDir().mkpath(other));
    touch(album, {QStringLiteral("a.mp3")});
    touch(other, {QStringLiteral("b.mp3")});
    Window w;
    w.load(album);
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    DriveBox *drive = w.frm->Drive;
    // A folder stands in for a second drive: the box hands the tree whatever its entry holds.
    drive->addItem(QDir::toNativeSeparators(other), other);
    const int row = sameDrive ? drive->currentIndex() : drive->count() - 1;

    pickDrive(drive, row);

    QCOMPARE(w.frm->folder(), QDir::cleanPath(sameDrive ? album : other));
    QCOMPARE(w.listed(), QStringList{sameDrive ? QStringLiteral("a.mp3") : QStringLiteral("b.mp3")});
}

void TstFrmMain::driveNotReadyTriedAgain()
{
    QTemporaryDir music;
    const QString album = music.filePath(QStringLiteral("album"));
    const QString disc = music.filePath(QStringLiteral("disc"));
    QVERIFY(QDir().mkpath(album));
    touch(album, {QStringLiteral("a.mp3")});
    Window w;
    w.load(album);
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    // A drive with no disc in it yet: its folder cannot be opened.
    w.frm->Drive->addItem(QDir::toNativeSeparators(disc), disc);
    const int row = w.frm->Drive->count() - 1;

    pickDrive(w.frm->Drive, row);
    QCOMPARE(w.frm->Drive->currentIndex(), row); // the box shows the drive; the tree stays
    QCOMPARE(w.frm->folder(), QDir::cleanPath(album));
    QCOMPARE(w.listed(), QStringList{QStringLiteral("a.mp3")});

    // The disc is in: the same pick again opens it.
    QVERIFY(QDir().mkpath(disc));
    touch(disc, {QStringLiteral("b.mp3")});
    pickDrive(w.frm->Drive, row);
    QCOMPARE(w.frm->folder(), QDir::cleanPath(disc));
    QCOMPARE(w.listed(), QStringList{QStringLiteral("b.mp3")});
}

void TstFrmMain::dropOpensFolder_data()
{
    // Paths are relative to a temporary folder holding album/a.mp3 and other/b.mp3; the window
    // starts on album.
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("folderAfter");
    QTest::addColumn<QStringList>("listedAfter");
    const QStringList inAlbum{QStringLiteral("a.mp3")};
    const QStringList inOther{QStringLiteral("b.mp3")};
    QTest::newRow("a folder opens") << QStringList{QStringLiteral("other")} << QStringLiteral("FrmMain") << true
                                    << QStringLiteral("other") << inOther;
    QTest::newRow("a file opens its folder") << QStringList{QStringLiteral("other/b.mp3")} << QStringLiteral("List")
                                             << true << QStringLiteral("other") << inOther;
    QTest::newRow("the first item on this computer counts")
        << QStringList{QStringLiteral("https://example.com/x.mp3"), QStringLiteral("other"), QStringLiteral("album")}
        << QStringLiteral("Names") << true << QStringLiteral("other") << inOther;
    QTest::newRow("on a text field the folder opens, no path is typed")
        << QStringList{QStringLiteral("other")} << QStringLiteral("TekstPre") << true << QStringLiteral("other")
        << inOther;
    QTest::newRow("the folder shown stays as it is")
        << QStringList{QStringLiteral("album")} << QStringLiteral("FrmMain") << true << QStringLiteral("album")
        << inAlbum;
    QTest::newRow("a web address is refused")
        << QStringList{QStringLiteral("https://example.com/music/")} << QStringLiteral("FrmMain") << false
        << QStringLiteral("album") << inAlbum;
    QTest::newRow("a missing folder is refused") << QStringList{QStringLiteral("gone")} << QStringLiteral("FrmMain")
                                                 << false << QStringLiteral("album") << inAlbum;
}

void TstFrmMain::dropOpensFolder()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, target);
    QFETCH(bool, accepted);
    QFETCH(QString, folderAfter);
    QFETCH(QStringList, listedAfter);
    QTemporaryDir music;
    QVERIFY(QDir().mkpath(music.filePath(QStringLiteral("album"))));
    QVERIFY(QDir().mkpath(music.filePath(QStringLiteral("other"))));
    touch(music.filePath(QStringLiteral("album")), {QStringLiteral("a.mp3")});
    touch(music.filePath(QStringLiteral("other")), {QStringLiteral("b.mp3")});
    Window w;
    w.load(music.filePath(QStringLiteral("album")));
    w.frm->show();
    // Added after the listing: a relist would show it, so it tells whether one happened.
    touch(music.filePath(QStringLiteral("album")), {QStringLiteral("later.mp3")});

    QList<QUrl> urls;
    for (const QString &item : dropped)
        urls.append(item.contains(u':') ? QUrl(item) : QUrl::fromLocalFile(music.filePath(item)));
    QMimeData mime;
    mime.setUrls(urls);
    mime.setText(urls.constFirst().toString()); // file managers offer the path as text as well
    QWidget *over = target == u"FrmMain" ? w.frm.get() : w.frm->findChild<QWidget *>(target);
    QVERIFY(over);
    if (auto *view = qobject_cast<QAbstractItemView *>(over))
        over = view->viewport();
    const QString textBefore = w.field("TekstPre")->text();

    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    if (accepted) {
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(over, &drop);
        QVERIFY(drop.isAccepted());
        QCoreApplication::sendPostedEvents(); // the folder opens once the drop is over
    }

    QCOMPARE(w.frm->folder(), QDir::cleanPath(music.filePath(folderAfter)));
    QCOMPARE(w.listed(), listedAfter);
    QCOMPARE(w.field("TekstPre")->text(), textBefore);
    QVERIFY(w.dialogs.informs.isEmpty());
}

void TstFrmMain::relistProblemsAreShown()
{
    QTemporaryDir music;
    const QString folder = music.filePath(QStringLiteral("album"));
    QVERIFY(QDir().mkpath(folder));
    touch(folder, {QStringLiteral("a.mp3")});
    Window w;
    w.load(folder);

    // A pattern reaching outside the folder matches nothing, and the user is told.
    w.frm->Filter->setText(QStringLiteral("../*.mp3;*.mp3"));
    QTest::keyClick(w.frm->Filter, Qt::Key_Return);
    QCOMPARE(w.listed(), QStringList{QStringLiteral("a.mp3")});
    QCOMPARE(w.dialogs.informs.size(), 1);
    QVERIFY(w.dialogs.informs.constFirst().text.endsWith(QStringLiteral("../*.mp3")));

    // A folder that vanished since it was listed: an empty list, and a message saying why.
    QVERIFY(QDir(folder).removeRecursively());
    QTest::keyClick(w.frm->Filter, Qt::Key_Return);
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.dialogs.informs.size(), 2);
    // In the window's own words, with the system's reason; the folder named once.
    const QString said = w.dialogs.informs.constLast().text;
    QCOMPARE(said.count(QDir::toNativeSeparators(folder)), 1);
    QVERIFY2(!said.contains(QStringLiteral("Cannot list the folder")), qPrintable(said));
}

void TstFrmMain::newestListingCounts()
{
    // The big folder's listing, asked for first, ends last: it must not replace the newer one, and
    // the list may never pair one folder's files with another folder.
    QTemporaryDir music;
    const QString big = music.filePath(QStringLiteral("big"));
    const QString small = music.filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(big));
    QVERIFY(QDir().mkpath(small));
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many.append(QStringLiteral("%1.mp3").arg(i));
    touch(big, many);
    touch(small, {QStringLiteral("one.mp3")});
    Window w;
    w.frm->Form_Load(big);
    QVERIFY(w.frm->isLooking());
    QVERIFY(!w.frm->cmdConvertFiles->isEnabled());
    QVERIFY(!w.frm->cmdConvert->isEnabled());
    QVERIFY(w.frm->Dir1->setPath(small));

    QCOMPARE(w.listed(), QStringList{QStringLiteral("one.mp3")});
    QCOMPARE(w.frm->folder(), QDir::cleanPath(small));
    QTest::qWait(200); // time for a late result to arrive, were it taken
    QCOMPARE(w.listed(), QStringList{QStringLiteral("one.mp3")});
    QVERIFY(w.frm->cmdConvertFiles->isEnabled());
    QVERIFY(w.dialogs.informs.isEmpty());
}

void TstFrmMain::previewWithNothingChecked()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    Window w;
    w.load(music.path());
    w.box("ChkHoofdletter")->setChecked(true);
    QTest::mouseClick(w.frm->cmdConvert, Qt::LeftButton);
    QCOMPARE(w.frm->folderModel()->preview(), (QStringList{QStringLiteral("A.mp3"), QStringLiteral("B.mp3")}));

    w.frm->frmMenu()->mnuSelectie.at(1)->trigger(); // None
    QTest::mouseClick(w.frm->cmdConvert, Qt::LeftButton);
    QCOMPARE(w.frm->Names->model()->rowCount(), 0);
    QVERIFY(w.frm->Filter->isEnabled()); // inputs are back on after Preview
}

void TstFrmMain::selectionMenuOpensOnRightRelease_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("checkedAfter");
    QTest::newRow("right button") << static_cast<int>(Qt::RightButton) << true << true << true;
    QTest::newRow("right button on an empty list") << static_cast<int>(Qt::RightButton) << false << true << true;
    QTest::newRow("left button toggles the row instead") << static_cast<int>(Qt::LeftButton) << true << false << false;
    QTest::newRow("middle button") << static_cast<int>(Qt::MiddleButton) << true << false << true;
}

void TstFrmMain::selectionMenuOpensOnRightRelease()
{
    QFETCH(int, button);
    QFETCH(bool, withFiles);
    QFETCH(bool, opens);
    QFETCH(bool, checkedAfter);
    QTemporaryDir music;
    if (withFiles)
        touch(music.path(), {QStringLiteral("a.mp3")});
    Window w;
    w.load(music.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    QMenu *menu = w.frm->frmMenu()->MenuSelectie;

    QTest::mousePress(w.frm->List->viewport(), static_cast<Qt::MouseButton>(button), {}, QPoint(200, 5));
    QVERIFY(!menu->isVisible()); // not on the press
    QTest::mouseRelease(w.frm->List->viewport(), static_cast<Qt::MouseButton>(button), {}, QPoint(200, 5));
    QCOMPARE(menu->isVisible(), opens);
    menu->hide();
    QCOMPARE(w.checks(), QList<bool>(withFiles ? 1 : 0, checkedAfter)); // the menu itself changes nothing

    // The button opens the same menu; the hidden form itself is never shown.
    QTest::mouseClick(w.frm->cmdSelectie, Qt::LeftButton);
    QVERIFY(menu->isVisible());
    menu->hide();
    QVERIFY(!w.frm->frmMenu()->isVisible());
}

void TstFrmMain::selectionCommands_data()
{
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<QList<bool>>("expected");
    // The list starts as: checked, unchecked, checked, unchecked.
    QTest::newRow("All") << QList<int>{0} << QList<bool>{true, true, true, true};
    QTest::newRow("None") << QList<int>{1} << QList<bool>{false, false, false, false};
    QTest::newRow("Invert") << QList<int>{2} << QList<bool>{false, true, false, true};
    QTest::newRow("Invert twice restores") << QList<int>{2, 2} << QList<bool>{true, false, true, false};
    QTest::newRow("None then Invert") << QList<int>{1, 2} << QList<bool>{true, true, true, true};
}

void TstFrmMain::selectionCommands()
{
    QFETCH(QList<int>, commands);
    QFETCH(QList<bool>, expected);
    QTemporaryDir music;
    touch(music.path(),
          {QStringLiteral("1.mp3"), QStringLiteral("2.mp3"), QStringLiteral("3.mp3"), QStringLiteral("4.mp3")});
    Window w;
    w.load(music.path());
    w.uncheck(QStringLiteral("2.mp3"));
    w.uncheck(QStringLiteral("4.mp3"));

    for (int index : commands) {
        // One notification for the whole list, never one per row.
        QSignalSpy changed(w.frm->folderModel(), &QAbstractItemModel::dataChanged);
        w.frm->frmMenu()->mnuSelectie.at(index)->trigger();
        QCOMPARE(changed.count(), 1);
    }
    QCOMPARE(w.checks(), expected);
}

void TstFrmMain::languageMenuSwitchesAndStores()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QCOMPARE(w.stored(), QStringLiteral("en"));

    QTest::mouseClick(w.frm->cmdTaal, Qt::LeftButton);
    QMenu *menu = w.frm->frmMenu()->MenuTaal;
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 2); // English and Dutch; no French item
    w.frm->frmMenu()->mnuTaal.at(1)->trigger();
    menu->hide();

    QCOMPARE(w.frm->cmdConvertFiles->text(), QStringLiteral("Converteer"));
    QCOMPARE(w.frm->lblFileType->text(), QStringLiteral("Extentie(s):"));
    QCOMPARE(w.frm->frmMenu()->mnuSelectie.at(2)->text(), QStringLiteral("Omdraaien"));
    QCOMPARE(w.frm->lblVersion->text(), QStringLiteral("versie 1.1 rev 0002"));
    QCOMPARE(w.stored(), QStringLiteral("nl"));
    // Neither the caption nor the filter's tooltip changes with the language.
    QCOMPARE(w.frm->windowTitle(), QStringLiteral("Velmora"));
    QVERIFY(w.frm->Filter->toolTip().startsWith(QStringLiteral("Je mag meerdere extenties")));

    // The next start shows Dutch.
    w.open();
    w.load(w.home.path());
    QCOMPARE(w.frm->cmdClose->text(), QStringLiteral("Sluiten"));

    w.frm->frmMenu()->mnuTaal.at(0)->trigger();
    QCOMPARE(w.frm->cmdClose->text(), QStringLiteral("Close"));
    QCOMPARE(w.frm->frmMenu()->mnuTaal.at(1)->text(), QStringLiteral("Dutch"));
    QCOMPARE(w.stored(), QStringLiteral("en"));

    // An unknown code, even one that differs only in case, changes nothing and stores nothing.
    w.frm->Taal(QStringLiteral("NL"));
    QCOMPARE(w.frm->cmdClose->text(), QStringLiteral("Close"));
    QCOMPARE(w.stored(), QStringLiteral("en"));
}

void TstFrmMain::accessibleTexts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("switchTo"); // the item of the language menu chosen afterwards
    QTest::newRow("English, then Dutch") << QStringLiteral("en") << 1;
    QTest::newRow("Dutch, then English") << QStringLiteral("nl") << 0;
}

void TstFrmMain::accessibleTexts()
{
    QFETCH(QString, stored);
    QFETCH(int, switchTo);
    Window w(stored);
    w.load(w.home.path());
    w.frm->show();

    // What a screen reader is told of every control the keyboard can reach, by objectName.
    auto spoken = [&w] {
        QHash<QString, std::pair<QString, QString>> texts;
        const QList<QWidget *> widgets = w.frm->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (widget->focusPolicy() == Qt::NoFocus || widget->window() != w.frm.get() ||
                !widget->isVisibleTo(w.frm.get()))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            if (!iface)
                return decltype(texts){};
            texts.insert(widget->objectName(), {iface->text(QAccessible::Name), iface->text(QAccessible::Description)});
        }
        return texts;
    };
    const auto before = spoken();
    for (const char *control : {"Drive", "Dir1", "Filter", "List", "Names", "cmdConvert", "AantTekensPre", "TekstPost",
                                "ChkRemDblSpaces", "cmdUndo"})
        QVERIFY2(before.contains(QString::fromLatin1(control)), control);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(!it.key().isEmpty(), "every control that takes the focus is one of the window's own");
        QVERIFY2(!it->first.isEmpty(), qPrintable(it.key() + u": no name"_qs));
        QVERIFY2(!it->second.isEmpty(), qPrintable(it.key() + u": no description"_qs));
    }
    // The drive box says what it is, not only which drive it shows.
    QVERIFY2(!before.value(u"Drive"_qs).first.contains(w.frm->Drive->currentText()),
             qPrintable(before.value(u"Drive"_qs).first + u" / "_qs + w.frm->Drive->currentText()));
    // The label names the field beside it.
    QCOMPARE(w.frm->lblFileType->buddy(), w.frm->Filter);
    const auto labels = QAccessible::queryAccessibleInterface(w.frm->Filter)->relations(QAccessible::Label);
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [&w](const auto &relation) { return relation.first->object() == w.frm->lblFileType; }));

    // Another language renews every name and description.
    w.frm->frmMenu()->mnuTaal.at(switchTo)->trigger();
    const auto after = spoken();
    QCOMPARE(after.keys(), before.keys());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        QVERIFY2(!it->first.isEmpty() && it->first != before.value(it.key()).first,
                 qPrintable(it.key() + u": name "_qs + it->first));
        QVERIFY2(!it->second.isEmpty() && it->second != before.value(it.key()).second,
                 qPrintable(it.key() + u": description "_qs + it->second));
    }
}

void TstFrmMain::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dutch");
    QTest::newRow("English") << QStringLiteral("en") << false;
    QTest::newRow("Dutch") << QStringLiteral("nl") << true;
    QTest::newRow("French shows Dutch beyond its own captions, and so does Qt") << QStringLiteral("fr") << true;
    QTest::newRow("an unknown code keeps the Dutch design texts, Qt's as well") << QStringLiteral("de") << true;
}

void TstFrmMain::qtTextsFollowTheLanguage()
{
    QFETCH(QString, stored);
    QFETCH(bool, dutch);
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + u"/qtbase_nl.qm"_qs))
        QSKIP(qPrintable(u"Qt's Dutch translation is not installed in "_qs + translations +
                         u" (Debian package qt6-translations-l10n)"_qs));
    // Qt's own texts: a button of a message box, and a standard button.
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    auto standardCancel = [] {
        const QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    const QString englishCancel = QStringLiteral("Cancel");
    const QString dutchCancel = QStringLiteral("Annuleren");

    Window w(stored);
    w.load(w.home.path());
    QCOMPARE(cancel(), dutch ? dutchCancel : englishCancel);
    QCOMPARE(standardCancel().remove(u'&'), dutch ? dutchCancel : englishCancel);

    // The language command switches Qt's texts with the window's own.
    w.frm->frmMenu()->mnuTaal.at(1)->trigger();
    QCOMPARE(cancel(), dutchCancel);
    w.frm->frmMenu()->mnuTaal.at(0)->trigger();
    QCOMPARE(cancel(), englishCancel);
    QCOMPARE(standardCancel().remove(u'&'), englishCancel);
    w.frm->frmMenu()->mnuTaal.at(1)->trigger();
    QCOMPARE(cancel(), dutchCancel);
    // The translation goes with the window.
    w.frm.reset();
    QCOMPARE(cancel(), englishCancel);
}

void TstFrmMain::storedLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("removeAtStart");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("menuAll");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("fr: French first three, Dutch for the rest")
        << QStringLiteral("fr") << QStringLiteral("Suffixe(s):")
        << QStringLiteral("Essuyes le nombre signes sur le commencement:") << QStringLiteral("Voorbeeld")
        << QStringLiteral("Alles") << QStringLiteral("versie 1.1 rev 0002") << QStringLiteral("fr");
    QTest::newRow("EN: wrong case keeps the Dutch design texts")
        << QStringLiteral("EN") << QStringLiteral("Extentie(s):")
        << QStringLiteral("Verwijder aantal tekens aan het begin:") << QStringLiteral("Voorbeeld")
        << QStringLiteral("Alles") << QStringLiteral("versie #.# rev ####") << QStringLiteral("EN");
    QTest::newRow("de: unknown code keeps the Dutch design texts")
        << QStringLiteral("de") << QStringLiteral("Extentie(s):")
        << QStringLiteral("Verwijder aantal tekens aan het begin:") << QStringLiteral("Voorbeeld")
        << QStringLiteral("Alles") << QStringLiteral("versie #.# rev ####") << QStringLiteral("de");
    QTest::newRow("empty value reads as English")
        << QString(u""_qs) << QStringLiteral("Extentions:")
        << QStringLiteral("Remove number of characters at the beginning:") << QStringLiteral("Example")
        << QStringLiteral("All") << QStringLiteral("version 1.1 rev 0002") << QStringLiteral("en");
    QTest::newRow("nl") << QStringLiteral("nl") << QStringLiteral("Extentie(s):")
                        << QStringLiteral("Verwijder aantal tekens aan het begin:") << QStringLiteral("Voorbeeld")
                        << QStringLiteral("Alles") << QStringLiteral("versie 1.1 rev 0002") << QStringLiteral("nl");
}

void TstFrmMain::storedLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, fileType);
    QFETCH(QString, removeAtStart);
    QFETCH(QString, preview);
    QFETCH(QString, menuAll);
    QFETCH(QString, version);
    QFETCH(QString, storedAfter);
    Window w(stored);
    w.load(w.home.path());
    QCOMPARE(w.frm->lblFileType->text(), fileType);
    QCOMPARE(w.box("ChkVerwijderPre")->text(), removeAtStart);
    QCOMPARE(w.frm->cmdConvert->text(), preview);
    QCOMPARE(w.frm->frmMenu()->mnuSelectie.at(0)->text(), menuAll);
    QCOMPARE(w.frm->lblVersion->text(), version);
    QCOMPARE(w.stored(), storedAfter);
}

// Before Taal first runs, and after it is given a code it does not know, every control keeps the
// text it was drawn with: Dutch, with only a placeholder for the version. The table here is typed
// out on purpose: the window builds these texts from the language table, whose Dutch column is
// not the same thing (the language button says "Taal" here, "Verander taal" once Dutch is chosen).
void TstFrmMain::designTimeTexts_data()
{
    QTest::addColumn<QString>("stored");  // a null string: the window is not started, Taal never ran
    QTest::addColumn<QString>("control"); // an objectName; "name(i)" is item i of a menu
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("expected");
    auto row = [](const char *name, const QString &stored, const char *control, const char *property,
                  const QString &expected) {
        QTest::newRow(name) << stored << QString::fromLatin1(control) << QByteArray(property) << expected;
    };
    // Every design-time text, with the stored language "de", which Taal does not know.
    auto unknown = [&row](const char *control, const char *property, const QString &expected) {
        row(control, QStringLiteral("de"), control, property, expected);
    };
    unknown("FrmMain", "windowTitle", QStringLiteral("Velmora"));
    unknown("cmdTaal", "text", QStringLiteral("Taal"));
    unknown("cmdSelectie", "text", QStringLiteral("Selectie aanpassen"));
    unknown("cmdConvertFiles", "text", QStringLiteral("Converteer"));
    unknown("cmdClose", "text", QStringLiteral("Sluiten"));
    unknown("cmdConvert", "text", QStringLiteral("Voorbeeld"));
    unknown("lblVersion", "text", QStringLiteral("versie #.# rev ####"));
    unknown("Filter", "text", QStringLiteral("*.mp3;*.ogg;*.wma"));
    row("Filter tooltip", QStringLiteral("de"), "Filter", "toolTip",
        QStringLiteral("Je mag meerdere extenties hier plaatsen gescheiden met een punt-komma (;)"));
    unknown("lblFileType", "text", QStringLiteral("Extentie(s):"));
    unknown("chkUnderscores", "text", QStringLiteral("Underscores (_) veranderen naar spaties"));
    unknown("chkSpaties", "text", QStringLiteral("Spaties tussen de streepjes"));
    unknown("ChkHoofdletter", "text", QStringLiteral("Hoofdletter aan het begin van elk woord"));
    unknown("ChkVoegteksttoePre", "text", QStringLiteral("Voeg tekst toe aan het begin van de titel:"));
    unknown("ChkTekstPost", "text", QStringLiteral("Voeg tekst toe aan het eind van de titel:"));
    unknown("ChkVerwijderPre", "text", QStringLiteral("Verwijder aantal tekens aan het begin:"));
    unknown("ChkAantalTekensPost", "text", QStringLiteral("Verwijder aantal tekens aan het eind:"));
    unknown("ChkRemDblSpaces", "text", QStringLiteral("Haal dubbele spaties weg"));
    unknown("AantalTekensPost", "text", QString());
    unknown("TekstPre", "text", QString());
    unknown("TekstPost", "text", QString());
    unknown("AantTekensPre", "text", QString());
    unknown("frmMenu", "windowTitle", QStringLiteral("Form1"));
    unknown("MenuSelectie", "title", QStringLiteral("Selectie"));
    unknown("mnuSelectie(0)", "text", QStringLiteral("Alles"));
    unknown("mnuSelectie(1)", "text", QStringLiteral("Niets"));
    unknown("mnuSelectie(2)", "text", QStringLiteral("Omdraaien"));
    unknown("MenuTaal", "title", QStringLiteral("Taal"));
    unknown("mnuTaal(0)", "text", QStringLiteral("Engels"));
    unknown("mnuTaal(1)", "text", QStringLiteral("Nederlands"));
    // A known code in the wrong case is unknown too; before startup nothing has replaced a text yet.
    row("cmdTaal, stored EN", QStringLiteral("EN"), "cmdTaal", "text", QStringLiteral("Taal"));
    row("lblVersion, stored EN", QStringLiteral("EN"), "lblVersion", "text", QStringLiteral("versie #.# rev ####"));
    row("cmdTaal, before startup", QString(), "cmdTaal", "text", QStringLiteral("Taal"));
}

void TstFrmMain::designTimeTexts()
{
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QByteArray, property);
    QFETCH(QString, expected);
    Window w(stored);
    if (!stored.isNull())
        w.load(w.home.path());
    w.frm->frmMenu(); // the hidden form is made on first use, with its own design-time texts

    const qsizetype open = control.indexOf(u'(');
    const QString name = open < 0 ? control : control.left(open);
    QList<QObject *> found;
    if (name == w.frm->objectName())
        found.append(w.frm.get());
    else
        found = w.frm->findChildren<QObject *>(name);
    QObject *object = nullptr;
    if (open < 0) {
        QCOMPARE(found.size(), 1);
        object = found.first();
    } else {
        // The items of a menu share one name and come in the order they were added.
        const int index = control.mid(open + 1, control.size() - open - 2).toInt();
        QVERIFY2(index < found.size(), qPrintable(control));
        object = found.at(index);
    }
    const QVariant value = object->property(property.constData());
    QVERIFY2(value.isValid(), property.constData());
    QCOMPARE(value.toString(), expected);
}

void TstFrmMain::convertRenamesAndRelists()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("song title.mp3"), QStringLiteral("other_one.mp3"), QStringLiteral("Same.mp3"),
                         QStringLiteral("skip me.mp3")});
    Window w;
    w.load(music.path());
    w.box("ChkHoofdletter")->setChecked(true);
    w.box("chkUnderscores")->setChecked(true);
    // Check marks are read when Convert runs, not at the last Preview.
    QTest::mouseClick(w.frm->cmdConvert, Qt::LeftButton);
    w.uncheck(QStringLiteral("skip me.mp3"));

    QVERIFY(w.convertAndWait(w.frm->cmdConvertFiles));
    const QStringList expected{QStringLiteral("Other One.mp3"), QStringLiteral("Same.mp3"),
                               QStringLiteral("Song Title.mp3"), QStringLiteral("skip me.mp3")};
    QCOMPARE(filesOnDisk(music.path()), expected);
    // Listed in name order without regard to case.
    QCOMPARE(w.listed(), (QStringList{QStringLiteral("Other One.mp3"), QStringLiteral("Same.mp3"),
                                      QStringLiteral("skip me.mp3"), QStringLiteral("Song Title.mp3")}));
    QCOMPARE(w.checks(), QList<bool>(4, true)); // a fresh listing
    QVERIFY2(w.dialogs.informs.isEmpty(), "nothing to report when every file was renamed");
    QVERIFY(w.frm->Filter->isEnabled());
    QVERIFY(w.frm->cmdConvertFiles->isEnabled());
}

void TstFrmMain::refusedRowsMarkedAndSummarised()
{
    QTemporaryDir music;
    touch(music.path(),
          {QStringLiteral("one_two.mp3"), QStringLiteral("one two.mp3"), QStringLiteral("three_four.mp3")});
    Window w;
    w.load(music.path());
    w.uncheck(QStringLiteral("one two.mp3")); // outside the batch, and in the way of one_two.mp3
    w.box("chkUnderscores")->setChecked(true);

    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.frm->cmdConvert, Qt::LeftButton);
    QAbstractItemModel *names = w.frm->Names->model();
    QVERIFY(!checked.isEmpty() || checked.wait(10000));
    QCOMPARE(w.frm->folderModel()->preview(),
             (QStringList{QStringLiteral("one two.mp3"), QStringLiteral("three four.mp3")}));
    const QString tip = names->data(names->index(0, 0), Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(QStringLiteral("is taken by \"\u2068one two.mp3\u2069\"")), qPrintable(tip));
    QVERIFY(!names->data(names->index(0, 0), Qt::DecorationRole).isNull());
    // Told apart by more than colour: the warning sign, the tooltip, and for a screen reader the
    // same reason as the row's description.
    QCOMPARE(names->data(names->index(0, 0), Qt::AccessibleDescriptionRole).toString(), tip);
    QVERIFY(names->data(names->index(1, 0), Qt::AccessibleDescriptionRole).isNull());
    QVERIFY(names->data(names->index(1, 0), Qt::ToolTipRole).isNull());
    // The reason is said in the window's language, also when it changes.
    w.frm->Taal(QStringLiteral("nl"));
    const QString dutch = names->data(names->index(0, 0), Qt::ToolTipRole).toString();
    QVERIFY2(!dutch.isEmpty() && dutch != tip, qPrintable(dutch));
    w.frm->Taal(QStringLiteral("en"));

    QVERIFY(w.convertAndWait(w.frm->cmdConvertFiles));
    // The batch's own outcome marks the same row, and Names keeps the names over the new listing.
    QCOMPARE(w.frm->folderModel()->preview(),
             (QStringList{QStringLiteral("one two.mp3"), QStringLiteral("three four.mp3")}));
    QVERIFY(!names->data(names->index(0, 0), Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(names->data(names->index(1, 0), Qt::ToolTipRole).isNull());
    // Nothing overwritten: the refused file keeps its name, the other is renamed.
    QCOMPARE(filesOnDisk(music.path()), (QStringList{QStringLiteral("one two.mp3"), QStringLiteral("one_two.mp3"),
                                                     QStringLiteral("three four.mp3")}));
    QCOMPARE(w.dialogs.informs.size(), 1);
    const PresetDialogs::Call &summary = w.dialogs.informs.constFirst();
    QVERIFY2(summary.text.startsWith(QStringLiteral("1 of 2 files were renamed")), qPrintable(summary.text));
    QCOMPARE(summary.lines.size(), 1);
    QVERIFY2(summary.lines.constFirst().startsWith(QStringLiteral("\u2068one_two.mp3\u2069")),
             qPrintable(summary.lines.first()));
}

// A right-to-left override prints the rest of a name backwards, so "a<RLO>b_c.mp3" reads as
// another name, and one left open would reverse the sentence after the name too. The list, the
// preview, the reason and the summary show each name between isolate marks with the override as a
// marker; the files on disk keep their exact names.
void TstFrmMain::disguisedNamesShownIsolated()
{
    const QString rlo = QStringLiteral("\u202E");
    const auto shown = [&rlo](QString name) -> QString {
        return u'\u2068' + name.replace(rlo, QStringLiteral("\u27E8U+202E\u27E9")) + u'\u2069';
    };
    const QString refused = u"a"_qs + rlo + u"b_c.mp3"_qs;
    const QString inTheWay = u"a"_qs + rlo + u"b c.mp3"_qs;
    const QString renamed = u"x"_qs + rlo + u"y_z.mp3"_qs;
    QTemporaryDir music;
    touch(music.path(), {refused, inTheWay, renamed});
    Window w;
    w.load(music.path());
    QCOMPARE(w.listed(), (QStringList{inTheWay, refused, renamed}));
    w.uncheck(inTheWay);
    w.box("chkUnderscores")->setChecked(true);

    QAbstractItemModel *list = w.frm->List->model();
    QCOMPARE(list->data(list->index(1, w.frm->List->modelColumn())).toString(), shown(refused));
    // Typing the start of a name still finds its row.
    QTest::keyClicks(w.frm->List, QStringLiteral("x"));
    QCOMPARE(w.frm->List->currentIndex().row(), 2);

    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.frm->cmdConvert, Qt::LeftButton);
    QVERIFY(!checked.isEmpty() || checked.wait(10000));
    QAbstractItemModel *names = w.frm->Names->model();
    QCOMPARE(w.frm->folderModel()->preview(), (QStringList{inTheWay, u"x"_qs + rlo + u"y z.mp3"_qs}));
    QCOMPARE(names->data(names->index(0, 0)).toString(), shown(inTheWay));
    const QString tip = names->data(names->index(0, 0), Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(u"is taken by \""_qs + shown(inTheWay) + u"\", which"_qs), qPrintable(tip));
    QVERIFY2(!tip.contains(rlo), qPrintable(tip));

    QVERIFY(w.convertAndWait(w.frm->cmdConvertFiles));
    QStringList onDisk = filesOnDisk(music.path());
    onDisk.sort();
    QStringList expected{inTheWay, refused, u"x"_qs + rlo + u"y z.mp3"_qs};
    expected.sort();
    QCOMPARE(onDisk, expected);
    QCOMPARE(w.dialogs.informs.size(), 1);
    const QStringList lines = w.dialogs.informs.constFirst().lines;
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().startsWith(shown(refused) + u" \u2192 "_qs + shown(inTheWay) + u": "_qs),
             qPrintable(lines.constFirst()));
    QVERIFY2(!lines.constFirst().contains(rlo), qPrintable(lines.constFirst()));
}

void TstFrmMain::coloursReadOnThePalette_data()
{
    auto palette = [](QColor window, QColor base, QColor text) {
        QPalette p;
        for (auto role : {QPalette::Window, QPalette::Button})
            p.setColor(role, window);
        p.setColor(QPalette::Base, base);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, text);
        return p;
    };
    const QPalette light = palette(QColor(0xef, 0xef, 0xef), QColor(Qt::white), QColor(Qt::black));
    const QPalette dark = palette(QColor(0x35, 0x35, 0x35), QColor(0x1e, 0x1e, 0x1e), QColor(Qt::white));
    QTest::addColumn<QPalette>("colours");
    QTest::addColumn<bool>("wholeProgram"); // set for the program, as a desktop theme is, or for the window
    QTest::newRow("light window") << light << false;
    QTest::newRow("dark window") << dark << false;
    QTest::newRow("dark theme for the whole program") << dark << true;
}

void TstFrmMain::coloursReadOnThePalette()
{
    QFETCH(QPalette, colours);
    QFETCH(bool, wholeProgram);
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("one_two.mp3"), QStringLiteral("one two.mp3")});
    Window w;
    w.load(music.path());
    w.uncheck(QStringLiteral("one two.mp3")); // in the way of one_two.mp3, which is refused
    w.box("chkUnderscores")->setChecked(true);
    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.frm->cmdConvert, Qt::LeftButton);
    QVERIFY(!checked.isEmpty() || checked.wait(10000));
    QAbstractItemModel *names = w.frm->Names->model();
    QVERIFY(!w.frm->folderModel()->mark(0).isEmpty());

    // The palette changes while the marks are shown: they follow it.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    if (wholeProgram) {
        QApplication::setPalette(colours);
        QCoreApplication::sendPostedEvents(); // the widgets hear of it through posted events
    } else
        w.frm->setPalette(colours);

    auto contrast = [](const QColor &a, const QColor &b) { return Contrast::Ratio(a, b); };
    const QColor refused = names->data(names->index(0, 0), Qt::ForegroundRole).value<QBrush>().color();
    const QColor listBase = w.frm->Names->palette().color(QPalette::Base);
    QCOMPARE(listBase, colours.color(QPalette::Base));
    QVERIFY2(contrast(refused, listBase) >= 4.5, qPrintable(refused.name() + u" on "_qs + listBase.name()));

    const QColor logo = w.frm->Label3->palette().color(QPalette::WindowText);
    const QColor panel = w.frm->Frame1->palette().color(QPalette::Window);
    QCOMPARE(panel, colours.color(QPalette::Window));
    QVERIFY2(contrast(logo, panel) >= 4.5, qPrintable(logo.name() + u" on "_qs + panel.name()));
    QVERIFY2(logo.hslHue() <= 10 || logo.hslHue() >= 350, qPrintable(logo.name())); // still red
    QCOMPARE(w.frm->Label2->palette().color(QPalette::WindowText), colours.color(QPalette::WindowText));

    const QColor button = w.frm->cmdUndo->palette().color(QPalette::Button);
    const QImage arrow = w.frm->cmdUndo->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < arrow.height(); ++y) {
        for (int x = 0; x < arrow.width(); ++x) {
            if (arrow.pixelColor(x, y).alpha() < 255)
                continue;
            ++opaque;
            QVERIFY2(contrast(arrow.pixelColor(x, y), button) >= 4.5, qPrintable(arrow.pixelColor(x, y).name()));
        }
    }
    QVERIFY(opaque > 0);
}

void TstFrmMain::noSecondBatchWhileOneRuns()
{
    QTemporaryDir music;
    // Enough files for the batch to be still running when the test looks at the window.
    QStringList names;
    for (int i = 0; i < 500; ++i)
        names.append(QStringLiteral("%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    touch(music.path(), names);
    Window w;
    w.load(music.path());
    w.box("ChkVoegteksttoePre")->setChecked(true);
    w.field("TekstPre")->setText(QStringLiteral("x"));

    QSignalSpy finished(w.frm.get(), &FrmMain::batchFinished);
    QTest::mouseClick(w.frm->cmdConvertFiles, Qt::LeftButton);
    // While the journal is looked at, nothing else starts either: not through the buttons, nor
    // through the undo shortcut, which no disabled button stops.
    QVERIFY(w.frm->isLooking());
    QVERIFY(!w.frm->cmdConvertFiles->isEnabled());
    QTest::mouseClick(w.frm->cmdConvertFiles, Qt::LeftButton);
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    QTest::keySequence(w.frm.get(), QKeySequence::Undo);
    // Until the window has taken the result, every way to start more work is shut, and the
    // progress shows.
    QVERIFY(QTest::qWaitFor([&w] { return w.frm->isBatchRunning(); }, 10000));
    QVERIFY(!w.frm->prgBatch->isHidden());
    QVERIFY(!w.frm->cmdConvertFiles->isEnabled());
    QVERIFY(!w.frm->cmdConvert->isEnabled());
    QVERIFY(!w.frm->Filter->isEnabled());
    QTest::mouseClick(w.frm->cmdConvertFiles, Qt::LeftButton);
    w.frm->frmMenu()->mnuSelectie.at(1)->trigger();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    const QStringList after = filesOnDisk(music.path());
    QCOMPARE(after.size(), names.size());
    QVERIFY(std::all_of(after.cbegin(), after.cend(), [](const QString &name) { return name.startsWith(u'x'); }));
    // The bar then says for a while that the files are on the disk, and goes.
    QVERIFY(!w.frm->prgBatch->isHidden());
    QCOMPARE(w.frm->prgBatch->format(), QStringLiteral("Done: the files are safely on the disk"));
    QTRY_VERIFY_WITH_TIMEOUT(w.frm->prgBatch->isHidden(), 10000);
}

void TstFrmMain::undoFromTheWindow_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("undo button") << false;
    QTest::newRow("Ctrl+Z") << true;
}

void TstFrmMain::undoFromTheWindow()
{
    QFETCH(bool, byShortcut);
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    Window w;
    w.load(music.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    QVERIFY(!w.frm->cmdUndo->isEnabled()); // nothing to undo yet
    w.box("ChkHoofdletter")->setChecked(true);
    QVERIFY(w.convertAndWait(w.frm->cmdConvertFiles));
    QCOMPARE(filesOnDisk(music.path()), (QStringList{QStringLiteral("A.mp3"), QStringLiteral("B.mp3")}));
    QVERIFY(w.frm->cmdUndo->isEnabled());

    QSignalSpy finished(w.frm.get(), &FrmMain::batchFinished);
    if (byShortcut) {
        w.frm->activateWindow();
        w.frm->List->setFocus();
        QTest::keyClick(w.frm->List, Qt::Key_Z, Qt::ControlModifier);
    } else {
        QTest::mouseClick(w.frm->cmdUndo, Qt::LeftButton);
    }
    QVERIFY(!finished.isEmpty() || finished.wait(10000));
    QCOMPARE(filesOnDisk(music.path()), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
    QCOMPARE(w.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
    QVERIFY(w.dialogs.informs.isEmpty());
}

void TstFrmMain::unfinishedBatchOffered_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");
    const QStringList oldNames{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")};
    const QStringList newNames{QStringLiteral("A.mp3"), QStringLiteral("B.mp3"), QStringLiteral("C.mp3")};
    QTest::addColumn<bool>("atStartup");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("deleteMoved"); // the file renamed before the crash is removed by hand
    QTest::addColumn<QString>("reported"); // what the summary then says of it (%1: its old name, %2: its new one)
    QTest::newRow("finish, offered at startup") << 0 << newNames << true << QString() << false << QString();
    QTest::newRow("roll back, offered when the folder is opened")
        << 1 << oldNames << false << QString() << false << QString();
    QTest::newRow("later leaves it, and Convert asks again")
        << 2 << QStringList() << true << QString() << false << QString();
    QTest::newRow("a file deleted since is reported missing, in Dutch")
        << 1 << oldNames << true << QStringLiteral("nl") << true
        << QStringLiteral("\u2068%2\u2069 \u2192 \u2068%1\u2069: Het bestand staat niet onder zijn oude en niet "
                          "onder zijn nieuwe naam");
}

void TstFrmMain::unfinishedBatchOffered()
{
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    QFETCH(bool, atStartup);
    QFETCH(QString, language);
    QFETCH(bool, deleteMoved);
    QFETCH(QString, reported);
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
    Window w(language.isEmpty() ? QString() : language);
    // A batch of the command-line tool killed right after its first rename (strace stops it there:
    // in a temporary folder that is its first renameat2 call), journaled where both programs keep
    // their journals.
    const QString dataHome = w.home.filePath(QStringLiteral("data"));
#ifdef Q_OS_LINUX
    if (RenameTest::Strace::program().isEmpty())
        QSKIP("strace is not installed: it stops the command-line tool at its first rename (apt-get install strace)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    const RenameTest::TracedRun cli =
        RenameTest::runTraced(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli"),
                              {QStringLiteral("--capitalise"), QStringLiteral("--rename"), music.path()}, env,
                              RenameTest::afterCall("renameat2", 1));
    QVERIFY2(cli.killed, qPrintable(cli.problem + QString::fromLocal8Bit(cli.err)));
#elif defined(VELMORA_CRASH_SEAM)
    // Windows keeps both programs' journals in the user's own data folder, which every test shares:
    // this folder's go when the test ends, so that a later folder given the same file index (wine's
    // are inode numbers, used again) finds none.
    const auto forget = qScopeGuard([&music] {
        const QString testName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("velmora"));
        RenameTest::forgetJournals(music.path(), JournalStore::standard());
        QCoreApplication::setApplicationName(testName);
    });
    // Without strace, the test build stops itself before a counted call: just before the second
    // file's first move, so the first file is renamed. Which call that is, a run on a folder of the same names tells.
    const QString cli = qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli");
    const QStringList cliArgs{QStringLiteral("--capitalise"), QStringLiteral("--rename")};
    QTemporaryDir scratch;
    touch(scratch.path(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
    QProcess counted;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_CRASH_LOG"), scratch.filePath(QStringLiteral("calls.log")));
    counted.setProcessEnvironment(env);
    counted.start(cli, cliArgs + QStringList{scratch.path()});
    QVERIFY(counted.waitForFinished(60000));
    QFile log(scratch.filePath(QStringLiteral("calls.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QList<QByteArray> moves;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.endsWith(" MoveFileExW"))
            moves.append(line.left(line.indexOf(' ')));
    }
    // One move a file, or two where letter case is ignored: a case-only change steps aside through
    // a temporary name.
    QVERIFY2(moves.size() == 3 || moves.size() == 6, qPrintable(QString::number(moves.size())));
    env.remove(QStringLiteral("VELMORA_CRASH_LOG"));
    env.insert(QStringLiteral("VELMORA_CRASH_AT"), QString::fromLatin1(moves.at(moves.size() / 3)));
    QProcess stopped;
    stopped.setProcessEnvironment(env);
    stopped.start(cli, cliArgs + QStringList{music.path()});
    QVERIFY(stopped.waitForFinished(60000));
    QCOMPARE(stopped.exitCode(), CrashSeam::exitCode);
#else
    QSKIP("the command-line tool is stopped at an exact system call through strace, or by a test build "
          "configured with VELMORA_CRASH_SEAM");
#endif
    // One file was renamed: which one is the folder's order, not the list's.
    const QStringList cutShort = filesOnDisk(music.path());
    QStringList moved;
    for (const QString &name : cutShort) {
        if (name.at(0).isUpper())
            moved.append(name);
    }
    QVERIFY2(cutShort.size() == 3 && moved.size() == 1, qPrintable(cutShort.join(u',')));
    if (deleteMoved) {
        QVERIFY(QFile::remove(music.filePath(moved.constFirst())));
        after.removeOne(moved.constFirst().toLower());
        reported = reported.arg(moved.constFirst().toLower(), moved.constFirst());
    }

    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    w.frm = std::make_unique<FrmMain>(*w.settings, JournalStore::standard());
    QCoreApplication::setApplicationName(testName);
    qunsetenv("XDG_DATA_HOME");
    w.frm->setDialogs(&w.dialogs);
    w.dialogs.answers = {answer};
    QSignalSpy finished(w.frm.get(), &FrmMain::batchFinished);
    if (atStartup) {
        w.load(music.path());
    } else {
        w.load(w.home.path());
        QVERIFY(w.dialogs.chooses.isEmpty());
        QVERIFY(w.frm->Dir1->setPath(music.path()));
        w.settle();
    }
    QCOMPARE(w.dialogs.chooses.size(), 1);
    QVERIFY2(w.dialogs.chooses.constFirst().text.contains(QStringLiteral("3 ")),
             qPrintable(w.dialogs.chooses.constFirst().text));

    if (after.isEmpty()) {
        QCOMPARE(filesOnDisk(music.path()), cutShort);
        // Convert does not start a new batch over an unfinished one: it offers recovery again.
        w.box("ChkHoofdletter")->setChecked(true);
        QTest::mouseClick(w.frm->cmdConvertFiles, Qt::LeftButton);
        w.settle();
        QCOMPARE(w.dialogs.chooses.size(), 2);
        QVERIFY(!w.frm->isBatchRunning());
        QCOMPARE(filesOnDisk(music.path()), cutShort);
        return;
    }
    QVERIFY(!finished.isEmpty() || finished.wait(10000));
    QCOMPARE(filesOnDisk(music.path()), after);
    QCOMPARE(w.listed(), after);
    if (reported.isEmpty()) {
        QVERIFY(w.dialogs.informs.isEmpty());
        return;
    }
    QCOMPARE(w.dialogs.informs.size(), 1);
    const QStringList lines = w.dialogs.informs.constFirst().lines;
    QVERIFY2(lines.size() == 1 && lines.constFirst().startsWith(reported), qPrintable(lines.join(u'\n')));
}

// A journal that cannot be read is not offered for finishing: the window says where it is, names
// the temporary names in the folder, and starts nothing there.
void TstFrmMain::damagedJournalReported()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral(".velmora-tmp-1-0")});
    Window w;
    const JournalStore store{w.home.filePath(QStringLiteral("journals"))};
    const QString journal = JournalPathOf(music.path(), store);
    QVERIFY(QDir().mkpath(store.directory));
    QFile f(journal);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("velmora-journal 3\nstate R\nkind r\nbat") > 0);
    f.close();
    const QStringList before = filesOnDisk(music.path());

    w.load(music.path());
    QVERIFY(w.dialogs.chooses.isEmpty());
    QCOMPARE(w.dialogs.informs.size(), 1);
    QVERIFY2(w.dialogs.informs.constFirst().text.contains(QDir::toNativeSeparators(journal)),
             qPrintable(w.dialogs.informs.constFirst().text));
    QCOMPARE(w.dialogs.informs.constFirst().lines, QStringList{QStringLiteral("\u2068.velmora-tmp-1-0\u2069")});

    w.box("ChkHoofdletter")->setChecked(true);
    QTest::mouseClick(w.frm->cmdConvertFiles, Qt::LeftButton);
    w.settle();
    QCOMPARE(w.dialogs.informs.size(), 2);
    QVERIFY(w.dialogs.chooses.isEmpty());
    QVERIFY(!w.frm->isBatchRunning());
    QCOMPARE(filesOnDisk(music.path()), before);
}

void TstFrmMain::resizeLayout()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    // Too small: it snaps back to the minimum outer size, frame included.
    w.frm->resize(300, 200);
    QCOMPARE(w.frm->frameGeometry().size(), QSize(649, 500)); // 9735 x 7500 twips

    QCOMPARE(w.frm->List->geometry(), Twips::rect(3000, 120, 6495, 2070));
    QCOMPARE(w.frm->Names->geometry(), Twips::rect(3000, 2250, 6495, 1694));
    QCOMPARE(w.frm->Dir1->geometry(), Twips::rect(120, 480, 2775, 2550));
    QCOMPARE(w.frm->Filter->y(), Twips::toPixels(3120));
    QCOMPARE(w.frm->lblFileType->y(), Twips::toPixels(3120));
    QCOMPARE(w.frm->Frame1->y(), Twips::toPixels(3420));
    QCOMPARE(w.frm->Frame2->y(), Twips::toPixels(3900));
    const QList<QPushButton *> buttons{w.frm->cmdConvert, w.frm->cmdConvertFiles, w.frm->cmdSelectie, w.frm->cmdTaal,
                                       w.frm->cmdClose};
    const QList<int> tops{3990, 4575, 5205, 5790, 6420};
    for (qsizetype i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons.at(i)->geometry(), Twips::rect(7800, tops.at(i), 1695, 495));

    // 1500 twips (100 pixels) taller: the lists share the extra height 55 : 45 and the lower
    // controls follow.
    const QSize frame = w.frm->frameGeometry().size() - w.frm->size();
    w.frm->resize(QSize(649, 600) - frame);
    QCOMPARE(w.frm->List->height(), Twips::toPixels(2070 + 825));
    QCOMPARE(w.frm->Names->height(), Twips::toPixels(1694 + 675));
    QCOMPARE(w.frm->Names->y(), Twips::toPixels(2250 + 825));
    QCOMPARE(w.frm->Frame2->y(), Twips::toPixels(3900 + 1500));
    QCOMPARE(w.frm->cmdClose->y(), Twips::toPixels(6420 + 1500));
}

void TstFrmMain::minimisedWindowLeftAlone()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    const QRect before = w.frm->List->geometry();
    w.frm->setWindowState(Qt::WindowMinimized);
    QVERIFY(w.frm->isMinimized());
    w.frm->resize(900, 700);
    QCOMPARE(w.frm->List->geometry(), before);

    w.frm->setWindowState(Qt::WindowNoState);
    QCOMPARE(w.frm->List->width(), w.frm->frameGeometry().width() - Twips::toPixels(3240));
    QVERIFY(w.frm->List->width() > before.width());
}

void TstFrmMain::aboutLinks()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));

    QTest::mouseClick(w.frm->lblWebsite, Qt::LeftButton);
    QTest::mouseClick(w.frm->imgLogo, Qt::LeftButton);
    QTest::mouseClick(w.frm->lblEmail, Qt::LeftButton);
    QTest::mouseClick(w.frm->lblWebsite, Qt::RightButton);
    const QUrl web = QUrl::fromUserInput(w.frm->lblWebsite->text() + u'/');
    QCOMPARE(w.opened, (QList<QUrl>{web, web, QUrl(u"mailto:"_qs + w.frm->lblEmail->text())}));
    QVERIFY(web.toString().endsWith(u'/'));
    // A failed open shows nothing.
    QVERIFY(w.dialogs.informs.isEmpty());

    for (QWidget *link : std::initializer_list<QWidget *>{w.frm->lblWebsite, w.frm->lblEmail, w.frm->imgLogo}) {
        QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(link->cursor().hotSpot(), QPoint(11, 5));
    }
    QCOMPARE(w.frm->Label4->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.frm->imgLogo->pixmap().size(), QSize(96, 96));
}

void TstFrmMain::closeEndsTheProgram()
{
    Window w;
    w.load(w.home.path()); // the hidden menu form is loaded by now
    QVERIFY(w.frm->frmMenu());
    w.frm->show();
    QTimer::singleShot(0, w.frm->cmdClose, [&w] { QTest::mouseClick(w.frm->cmdClose, Qt::LeftButton); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
}

// SIGTERM (a session ending, a `kill`) closes the window as its Close button would: a batch in
// flight runs to its end first, so nothing is left for recovery.
void TstFrmMain::quitSignalWaitsForTheBatch()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ends a program on SIGTERM without a handler: it asks a window to close through its messages");
#endif
    QTemporaryDir music;
    QStringList names;
    for (int i = 0; i < 2000; ++i)
        names.append(QStringLiteral("song %1.mp3").arg(i));
    touch(music.path(), names);
    Window w;
    w.load(music.path());
    w.frm->show();
    w.box("ChkVoegteksttoePre")->setChecked(true);
    w.field("TekstPre")->setText(QStringLiteral("x"));
    const QuitSignals quit([&w] { w.frm->close(); });

    QTest::mouseClick(w.frm->cmdConvertFiles, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&w] { return w.frm->isBatchRunning(); }, 10000));
    ::raise(SIGTERM);
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    const QStringList after = filesOnDisk(music.path());
    QCOMPARE(after.size(), names.size());
    QVERIFY(std::all_of(after.cbegin(), after.cend(), [](const QString &name) { return name.startsWith(u'x'); }));
    QVERIFY(!FindUnfinished(music.path(), JournalStore{w.home.filePath(QStringLiteral("journals"))}));
}

QTEST_MAIN(TstFrmMain)
#include "tst_frmmain.moc"
