// SPDX-License-Identifier: GPL-3.0-or-later
// Running a batch on real folders: safe order, no overwrite, failures reported and the batch goes on.

#include "RenameTestFiles.h"

#include "../UnderWine.h"

#include "files/rename/BatchRename.h"

#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include "RenameTestUtil.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

using namespace RenameTest;

// Runs planned batches on real files and checks both the status reported for the items and what
// the folder holds afterwards. Tests get a fresh pair of temporary folders from init(), one for
// the files and one for the journals; plan() and store() wrap these for RunRename(). Files are
// mostly created with their own old name as content, so the content shows which file ended up
// under which name. Several tests change the disk between planning and running, or from the
// progress callback during the run, because a plan can be out of date by the time it is carried
// out.
class TestRunRename : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runs_data();
    void runs();
    void undecodableNameKeepsItsBytes();
    void targetCreatedBetweenPlanAndRun();
    void sourceGoneBetweenPlanAndRun();
    void cycleClosesWhenAMemberVanished();
    void cycleThatCannotCloseIsMovedBack();
    void readOnlyFolder();
    void unfinishedBatchBlocksTheNext();
    void progressIsReported();
    void folderRenamedMidBatchIsFollowed();
    void fullJournalDiskNamed_data();
    void fullJournalDiskNamed();

private:
    // All rows are checked, so `from` and `to` must have the same length and pair up one to one.
    RenamePlan plan(const QList<QByteArray> &from, const QStringList &to) const
    {
        return planFor(m_dir->path(), checkedList(from), to);
    }
    // The journals live outside the folder being renamed, so they never show up when a test
    // compares that folder's whole content.
    JournalStore store() const { return {m_store->path()}; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_store;
};

// Qt Test calls this before each test function and each data row. Assigning the new pointers
// destroys the previous QTemporaryDir objects, and their folders go with them.
void TestRunRename::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_store->isValid());
}

// Qt Test calls this after a failed test too, so whatever a test locks has to be unlocked by the
// time it returns.
void TestRunRename::cleanup()
{
    removeAllIn(m_dir->path());
}

// "old>new" rows; every old name is created with its own name as content. `after` lists
// "name=content" for the whole folder afterwards.
void TestRunRename::runs_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QStringList>("batch");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("after");

    // The order of moves must run from the free end: "03" to "04" first, then "02", then "01". In
    // list order the first move would meet a "02" that is still there.
    QTest::newRow("chain") << QStringList() << list({"01>02", "02>03", "03>04"})
                           << list({"renamed", "renamed", "renamed"}) << list({"02=01", "03=02", "04=03"});
    QTest::newRow("chain listed from its free end")
        << QStringList() << list({"03>04", "02>03", "01>02"}) << list({"renamed", "renamed", "renamed"})
        << list({"02=01", "03=02", "04=03"});
    // Neither name is free at the start, so one file has to step aside under a temporary name
    // before the other can move.
    QTest::newRow("swap") << QStringList() << list({"a>b", "b>a"}) << list({"renamed", "renamed"})
                          << list({"a=b", "b=a"});
    QTest::newRow("three-file cycle") << QStringList() << list({"a>b", "b>c", "c>a"})
                                      << list({"renamed", "renamed", "renamed"}) << list({"a=c", "b=a", "c=b"});
    // The rows of the two cycles are mixed together, so the batch has to find out from the names
    // which rows belong together; list order does not tell.
    QTest::newRow("two cycles and a chain into one")
        << QStringList() << list({"a>b", "x>y", "b>a", "y>z", "z>x", "p>q", "q>r"})
        << list({"renamed", "renamed", "renamed", "renamed", "renamed", "renamed", "renamed"})
        << list({"a=b", "b=a", "q=p", "r=q", "x=z", "y=x", "z=y"});
    // The second row keeps the refusal it got in the plan, and the run does not try it again after
    // "a" has gone.
    QTest::newRow("listed twice is renamed once")
        << QStringList() << list({"a>x", "a>x", "b>y"}) << list({"renamed", "refused:ListedTwice", "renamed"})
        << list({"x=a", "y=b"});
    QTest::newRow("refused files stay, the rest go on")
        << list({"taken"}) << list({"a>taken", "b>c", "d>"})
        << list({"refused:TargetExists", "renamed", "refused:EmptyName"}) << list({"a=a", "c=b", "d=d", "taken=taken"});
    // "B=b" is expected first because capital letters come before small ones in byte order.
    QTest::newRow("unchanged is left alone")
        << QStringList() << list({"a>a", "b>B"}) << list({"unchanged", "renamed"}) << list({"B=b", "a=a"});
    QTest::newRow("case only") << QStringList() << list({"song.mp3>Song.mp3"}) << list({"renamed"})
                               << list({"Song.mp3=song.mp3"});
}

void TestRunRename::runs()
{
    QFETCH(QStringList, others);
    QFETCH(QStringList, batch);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, after);

    for (const QString &other : others)
        QVERIFY(makeFile(m_dir->path(), other.toUtf8()));
    QList<QByteArray> from;
    QStringList to;
    for (const QString &row : batch) {
        // split() keeps empty parts, so "d>" gives "d" and an empty new name, and at(1) is valid
        // for such a row too.
        const QStringList parts = row.split(u'>');
        from.append(parts.at(0).toUtf8());
        to.append(parts.at(1));
        // A name listed twice is created only once.
        if (!QFile::exists(m_dir->path() + u'/' + parts.at(0)))
            QVERIFY(makeFile(m_dir->path(), from.last()));
    }
    const BatchResult result = RunRename(plan(from, to), store());
    // `ok` speaks for the batch as a whole: it is true even for the rows in which some files are
    // refused.
    QVERIFY2(result.ok, qPrintable(errorText(result)));
    QCOMPARE(statusTexts(result.items), statuses);

    QCOMPARE(contentLines(m_dir->path()), after);
    // A batch that ran to its end must not leave a journal that looks unfinished.
    QVERIFY(!FindUnfinished(m_dir->path(), store()));
}

void TestRunRename::undecodableNameKeepsItsBytes()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: there is no name whose bytes are not UTF-8");
#else
    // The byte 0xE9 would start a longer sequence in UTF-8, but a space follows, so the name
    // cannot be decoded as UTF-8.
    const QByteArray odd("caf\xe9 song.mp3");
    QVERIFY(makeFile(m_dir->path(), odd));
    // The name rules work on the text form; the undecodable byte rides along untouched.
    QString newName = FileName::decode(odd);
    // Only the first letter changes in the text form. The bytes after it must come back from
    // decode and encode exactly as they were.
    newName[0] = u'C';
    const BatchResult result = RunRename(plan({odd}, {newName}), store());
    QVERIFY(result.ok);
    QCOMPARE(statusTexts(result.items), list({"renamed"}));
    QCOMPARE(namesIn(m_dir->path()), QSet<QByteArray>{QByteArray("Caf\xe9 song.mp3")});
    // The content is still the old name, which shows that the file was moved and not made anew.
    QCOMPARE(contentOf(m_dir->path(), "Caf\xe9 song.mp3"), odd);
#endif
}

void TestRunRename::targetCreatedBetweenPlanAndRun()
{
    for (const char *name : {"a", "c"})
        QVERIFY(makeFile(m_dir->path(), name));
    // The plan is made while "b" and "d" are free, so both rows pass the check here.
    const RenamePlan planned = plan({"a", "c"}, list({"b", "d"}));
    QCOMPARE(statusTexts(planned.items), list({"rename", "rename"}));
    QVERIFY(makeFile(m_dir->path(), "b", "someone else's")); // another program, meanwhile

    const BatchResult result = RunRename(planned, store());
    QVERIFY(result.ok);
    // The run has to notice the new "b" at the moment of the move. That fails only this item; "c"
    // still becomes "d".
    QCOMPARE(statusTexts(result.items), list({"failed:TargetAppeared", "renamed"}));
    QCOMPARE(contentOf(m_dir->path(), "b"), QByteArray("someone else's"));
    QCOMPARE(contentOf(m_dir->path(), "a"), QByteArray("a"));
    QCOMPARE(contentOf(m_dir->path(), "d"), QByteArray("c"));
}

void TestRunRename::sourceGoneBetweenPlanAndRun()
{
    for (const char *name : {"a", "b", "c"})
        QVERIFY(makeFile(m_dir->path(), name));
    const RenamePlan planned = plan({"a", "b", "c"}, list({"x", "y", "z"}));
    // The plan still lists "b". Its item fails when its turn comes, and the items before and after
    // it go through.
    QVERIFY(QFile::remove(m_dir->path() + QStringLiteral("/b")));
    const BatchResult result = RunRename(planned, store());
    QVERIFY(result.ok);
    QCOMPARE(statusTexts(result.items), list({"renamed", "failed:SourceMissing", "renamed"}));
    QCOMPARE(namesIn(m_dir->path()), (QSet<QByteArray>{"x", "z"}));
}

void TestRunRename::cycleClosesWhenAMemberVanished()
{
    for (const char *name : {"a", "b", "c"})
        QVERIFY(makeFile(m_dir->path(), name));
    // The cycle is a to b, b to c, c to a. With "b" gone, "a" can take its name and "c" can take
    // the name "a", while the name "c" ends up unused.
    const RenamePlan planned = plan({"a", "b", "c"}, list({"b", "c", "a"}));
    QVERIFY(QFile::remove(m_dir->path() + QStringLiteral("/b")));
    const BatchResult result = RunRename(planned, store());
    QVERIFY(result.ok);
    QCOMPARE(statusTexts(result.items), list({"renamed", "failed:SourceMissing", "renamed"}));
    QCOMPARE(contentOf(m_dir->path(), "b"), QByteArray("a"));
    QCOMPARE(contentOf(m_dir->path(), "a"), QByteArray("c"));
    // Two files are left of three, so nothing remains under a temporary name.
    QCOMPARE(namesIn(m_dir->path()).size(), 2);
}

void TestRunRename::cycleThatCannotCloseIsMovedBack()
{
    for (const char *name : {"a", "b", "c", "x"})
        QVERIFY(makeFile(m_dir->path(), name));
    // "a" moves last in its cycle, after "c" is parked and "b" has taken "c": its failure must
    // undo both, or "c" would be left under a temporary name.
    const RenamePlan planned = plan({"a", "b", "c", "x"}, list({"b", "c", "a", "y"}));
#ifdef Q_OS_WIN
    // Open in another program, as in a player: QFile shares a file for reading and writing, not
    // for renaming.
    QFile locked(m_dir->filePath(QStringLiteral("a")));
    QVERIFY(locked.open(QIODevice::ReadOnly));
#else
    // The immutable attribute makes the system refuse to rename "a", while the other files in the
    // folder can still be moved.
    ImmutableGuard locked(m_dir->path() + QStringLiteral("/a"));
    if (!locked.isOn())
        QSKIP("this file system cannot make a file unchangeable (needs ext4 or similar and root)");
#endif

    const BatchResult result = RunRename(planned, store());
    QVERIFY(result.ok);
    // Only "a" fails with the system's error. The other two fail because their targets are held
    // again: "c" is back in its place and blocks "b", and "a" never moved and blocks "c". The row
    // for "x" is outside the cycle and goes through.
    QCOMPARE(statusTexts(result.items),
             list({"failed:SystemError", "failed:TargetExists", "failed:TargetExists", "renamed"}));
    // The whole folder is compared, so a file left under a temporary name would fail the test
    // here.
    QCOMPARE(contentsIn(m_dir->path()), (QMap<QByteArray, QByteArray>{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"y", "x"}}));
    QVERIFY(!FindUnfinished(m_dir->path(), store()));
}

void TestRunRename::readOnlyFolder()
{
#ifdef Q_OS_WIN
    QSKIP("a folder that refuses changes is made with Linux's permission bits or immutable attribute");
#else
    for (const char *name : {"a", "b"})
        QVERIFY(makeFile(m_dir->path(), name));
    // The plan is made while the folder can still be changed, so the refusal comes during the run
    // and not while planning.
    const RenamePlan planned = plan({"a", "b"}, list({"b", "a"}));
    // Root ignores permission bits, so root makes the folder immutable instead.
    const bool root = ::geteuid() == 0;
    ImmutableGuard locked(root ? m_dir->path() : QString());
    if (root && !locked.isOn())
        QSKIP("running as root on a file system that cannot make a folder unchangeable");
    // Read and search permission without write: the files can be found, but renaming needs write
    // permission on the folder that holds them.
    if (!root)
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));

    const BatchResult result = RunRename(planned, store());
    // The permissions come back before the first check, because a failing QVERIFY returns at once
    // and cleanup() could then not remove the files.
    if (!root)
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(result.ok);
    QCOMPARE(result.items.size(), 2);
    // In a swap the first move already fails, so both items must end as failed, and both must
    // carry the system's explanation.
    for (const RenameItem &item : result.items) {
        QCOMPARE(item.status, RenameStatus::Failed);
        QVERIFY(!item.detail.isEmpty());
    }
    QCOMPARE(contentsIn(m_dir->path()), (QMap<QByteArray, QByteArray>{{"a", "a"}, {"b", "b"}}));
#endif
}

// A batch that ended normally can be undone but not recovered: FindUnfinished() finds nothing, and
// Recover() answers with NothingToRecover instead of touching the files.
void TestRunRename::unfinishedBatchBlocksTheNext()
{
    // A journal left Running, as a killed process leaves it, is made by stopping a real batch
    // through the test hook in the crash test; here the engine only has to refuse politely.
    QVERIFY(makeFile(m_dir->path(), "a"));
    QVERIFY(RunRename(plan({"a"}, list({"b"})), store()).ok);
    QVERIFY(BatchStateOf(m_dir->path(), store()).hasUndo);
    QVERIFY(!FindUnfinished(m_dir->path(), store()));
    const BatchResult nothing = Recover(m_dir->path(), store(), RecoverMode::Finish);
    QVERIFY(!nothing.ok);
    QVERIFY(nothing.failure.error == BatchError::NothingToRecover);
}

void TestRunRename::progressIsReported()
{
    QList<QByteArray> from;
    QStringList to;
    for (int i = 0; i < 3000; ++i) {
        from.append("f" + QByteArray::number(i));
        to.append(QStringLiteral("g%1").arg(i));
        QVERIFY(makeFile(m_dir->path(), from.last()));
    }
    // Starts below zero so that a first report of 0 files done passes the check that the count
    // never goes back.
    qsizetype last = -1;
    qsizetype calls = 0;
    QList<BatchStage> stages;
    const BatchResult result =
        RunRename(plan(from, to), store(), [&](qsizetype done, qsizetype total, BatchStage stage) {
            // A failing check in here returns from the callback only. The batch goes on, but Qt
            // Test has recorded the failure.
            QVERIFY(done >= last && done <= total);
            QCOMPARE(total, 3000);
            last = done;
            ++calls;
            // Repeated reports of one stage are stored once, so the list shows the changes of
            // stage; going back to an earlier stage would add a fourth entry.
            if (stages.isEmpty() || stages.last() != stage)
                stages.append(stage);
        });
    QVERIFY(result.ok);
    QCOMPARE(last, 3000);
    QVERIFY(calls > 1);
    // Moving, then the wait for the disk, then done: "done" comes only once the names are on the disk.
    QCOMPARE(stages, QList<BatchStage>({BatchStage::Moving, BatchStage::Syncing, BatchStage::Synced}));
    QVERIFY(result.durable);
}

// The batch works on the folder it opened: renamed by someone else while the batch runs, the
// folder is followed there, and no file is looked for at the old path or left behind.
void TestRunRename::folderRenamedMidBatchIsFollowed()
{
    if (RunningUnderWine())
        QSKIP("wine keeps the path a folder was opened by for its handle (GetFinalPathNameByHandleW), "
              "where Windows gives the folder's path now");
    // The folder that is renamed is a subfolder, so the temporary folder around it keeps its path
    // and can still be cleaned up.
    const QString album = m_dir->path() + QStringLiteral("/album");
    const QString moved = m_dir->path() + QStringLiteral("/album (2001)");
    QVERIFY(QDir().mkpath(album));
    QList<QByteArray> from;
    QStringList to;
    QSet<QByteArray> expected;
    for (int i = 0; i < 1100; ++i) {
        from.append("f" + QByteArray::number(i));
        to.append(QStringLiteral("g%1").arg(i));
        expected.insert(to.last().toUtf8());
        QVERIFY(makeFile(album, from.last()));
    }
    bool renamed = false;
    const BatchResult result = RunRename(planFor(album, checkedList(from), to), store(),
                                         [&](qsizetype done, qsizetype total, BatchStage stage) {
                                             // Acts on a report made while files are still waiting
                                             // to be moved; the flag keeps a successful rename
                                             // from being repeated.
                                             if (!renamed && stage == BatchStage::Moving && done < total)
                                                 renamed = QDir().rename(album, moved);
                                         });
    // If no such report came or the rename was refused, the checks below would say nothing about
    // following a folder, so this is checked first.
    QVERIFY(renamed);
    QVERIFY2(result.ok, qPrintable(errorText(result)));
    for (const RenameItem &item : result.items)
        QVERIFY2(item.status == RenameStatus::Renamed, qPrintable(statusText(item)));
    // An exact match of the names shows that files moved before and after the folder's own rename
    // are all in the new place, with no old or temporary name among them.
    QCOMPARE(namesIn(moved), expected);
    // The run must not make the folder again at its old path.
    QVERIFY(!QFileInfo::exists(album));
}

// Journals kept on a file system with no room left: the batch does not start, renames nothing, and
// says why in the system's words, whichever write found the disk full.
void TestRunRename::fullJournalDiskNamed_data()
{
    QTest::addColumn<QString>("options"); // of the journals' tmpfs
    QTest::addColumn<bool>("storeMade");  // the journal folder is made before the batch
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("error");
    // The journal folder and the lock fit here, but the journal of 3000 items outgrows 64 KiB, so
    // it is the write that fails.
    QTest::newRow("journal does not fit") << "size=64k" << false << 3000 << int(BatchError::JournalNotWritten);
    // The root folder of the tmpfs uses up its only inode, so not even the journal folder can be
    // made.
    QTest::newRow("no room for the journal folder")
        << "size=64k,nr_inodes=1" << false << 3 << int(BatchError::NoJournalFolder);
    // The root folder and the journal folder, made beforehand, take both inodes, which leaves none
    // for the lock file.
    QTest::newRow("no room for the lock") << "size=64k,nr_inodes=2" << true << 3 << int(BatchError::LockNotMade);
}

void TestRunRename::fullJournalDiskNamed()
{
#ifdef Q_OS_WIN
    QSKIP("a small full file system for the journals is a tmpfs, mounted as on Linux");
#else
    QFETCH(QString, options);
    QFETCH(bool, storeMade);
    QFETCH(int, files);
    QFETCH(int, error);
    if (::geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root");
    QTemporaryDir where;
    const QByteArray mountPoint = QFile::encodeName(where.path());
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.toLatin1().constData()) != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno))));
    // Declared after `where`, so it is destroyed first and the tmpfs is gone before QTemporaryDir
    // removes the folder beneath it. Being a destructor, it also runs when a failing check returns
    // early.
    struct Unmount
    {
        QByteArray path;
        // MNT_DETACH takes the mount out of the tree at once, even if something on it is still in
        // use.
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const JournalStore full{where.filePath(QStringLiteral("velmora"))};
    if (storeMade)
        QVERIFY(QDir().mkpath(full.directory));

    QList<QByteArray> from;
    QStringList to;
    for (int i = 0; i < files; ++i) {
        from.append("song_" + QByteArray::number(i) + ".mp3");
        to.append(QStringLiteral("song %1.mp3").arg(i));
        QVERIFY(makeFile(m_dir->path(), from.last()));
    }
    // The songs lie in the usual temporary folder and only the journals on the full disk, so the
    // files themselves could well be renamed.
    const BatchResult result = RunRename(plan(from, to), full);
    QVERIFY(!result.ok);
    // `ok` alone would not tell the three cases apart. The error says which step ran out of room,
    // while the detail below is the same for all three.
    QCOMPARE(int(result.failure.error), error);
    QCOMPARE(result.failure.detail, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QVERIFY2(errorText(result).contains(QStringLiteral("No space left on device")), qPrintable(errorText(result)));
    // The first song still has its old name and the new name does not exist, so the batch stopped
    // before its first move.
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("song_0.mp3"))));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("song 0.mp3"))));
#endif
}

// Runs without a GUI, as these tests need only files and the console.
QTEST_GUILESS_MAIN(TestRunRename)
#include "tst_runrename.moc"
