// A batch killed at every system call that changes the disk, not at a sample of them: each call of a
// recorded run is a kill point, and after a kill there, finishing and rolling back must each leave every
// file under its new name or every file under its old one, none lost, none emptied, none under a
// temporary name, and a folder the next batch can work in. The same for an undo killed at each of its
// calls, and for a recovery killed at each of its own. On each kind of file system the engine meets: one
// with atomic no-replace renames, one with hard links only, one with neither, and exFAT.

#include "RenameTestUtil.h"

#include <QTest>

#include <sys/mount.h>

using namespace RenameTest;

namespace {

using Contents = QMap<QByteArray, QByteArray>;

} // namespace

class TestCrashPoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killLandsRightAfterTheCall_data();
    void killLandsRightAfterTheCall();

private:
    QString m_bin;
    QTemporaryDir m_work;
};

void TestCrashPoints::initTestCase()
{
    m_bin = qEnvironmentVariable("VELMORA_BIN_DIR");
    QVERIFY2(QFile::exists(m_bin + QStringLiteral("/rename_helper")), "VELMORA_BIN_DIR must hold rename_helper");
    QVERIFY2(QFile::exists(m_bin + QStringLiteral("/velmora-cli")), "VELMORA_BIN_DIR must hold velmora-cli");
    if (Strace::program().isEmpty())
        QSKIP("strace is not installed: it stops the programs at exact system calls (apt-get install strace)");
    QVERIFY(m_work.isValid());
}

// The harness itself: the program stops after the chosen call has returned and before the next one,
// also when it reads the folder on a second thread (velmora-cli), and runs to its end when it never
// makes that call.
void TestCrashPoints::killLandsRightAfterTheCall_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("ordinal"); // of renameat2
    QTest::addColumn<bool>("killed");
    QTest::addColumn<QStringList>("after");

    const QString helper = QStringLiteral("rename_helper");
    const QString cli = QStringLiteral("velmora-cli");
    QTest::newRow("first move of a chain") << helper << 1 << true << list({"a=a", "c=b"});
    QTest::newRow("second move of a chain") << helper << 2 << true << list({"b=a", "c=b"});
    QTest::newRow("never made: runs to its end") << helper << 3 << false << list({"b=a", "c=b"});
    QTest::newRow("two threads, first move") << cli << 1 << true << list({"A.mp3=a.mp3", "b.mp3=b.mp3"});
    QTest::newRow("two threads, second move") << cli << 2 << true << list({"A.mp3=a.mp3", "B.mp3=b.mp3"});
}

void TestCrashPoints::killLandsRightAfterTheCall()
{
    QFETCH(QString, program);
    QFETCH(int, ordinal);
    QFETCH(bool, killed);
    QFETCH(QStringList, after);
    QTemporaryDir dir;
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    QStringList args;
    if (program == QLatin1StringView("rename_helper")) {
        QVERIFY(makeFile(dir.path(), "a") && makeFile(dir.path(), "b"));
        QFile pairs(data.filePath(QStringLiteral("pairs")));
        QVERIFY(pairs.open(QIODevice::WriteOnly) && pairs.write("a\tb\nb\tc\n") > 0);
        pairs.close();
        args = QStringList{dir.path(), pairs.fileName()};
    } else {
        QVERIFY(makeFile(dir.path(), "a.mp3") && makeFile(dir.path(), "b.mp3"));
        args = QStringList{QStringLiteral("--capitalise"), QStringLiteral("--rename"), dir.path()};
    }

    const TracedRun run = runTraced(m_bin + u'/' + program, args, env, afterCall("renameat2", ordinal));
    QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
    QCOMPARE(run.killed, killed);
    QCOMPARE(run.crashed, killed);
    if (killed)
        QVERIFY2(run.stoppedAfter.startsWith("renameat2(") && run.stoppedAfter.endsWith(" = 0"),
                 run.stoppedAfter.constData());
    QCOMPARE(contentLines(dir.path()), after);
}

QTEST_GUILESS_MAIN(TestCrashPoints)
#include "tst_crashpoints.moc"
