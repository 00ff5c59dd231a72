// SPDX-License-Identifier: GPL-3.0-or-later
// Moves on file systems that cannot refuse to replace in one call, where a move takes two calls
// (a second link, then the old name removed; an empty placeholder, then a rename over it). Each
// call is made to fail, or to report a failure after it took effect, and no file may be lost:
// a name is only removed once it is known to be the placeholder or a second link.

#include "RenameTestUtil.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace RenameTest;

class TestFallbacks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void failingCallLosesNothing_data();
    void failingCallLosesNothing();
    void renameThatReportsAnErrorAfterTakingEffect();

private:
    QProcessEnvironment environment() const;
    QString cli() const { return qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli"); }

    QTemporaryDir m_work;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_data;
    ExfatMount m_exfat;
    QString m_exfatWhyNot;
};

void TestFallbacks::initTestCase()
{
    m_exfatWhyNot = m_exfat.mount(m_work.path());
}

void TestFallbacks::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(makeFile(m_dir->path(), "t1.mp3", "precious") && makeFile(m_dir->path(), "t2.mp3", "two"));
}

QProcessEnvironment TestFallbacks::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_data->path());
    return env;
}

void TestFallbacks::failingCallLosesNothing_data()
{
    QTest::addColumn<QStringList>("faults");
    const QStringList noReplace{QStringLiteral("renameat2:error=EINVAL")};
    const QStringList noLinks = noReplace + QStringList{QStringLiteral("linkat:error=EPERM")};
    QTest::newRow("link: removing the old name fails")
        << noReplace + QStringList{QStringLiteral("unlinkat:error=EIO:when=1")};
    QTest::newRow("link: making the link fails") << noReplace + QStringList{QStringLiteral("linkat:error=EIO:when=1")};
    QTest::newRow("placeholder: the rename over it fails")
        << noLinks + QStringList{QStringLiteral("renameat:error=EIO:when=1")};
    QTest::newRow("placeholder: the rename over it finds no file")
        << noLinks + QStringList{QStringLiteral("renameat:error=ENOENT:when=1")};
}

// The first file's move fails at one of its calls: it keeps its old name and its content, nothing is
// left under the new name, and the rest of the batch goes on. Files move in the order the folder
// lists them, so the first may be either.
void TestFallbacks::failingCallLosesNothing()
{
    QFETCH(QStringList, faults);
    const TracedRun run =
        runTraced(cli(), {QStringLiteral("--prefix"), QStringLiteral("z"), QStringLiteral("--rename"), m_dir->path()},
                  environment(), {}, faults);
    if (!run.problem.isEmpty())
        QSKIP(qPrintable(run.problem));
    QCOMPARE(run.exitCode, 1);
    const bool firstFailed = run.out.contains("t1.mp3 -> zt1.mp3  [failed");
    QVERIFY2(firstFailed != run.out.contains("t2.mp3 -> zt2.mp3  [failed"), run.out.constData());
    QCOMPARE(contentLines(m_dir->path()),
             firstFailed ? list({"t1.mp3=precious", "zt2.mp3=two"}) : list({"t2.mp3=two", "zt1.mp3=precious"}));
}

// The placeholder path of exFAT, where the rename over the placeholder took effect but reported
// that the file was not found: the file is under its new name, and stays there.
void TestFallbacks::renameThatReportsAnErrorAfterTakingEffect()
{
    if (!m_exfatWhyNot.isEmpty())
        QSKIP(qPrintable(m_exfatWhyNot));
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        QSKIP("gdb is not installed");
    const QString music = m_exfat.path();
    removeAllIn(music);
    QVERIFY(makeFile(music, "t1.mp3", "precious") && makeFile(music, "t2.mp3", "two"));
    QProcess p;
    p.setProcessEnvironment(environment());
    // Stop where the first rename returns, and make it say "no such file".
    p.start(gdb, {QStringLiteral("-batch"), QStringLiteral("-ex"), QStringLiteral("catch syscall renameat"),
                  QStringLiteral("-ex"), QStringLiteral("run"), QStringLiteral("-ex"), QStringLiteral("continue"),
                  QStringLiteral("-ex"), QStringLiteral("set $rax=-2"), QStringLiteral("-ex"), QStringLiteral("delete"),
                  QStringLiteral("-ex"), QStringLiteral("continue"), QStringLiteral("--args"), cli(),
                  QStringLiteral("--prefix"), QStringLiteral("z"), QStringLiteral("--rename"), music});
    QVERIFY(p.waitForFinished(120000));
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY2(out.contains("Catchpoint 1 (returned from syscall renameat)"), out.constData());
    QCOMPARE(contentLines(music), list({"zt1.mp3=precious", "zt2.mp3=two"}));
    QVERIFY2(out.contains("t1.mp3 -> zt1.mp3  [renamed]"), out.constData());
}

QTEST_GUILESS_MAIN(TestFallbacks)
#include "tst_fallbacks.moc"
