// Renaming on a case-insensitive file system without atomic no-replace renames or hard links:
// an exFAT image mounted through FUSE. Skips, saying why, where the machine cannot mount one.

#include "RenameTestUtil.h"

#include "files/rename/BatchRename.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace RenameTest;

class TestRenameExfat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void renamesWithoutOverwriting();
    void caseOnlyRenameAndUndo();
    void undoLeavesAnotherFileAlone_data();
    void undoLeavesAnotherFileAlone();
    void killedBatchRecoveredByNames_data();
    void killedBatchRecoveredByNames();

private:
    // Runs a tool; empty when it worked, otherwise what it said.
    QString tool(const QString &program, const QStringList &args, QByteArray *out = nullptr);
    JournalStore store() const { return {m_store.path()}; }

    QTemporaryDir m_work;
    QTemporaryDir m_store;
    QString m_mount;
    QString m_loop;
    bool m_mounted = false;
};

QString TestRenameExfat::tool(const QString &program, const QStringList &args, QByteArray *out)
{
    const QString path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                                  QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (path.isEmpty())
        return program + QStringLiteral(" is not installed");
    QProcess p;
    p.start(path, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return {};
}

void TestRenameExfat::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("mounting an exFAT image needs root (loop device and FUSE)");
    const QString image = m_work.path() + QStringLiteral("/exfat.img");
    m_mount = m_work.path() + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(m_mount));
    {
        QFile f(image);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(16 * 1024 * 1024));
    }
    QString why = tool(QStringLiteral("mkfs.exfat"), {image});
    QByteArray loop;
    if (why.isEmpty())
        why = tool(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop);
    if (!why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("cannot make an exFAT image here (%1); scripts/install-deps.sh installs "
                                        "exfatprogs and exfat-fuse")
                             .arg(why)));
    m_loop = QString::fromLocal8Bit(loop);
    why = tool(QStringLiteral("mount.exfat-fuse"), {m_loop, m_mount});
    if (!why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("cannot mount the exFAT image (%1)").arg(why)));
    m_mounted = true;
}

void TestRenameExfat::cleanupTestCase()
{
    if (m_mounted)
        tool(QStringLiteral("umount"), {m_mount});
    if (!m_loop.isEmpty())
        tool(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
}

void TestRenameExfat::init()
{
    removeAllIn(m_mount);
}

void TestRenameExfat::renamesWithoutOverwriting()
{
    for (const char *name : {"a.mp3", "b.mp3", "plain.mp3", "k.mp3", "keep.mp3"})
        QVERIFY(makeFile(m_mount, name));
    // "KEEP.mp3" is "keep.mp3" to this file system: the rename must fail, not replace it.
    const RenamePlan plan = PlanRename(m_mount, checkedList({"a.mp3", "b.mp3", "plain.mp3", "k.mp3"}),
                                       list({"b.mp3", "a.mp3", "new.mp3", "KEEP.mp3"}));
    const BatchResult result = RunRename(plan, store());
    QVERIFY(result.ok);
    QCOMPARE(result.items.at(0).status, RenameStatus::Renamed);
    QCOMPARE(result.items.at(1).status, RenameStatus::Renamed);
    QCOMPARE(result.items.at(2).status, RenameStatus::Renamed);
    QVERIFY(result.items.at(3).status == RenameStatus::Refused || result.items.at(3).status == RenameStatus::Failed);
    QCOMPARE(contentsIn(m_mount), (QMap<QByteArray, QByteArray>{{"a.mp3", "b.mp3"},
                                                                {"b.mp3", "a.mp3"},
                                                                {"new.mp3", "plain.mp3"},
                                                                {"k.mp3", "k.mp3"},
                                                                {"keep.mp3", "keep.mp3"}}));
}

void TestRenameExfat::caseOnlyRenameAndUndo()
{
    QVERIFY(makeFile(m_mount, "song title.mp3"));
    const RenamePlan plan = PlanRename(m_mount, checkedList({"song title.mp3"}), list({"Song Title.mp3"}));
    QCOMPARE(statusTexts(plan.items), list({"rename"}));
    QVERIFY(plan.items.at(0).viaTemporary); // the same file answers to both names here

    const BatchResult result = RunRename(plan, store());
    QVERIFY(result.ok);
    QCOMPARE(statusTexts(result.items), list({"renamed"}));
    QCOMPARE(namesIn(m_mount), QSet<QByteArray>{"Song Title.mp3"});
    QCOMPARE(contentOf(m_mount, "Song Title.mp3"), QByteArray("song title.mp3"));

    const BatchResult undone = UndoLastBatch(m_mount, store());
    QVERIFY2(undone.ok, qPrintable(undone.error));
    QCOMPARE(statusTexts(undone.items), list({"renamed"}));
    QCOMPARE(namesIn(m_mount), QSet<QByteArray>{"song title.mp3"});
}

// This file system gives every file the same inode number, so a file cannot be known by it. After
// a batch, the file under a new name is replaced by another: undo must leave that one alone, told
// apart by its size or its modification time.
void TestRenameExfat::undoLeavesAnotherFileAlone_data()
{
    QTest::addColumn<QByteArray>("content"); // of the file put under the new name
    QTest::addColumn<bool>("backdated");     // its modification time set to that of the old file
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QMap<QByteArray, QByteArray>>("after");

    QTest::newRow("another size") << QByteArray("another file") << true << list({"refused:ChangedSince"})
                                  << QMap<QByteArray, QByteArray>{{"b.mp3", "another file"}, {"keep.mp3", "a.mp3"}};
    QTest::newRow("same size, another time") << QByteArray("12345") << false << list({"refused:ChangedSince"})
                                             << QMap<QByteArray, QByteArray>{{"b.mp3", "12345"}, {"keep.mp3", "a.mp3"}};
    QTest::newRow("the renamed file itself")
        << QByteArray() << false << list({"renamed"}) << QMap<QByteArray, QByteArray>{{"a.mp3", "a.mp3"}};
}

void TestRenameExfat::undoLeavesAnotherFileAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, backdated);
    QFETCH(QStringList, statuses);
    using Contents = QMap<QByteArray, QByteArray>;
    QFETCH(Contents, after);

    QVERIFY(makeFile(m_mount, "a.mp3"));
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, pathOf(m_mount, "a.mp3").constData(), old, 0) == 0);
    QVERIFY(RunRename(PlanRename(m_mount, checkedList({"a.mp3"}), list({"b.mp3"})), store()).ok);
    if (!content.isNull()) {
        QCOMPARE(::rename(pathOf(m_mount, "b.mp3").constData(), pathOf(m_mount, "keep.mp3").constData()), 0);
        QVERIFY(makeFile(m_mount, "b.mp3", content));
        const time_t when = backdated ? 1000000000 : 1500000000;
        const struct timespec other[2] = {{when, 0}, {when, 0}};
        QVERIFY(::utimensat(AT_FDCWD, pathOf(m_mount, "b.mp3").constData(), other, 0) == 0);
    }

    const BatchResult undone = UndoLastBatch(m_mount, store());
    QVERIFY2(undone.ok, qPrintable(undone.error));
    QCOMPARE(statusTexts(undone.items), statuses);
    QCOMPARE(contentsIn(m_mount), after);
}

// Killed at each move of a cycle and a plain rename, then finished or rolled back: with no
// identities to go by, recovery reads the names.
void TestRenameExfat::killedBatchRecoveredByNames_data()
{
    QTest::addColumn<qint64>("killAfter");
    QTest::addColumn<RecoverMode>("mode");
    for (qint64 k = 1; k <= 4; ++k) {
        QTest::addRow("killed after move %lld, finish", static_cast<long long>(k)) << k << RecoverMode::Finish;
        QTest::addRow("killed after move %lld, rollback", static_cast<long long>(k)) << k << RecoverMode::Rollback;
    }
}

void TestRenameExfat::killedBatchRecoveredByNames()
{
    QFETCH(qint64, killAfter);
    QFETCH(RecoverMode, mode);
    for (const char *name : {"a", "b", "c", "d"})
        QVERIFY(makeFile(m_mount, name));
    const QString pairs = m_work.path() + QStringLiteral("/pairs");
    {
        QFile f(pairs);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("a\tb\nb\tc\nc\ta\nd\te\n");
    }
    QTemporaryDir data;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("VELMORA_TEST_KILL_AFTER"), QString::number(killAfter));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/rename_helper"), {m_mount, pairs});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);

    const JournalStore journals{data.path() + QStringLiteral("/velmora")};
    QVERIFY(FindUnfinished(m_mount, journals));
    const BatchResult recovered = Recover(m_mount, journals, mode);
    QVERIFY2(recovered.ok, qPrintable(recovered.error));
    QVERIFY(!FindUnfinished(m_mount, journals));
    if (mode == RecoverMode::Finish)
        QCOMPARE(contentsIn(m_mount), (QMap<QByteArray, QByteArray>{{"a", "c"}, {"b", "a"}, {"c", "b"}, {"e", "d"}}));
    else
        QCOMPARE(contentsIn(m_mount), (QMap<QByteArray, QByteArray>{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}}));
}

QTEST_GUILESS_MAIN(TestRenameExfat)
#include "tst_rename_exfat.moc"
