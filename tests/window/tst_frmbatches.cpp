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

// Convert, undo and the recovery of a batch cut short, from the window.
class TstFrmBatches final : public QObject
{
    Q_OBJECT

private slots:
    void convertRenamesAndRelists();
    void refusedRowsMarkedAndSummarised();
    void noSecondBatchWhileOneRuns();
    void undoFromTheWindow_data();
    void undoFromTheWindow();
    void unfinishedBatchOffered_data();
    void unfinishedBatchOffered();
    void damagedJournalReported();
    void quitSignalWaitsForTheBatch();
};

void TstFrmBatches::convertRenamesAndRelists()
{
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("song title.mp3"), QStringLiteral("other_one.mp3"), QStringLiteral("Same.mp3"),
                         QStringLiteral("skip me.mp3")});
    Window w;
    w.load(music.path());
    w.box("ChkHoofdletter")->setChecked(true);
    w.box("chkUnderscores")->setChecked(true);
    // Check marks are read when Convert runs, not at the last Preview.
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    w.uncheck(QStringLiteral("skip me.mp3"));

    QVERIFY(w.convertAndWait(w.cmdConvertFiles()));
    const QStringList expected{QStringLiteral("Other One.mp3"), QStringLiteral("Same.mp3"),
                               QStringLiteral("Song Title.mp3"), QStringLiteral("skip me.mp3")};
    QCOMPARE(filesOnDisk(music.path()), expected);
    // Listed in name order without regard to case.
    QCOMPARE(w.listed(), (QStringList{QStringLiteral("Other One.mp3"), QStringLiteral("Same.mp3"),
                                      QStringLiteral("skip me.mp3"), QStringLiteral("Song Title.mp3")}));
    QCOMPARE(w.checks(), QList<bool>(4, true)); // a fresh listing
    QVERIFY2(w.dialogs.informs.isEmpty(), "nothing to report when every file was renamed");
    QVERIFY(w.Filter()->isEnabled());
    QVERIFY(w.cmdConvertFiles()->isEnabled());
}

void TstFrmBatches::refusedRowsMarkedAndSummarised()
{
    QTemporaryDir music;
    touch(music.path(),
          {QStringLiteral("one_two.mp3"), QStringLiteral("one two.mp3"), QStringLiteral("three_four.mp3")});
    Window w;
    w.load(music.path());
    w.uncheck(QStringLiteral("one two.mp3")); // outside the batch, and in the way of one_two.mp3
    w.box("chkUnderscores")->setChecked(true);

    QSignalSpy checked(w.frm.get(), &FrmMain::previewChecked);
    QTest::mouseClick(w.cmdConvert(), Qt::LeftButton);
    QAbstractItemModel *names = w.Names()->model();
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

    QVERIFY(w.convertAndWait(w.cmdConvertFiles()));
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

void TstFrmBatches::noSecondBatchWhileOneRuns()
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
    QTest::mouseClick(w.cmdConvertFiles(), Qt::LeftButton);
    // While the journal is looked at, nothing else starts either: not through the buttons, nor
    // through the undo shortcut, which no disabled button stops.
    QVERIFY(w.frm->isLooking());
    QVERIFY(!w.cmdConvertFiles()->isEnabled());
    QTest::mouseClick(w.cmdConvertFiles(), Qt::LeftButton);
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    QTest::keySequence(w.frm.get(), QKeySequence::Undo);
    // Until the window has taken the result, every way to start more work is shut, and the
    // progress shows.
    QVERIFY(QTest::qWaitFor([&w] { return w.frm->isBatchRunning(); }, 10000));
    QVERIFY(!w.prgBatch()->isHidden());
    QVERIFY(!w.cmdConvertFiles()->isEnabled());
    QVERIFY(!w.cmdConvert()->isEnabled());
    QVERIFY(!w.Filter()->isEnabled());
    QTest::mouseClick(w.cmdConvertFiles(), Qt::LeftButton);
    w.frm->frmMenu()->mnuSelectie.at(1)->trigger();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 1);
    const QStringList after = filesOnDisk(music.path());
    QCOMPARE(after.size(), names.size());
    QVERIFY(std::all_of(after.cbegin(), after.cend(), [](const QString &name) { return name.startsWith(u'x'); }));
    // The bar then says for a while that the files are on the disk, and goes.
    QVERIFY(!w.prgBatch()->isHidden());
    QCOMPARE(w.prgBatch()->format(), QStringLiteral("Done: the files are safely on the disk"));
    QTRY_VERIFY_WITH_TIMEOUT(w.prgBatch()->isHidden(), 10000);
}

void TstFrmBatches::undoFromTheWindow_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("undo button") << false;
    QTest::newRow("Ctrl+Z") << true;
}

void TstFrmBatches::undoFromTheWindow()
{
    QFETCH(bool, byShortcut);
    QTemporaryDir music;
    touch(music.path(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    Window w;
    w.load(music.path());
    w.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.frm.get()));
    QVERIFY(!w.cmdUndo()->isEnabled()); // nothing to undo yet
    w.box("ChkHoofdletter")->setChecked(true);
    QVERIFY(w.convertAndWait(w.cmdConvertFiles()));
    QCOMPARE(filesOnDisk(music.path()), (QStringList{QStringLiteral("A.mp3"), QStringLiteral("B.mp3")}));
    QVERIFY(w.cmdUndo()->isEnabled());

    QSignalSpy finished(w.frm.get(), &FrmMain::batchFinished);
    if (byShortcut) {
        w.frm->activateWindow();
        w.List()->setFocus();
        QTest::keyClick(w.List(), Qt::Key_Z, Qt::ControlModifier);
    } else {
        QTest::mouseClick(w.cmdUndo(), Qt::LeftButton);
    }
    QVERIFY(!finished.isEmpty() || finished.wait(10000));
    QCOMPARE(filesOnDisk(music.path()), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
    QCOMPARE(w.listed(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
    QVERIFY(w.dialogs.informs.isEmpty());
}

void TstFrmBatches::unfinishedBatchOffered_data()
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

void TstFrmBatches::unfinishedBatchOffered()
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
        QVERIFY(w.Dir1()->setPath(music.path()));
        w.settle();
    }
    QCOMPARE(w.dialogs.chooses.size(), 1);
    QVERIFY2(w.dialogs.chooses.constFirst().text.contains(QStringLiteral("3 ")),
             qPrintable(w.dialogs.chooses.constFirst().text));

    if (after.isEmpty()) {
        QCOMPARE(filesOnDisk(music.path()), cutShort);
        // Convert does not start a new batch over an unfinished one: it offers recovery again.
        w.box("ChkHoofdletter")->setChecked(true);
        QTest::mouseClick(w.cmdConvertFiles(), Qt::LeftButton);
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
void TstFrmBatches::damagedJournalReported()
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
    QTest::mouseClick(w.cmdConvertFiles(), Qt::LeftButton);
    w.settle();
    QCOMPARE(w.dialogs.informs.size(), 2);
    QVERIFY(w.dialogs.chooses.isEmpty());
    QVERIFY(!w.frm->isBatchRunning());
    QCOMPARE(filesOnDisk(music.path()), before);
}

// SIGTERM (a session ending, a `kill`) closes the window as its Close button would: a batch in
// flight runs to its end first, so nothing is left for recovery.
void TstFrmBatches::quitSignalWaitsForTheBatch()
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

    QTest::mouseClick(w.cmdConvertFiles(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&w] { return w.frm->isBatchRunning(); }, 10000));
    ::raise(SIGTERM);
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    const QStringList after = filesOnDisk(music.path());
    QCOMPARE(after.size(), names.size());
    QVERIFY(std::all_of(after.cbegin(), after.cend(), [](const QString &name) { return name.startsWith(u'x'); }));
    QVERIFY(!FindUnfinished(music.path(), JournalStore{w.home.filePath(QStringLiteral("journals"))}));
}

QTEST_MAIN(TstFrmBatches)
#include "tst_frmbatches.moc"
