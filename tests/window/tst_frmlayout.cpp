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
#include "RenameTestFiles.h" // forgetJournals
#endif
#ifdef Q_OS_LINUX
#include "RenameTestUtil.h" // runTraced: the command-line tool killed at an exact system call
#endif

// The form: its places, Tab order and resizing, start-up, listing, drops and selection.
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

} // namespace

class TstFrmLayout final : public QObject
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
    void resizeLayout();
    void minimisedWindowLeftAlone();
    void aboutLinks();
    void closeEndsTheProgram();
};

// Every control stands at its place in the table, in the container the table names, and the
// table has a place for every control of the form and its frames.
void TstFrmLayout::designPlaces()
{
    Window w;
    QCOMPARE(w.frm->size(), QSize(641, 473));
    auto container = [&w](Places::In in) -> QWidget * {
        switch (in) {
        case Places::In::Form:
            return w.frm.get();
        case Places::In::Frame1:
            return w.Frame1();
        case Places::In::Frame2:
            return w.Frame2();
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
    for (QWidget *parent : std::initializer_list<QWidget *>{w.frm.get(), w.Frame1(), w.Frame2()}) {
        const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *child : children) {
            // The hidden menu form is a window of its own; the progress bar follows Names.
            if (child->isWindow() || child == w.prgBatch())
                continue;
            QVERIFY2(placed.contains(child->objectName()), qPrintable(child->objectName() + u": no place"_qs));
        }
    }
    // Before startup the design-time texts are Dutch, and the version is a placeholder.
    QCOMPARE(w.cmdConvert()->text(), QStringLiteral("Voorbeeld"));
    QCOMPARE(w.control<QLabel>("lblVersion")->text(), QStringLiteral("versie #.# rev ####"));
    QCOMPARE(w.Filter()->text(), QStringLiteral("*.mp3;*.ogg;*.wma"));
}

// Every control lies inside its container, and no two controls of one container overlap, but
// for the pairs drawn over one another on purpose.
void TstFrmLayout::placesInsideAndApart()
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

void TstFrmLayout::focusOrder()
{
    Window w;
    QList<QWidget *> expected;
    expected << w.Drive() << w.Dir1() << w.Filter() << w.List() << w.cmdConvert() << w.cmdClose() << w.Names()
             << w.cmdConvertFiles() << w.cmdSelectie() << w.cmdTaal();
    // Qt inserts a combo box's or view's inner widgets into the chain; follow the controls only.
    QWidget *at = expected.first();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        do {
            at = at->nextInFocusChain();
        } while (!expected.contains(at) && at != expected.first());
        QCOMPARE(at->objectName(), expected.at(i)->objectName());
    }
}

void TstFrmLayout::startWithQuotedFolder()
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
    QCOMPARE(w.cmdConvert()->text(), QStringLiteral("Example"));
    QCOMPARE(w.control<QLabel>("lblVersion")->text(), QStringLiteral("version 1.1 rev 0002"));
    QCOMPARE(w.stored(), QStringLiteral("en"));
    QVERIFY(w.dialogs.informs.isEmpty());
}

void TstFrmLayout::startWithMissingFolder()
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

void TstFrmLayout::enterInEmptiedFilter()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("notes.txt")});
    Window w;
    w.load(music.path());
    w.frm->show();

    w.Filter()->setText(QStringLiteral("*.txt"));
    QTest::keyClick(w.Filter(), Qt::Key_Return);
    QCOMPARE(w.listed(), QStringList{QStringLiteral("notes.txt")});

    // A file added meanwhile shows: Enter lists the folder again, with the default filter.
    touch(music.path(), {QStringLiteral("new.ogg")});
    w.Filter()->clear();
    QTest::keyClick(w.Filter(), Qt::Key_Enter);
    w.settle();
    QCOMPARE(w.Filter()->text(), QStringLiteral("*.mp3;*.ogg;*.wma"));
    QCOMPARE(w.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("new.ogg")}));
    QCOMPARE(w.checks(), (QList<bool>{true, true}));
}

void TstFrmLayout::drivePick_data()
{
    QTest::addColumn<bool>("sameDrive");
    QTest::newRow("Enter on the drive shown keeps the folder and the list") << true;
    QTest::newRow("Enter on another drive moves the tree there") << false;
}

void TstFrmLayout::drivePick()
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
    DriveBox *drive = w.Drive();
    // A folder stands in for a second drive: the box hands the tree whatever its entry holds.
    drive->addItem(QDir::toNativeSeparators(other), other);
    const int row = sameDrive ? drive->currentIndex() : drive->count() - 1;

    pickDrive(drive, row);

    QCOMPARE(w.frm->folder(), QDir::cleanPath(sameDrive ? album : other));
    QCOMPARE(w.listed(), QStringList{sameDrive ? QStringLiteral("a.mp3") : QStringLiteral("b.mp3")});
}

void TstFrmLayout::driveNotReadyTriedAgain()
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
    w.Drive()->addItem(QDir::toNativeSeparators(disc), disc);
    const int row = w.Drive()->count() - 1;

    pickDrive(w.Drive(), row);
    QCOMPARE(w.Drive()->currentIndex(), row); // the box shows the drive; the tree stays
    QCOMPARE(w.frm->folder(), QDir::cleanPath(album));
    QCOMPARE(w.listed(), QStringList{QStringLiteral("a.mp3")});

    // The disc is in: the same pick again opens it.
    QVERIFY(QDir().mkpath(disc));
    touch(disc, {QStringLiteral("b.mp3")});
    pickDrive(w.Drive(), row);
    QCOMPARE(w.frm->folder(), QDir::cleanPath(disc));
    QCOMPARE(w.listed(), QStringList{QStringLiteral("b.mp3")});
}

void TstFrmLayout::dropOpensFolder_data()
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

void TstFrmLayout::dropOpensFolder()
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

void TstFrmLayout::relistProblemsAreShown()
{
    QTemporaryDir music;
    const QString folder = music.filePath(QStringLiteral("album"));
    QVERIFY(QDir().mkpath(folder));
    touch(folder, {QStringLiteral("a.mp3")});
    Window w;
    w.load(folder);

    // A pattern reaching outside the folder matches nothing, and the user is told.
    w.Filter()->setText(QStringLiteral("../*.mp3;*.mp3"));
    QTest::keyClick(w.Filter(), Qt::Key_Return);
    QCOMPARE(w.listed(), QStringList{QStringLiteral("a.mp3")});
    QCOMPARE(w.dialogs.informs.size(), 1);
    QVERIFY(w.dialogs.informs.constFirst().text.endsWith(QStringLiteral("../*.mp3")));

    // A folder that vanished since it was listed: an empty list, and a message saying why.
    QVERIFY(QDir(folder).removeRecursively());
    QTest::keyClick(w.Filter(), Qt::Key_Return);
    QCOMPARE(w.listed(), QStringList());
    QCOMPARE(w.dialogs.informs.size(), 2);
    // In the window's own words, with the system's reason; the folder named once.
    const QString said = w.dialogs.informs.constLast().text;
    QCOMPARE(said.count(QDir::toNativeSeparators(folder)), 1);
    QVERIFY2(!said.contains(QStringLiteral("Cannot list the folder")), qPrintable(said));
}

void TstFrmLayout::newestListingCounts()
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
    QVERIFY(!w.cmdConvertFiles()->isEnabled());
    QVERIFY(!w.cmdConvert()->isEnabled());
    QVERIFY(w.Dir1()->setPath(small));

    QCOMPARE(w.listed(), QStringList{QStringLiteral("one.mp3")});
    QCOMPARE(w.frm->folder(), QDir::cleanPath(small));
    QTest::qWait(200); // time for a late result to arrive, were it taken
    QCOMPARE(w.listed(), QStringList{QStringLiteral("one.mp3")});
    QVERIFY(w.cmdConvertFiles()->isEnabled());
    QVERIFY(w.dialogs.informs.isEmpty());
}

void TstFrmLayout::previewWithNothingChecked()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    Window w;
    w.load(music.path());
    w.box("ChkHoofdletter")->setChecked(true);
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    QCOMPARE(w.frm->folderModel()->preview(), (QStringList{QStringLiteral("A.mp3"), QStringLiteral("B.mp3")}));

    w.frm->frmMenu()->mnuSelectie.at(1)->trigger(); // None
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    QCOMPARE(w.Names()->model()->rowCount(), 0);
    QVERIFY(w.Filter()->isEnabled()); // inputs are back on after Preview
}

void TstFrmLayout::selectionMenuOpensOnRightRelease_data()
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

void TstFrmLayout::selectionMenuOpensOnRightRelease()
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

    QTest::mousePress(w.List()->viewport(), static_cast<Qt::MouseButton>(button), {}, QPoint(200, 5));
    QVERIFY(!menu->isVisible()); // not on the press
    QTest::mouseRelease(w.List()->viewport(), static_cast<Qt::MouseButton>(button), {}, QPoint(200, 5));
    QCOMPARE(menu->isVisible(), opens);
    menu->hide();
    QCOMPARE(w.checks(), QList<bool>(withFiles ? 1 : 0, checkedAfter)); // the menu itself changes nothing

    // The button opens the same menu; the hidden form itself is never shown.
    QTest::mouseClick(w.cmdSelectie(), Qt::LeftButton);
    QVERIFY(menu->isVisible());
    menu->hide();
    QVERIFY(!w.frm->frmMenu()->isVisible());
}

void TstFrmLayout::selectionCommands_data()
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

void TstFrmLayout::selectionCommands()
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

void TstFrmLayout::resizeLayout()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    // Too small: it snaps back to the minimum outer size, frame included.
    w.frm->resize(300, 200);
    QCOMPARE(w.frm->frameGeometry().size(), QSize(649, 500)); // 9735 x 7500 twips

    QCOMPARE(w.List()->geometry(), Twips::rect(3000, 120, 6495, 2070));
    QCOMPARE(w.Names()->geometry(), Twips::rect(3000, 2250, 6495, 1694));
    QCOMPARE(w.Dir1()->geometry(), Twips::rect(120, 480, 2775, 2550));
    QCOMPARE(w.Filter()->y(), Twips::toPixels(3120));
    QCOMPARE(w.lblFileType()->y(), Twips::toPixels(3120));
    QCOMPARE(w.Frame1()->y(), Twips::toPixels(3420));
    QCOMPARE(w.Frame2()->y(), Twips::toPixels(3900));
    const QList<QPushButton *> buttons{w.cmdConvert(), w.cmdConvertFiles(), w.cmdSelectie(), w.cmdTaal(), w.cmdClose()};
    const QList<int> tops{3990, 4575, 5205, 5790, 6420};
    for (qsizetype i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons.at(i)->geometry(), Twips::rect(7800, tops.at(i), 1695, 495));

    // 1500 twips (100 pixels) taller: the lists share the extra height 55 : 45 and the lower
    // controls follow.
    const QSize frame = w.frm->frameGeometry().size() - w.frm->size();
    w.frm->resize(QSize(649, 600) - frame);
    QCOMPARE(w.List()->height(), Twips::toPixels(2070 + 825));
    QCOMPARE(w.Names()->height(), Twips::toPixels(1694 + 675));
    QCOMPARE(w.Names()->y(), Twips::toPixels(2250 + 825));
    QCOMPARE(w.Frame2()->y(), Twips::toPixels(3900 + 1500));
    QCOMPARE(w.cmdClose()->y(), Twips::toPixels(6420 + 1500));
}

void TstFrmLayout::minimisedWindowLeftAlone()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    const QRect before = w.List()->geometry();
    w.frm->setWindowState(Qt::WindowMinimized);
    QVERIFY(w.frm->isMinimized());
    w.frm->resize(900, 700);
    QCOMPARE(w.List()->geometry(), before);

    w.frm->setWindowState(Qt::WindowNoState);
    QCOMPARE(w.List()->width(), w.frm->frameGeometry().width() - Twips::toPixels(3240));
    QVERIFY(w.List()->width() > before.width());
}

void TstFrmLayout::aboutLinks()
{
    Window w;
    w.load(w.home.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));

    QTest::mouseClick(w.control<QLabel>("lblWebsite"), Qt::LeftButton);
    QTest::mouseClick(w.control<QLabel>("imgLogo"), Qt::LeftButton);
    QTest::mouseClick(w.control<QLabel>("lblEmail"), Qt::LeftButton);
    QTest::mouseClick(w.control<QLabel>("lblWebsite"), Qt::RightButton);
    const QUrl web = QUrl::fromUserInput(w.control<QLabel>("lblWebsite")->text() + u'/');
    QCOMPARE(w.opened, (QList<QUrl>{web, web, QUrl(u"mailto:"_qs + w.control<QLabel>("lblEmail")->text())}));
    QVERIFY(web.toString().endsWith(u'/'));
    // A failed open shows nothing.
    QVERIFY(w.dialogs.informs.isEmpty());

    for (QWidget *link : std::initializer_list<QWidget *>{
             w.control<QLabel>("lblWebsite"), w.control<QLabel>("lblEmail"), w.control<QLabel>("imgLogo")}) {
        QCOMPARE(link->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(link->cursor().hotSpot(), QPoint(11, 5));
    }
    QCOMPARE(w.control<QLabel>("Label4")->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.control<QLabel>("imgLogo")->pixmap().size(), QSize(96, 96));
}

void TstFrmLayout::closeEndsTheProgram()
{
    Window w;
    w.load(w.home.path()); // the hidden menu form is loaded by now
    QVERIFY(w.frm->frmMenu());
    w.frm->show();
    QTimer::singleShot(0, w.cmdClose(), [&w] { QTest::mouseClick(w.cmdClose(), Qt::LeftButton); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(TstFrmLayout)
#include "tst_frmlayout.moc"
