// SPDX-License-Identifier: GPL-3.0-or-later
// A batch killed with SIGKILL at chosen points: afterwards no file is lost, none keeps a temporary
// name, and recovery leaves every name old or every name new, as asked. strace stops the batch right
// after a chosen move (see runTraced).

#include "RenameTestUtil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace RenameTest;

class TestRenameCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void killedThenRecovered_data();
    void killedThenRecovered();

private:
    QProcessEnvironment environment() const;
    Run run(const QString &program, const QStringList &args) const;
    Run cli(const QStringList &args) const { return run(m_bin + QStringLiteral("/velmora-cli"), args); }
    // Runs a program and kills it right after its killAfter-th move on disk.
    TracedRun killed(const QString &program, const QStringList &args, qint64 killAfter) const;
    void expectNames(const QMap<QByteArray, QByteArray> &expected) const;
    void forgetProgress() const;

    QString m_bin;
    QString m_pairsFile;
    QMap<QByteArray, QByteArray> m_old; // name -> content before the batch
    QMap<QByteArray, QByteArray> m_new; // name -> content after it
    qint64 m_moves = 0;                 // moves on disk that the whole batch takes
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_data;
    QTemporaryDir m_pairsDir;
};

QProcessEnvironment TestRenameCrash::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_data->path());
    return env;
}

Run TestRenameCrash::run(const QString &program, const QStringList &args) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::CrashExit, p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// In a temporary folder the system renames without replacing in one step, so each move on disk is one
// renameat2 call (the journal is put in place with rename, which is not counted).
TracedRun TestRenameCrash::killed(const QString &program, const QStringList &args, qint64 killAfter) const
{
    return runTraced(program, args, environment(), afterCall("renameat2", int(killAfter)));
}

// Three thousand files: three-file cycles (a parked file each), chains of ten ending on a free
// name, and plain renames, interleaved, starting with a cycle so the first move parks a file.
void TestRenameCrash::initTestCase()
{
    m_bin = qEnvironmentVariable("VELMORA_BIN_DIR");
    QVERIFY2(QFile::exists(m_bin + QStringLiteral("/rename_helper")), "VELMORA_BIN_DIR must hold rename_helper");
    if (Strace::program().isEmpty())
        QSKIP("strace is not installed: it stops the batch at an exact move (apt-get install strace)");
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (int k = 0; k < 300; ++k) {
        const QByteArray c = "cycle" + QByteArray::number(k) + '-';
        pairs.append({c + "a", c + "b"});
        pairs.append({c + "b", c + "c"});
        pairs.append({c + "c", c + "a"});
        m_moves += 4;
        for (int j = 0; j < (k % 2 == 0 ? 10 : 0); ++j) {
            const QByteArray h = "chain" + QByteArray::number(k) + '-';
            pairs.append({h + QByteArray::number(j), h + QByteArray::number(j + 1)});
            ++m_moves;
        }
        for (int j = 0; j < 2; ++j) {
            const QByteArray s = "song " + QByteArray::number(k * 2 + j);
            pairs.append({s, s.toUpper()});
            ++m_moves;
        }
    }
    QByteArray text;
    for (const auto &[from, to] : pairs) {
        text += from + '\t' + to + '\n';
        m_old.insert(from, from);
    }
    QMap<QByteArray, QByteArray> after = m_old;
    for (const auto &[from, to] : pairs)
        after.remove(from);
    for (const auto &[from, to] : pairs)
        after.insert(to, from);
    m_new = after;
    QCOMPARE(m_old.size(), 3000);
    m_pairsFile = m_pairsDir.path() + QStringLiteral("/pairs");
    QFile f(m_pairsFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void TestRenameCrash::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    for (auto it = m_old.cbegin(); it != m_old.cend(); ++it)
        QVERIFY(makeFile(m_dir->path(), it.key(), it.value()));
}

void TestRenameCrash::cleanup()
{
    m_dir.reset();
    m_data.reset();
}

void TestRenameCrash::expectNames(const QMap<QByteArray, QByteArray> &expected) const
{
    const QMap<QByteArray, QByteArray> actual = contentsIn(m_dir->path());
    QVERIFY(!anyTemporaryName(m_dir->path()));
    QCOMPARE(actual.size(), expected.size());
    QVERIFY(actual == expected);
}

// What a power cut can do that a kill cannot: the moves reached the disk, the journal's records of
// them did not. Every entry of the folder's journal goes back to "not done".
void TestRenameCrash::forgetProgress() const
{
    const QDir journals(m_data->path() + QStringLiteral("/velmora"));
    const QStringList files = journals.entryList({QStringLiteral("*.journal")});
    QCOMPARE(files.size(), 1);
    QFile f(journals.filePath(files.first()));
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    const auto [first, end] = statusMarks(text);
    QVERIFY(first > 0 && end > first);
    for (qsizetype i = first; i < end; ++i)
        text[i] = '.';
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(text), text.size());
}

// killAfter counts moves on disk, temporary steps included: move 1 parks the first cycle's file,
// move 2 is the first cycle's second step.
void TestRenameCrash::killedThenRecovered_data()
{
    QTest::addColumn<qint64>("killAfter");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("recordsLost");

    for (const QString &mode : {QStringLiteral("finish"), QStringLiteral("rollback")}) {
        QTest::addRow("killed with a file parked, %s", qPrintable(mode)) << qint64(1) << mode << false;
        QTest::addRow("killed inside a cycle, %s", qPrintable(mode)) << qint64(2) << mode << false;
        QTest::addRow("killed halfway, %s", qPrintable(mode)) << qint64(1700) << mode << false;
        QTest::addRow("killed before the last move, %s", qPrintable(mode)) << qint64(3299) << mode << false;
        QTest::addRow("cut halfway, records lost, %s", qPrintable(mode)) << qint64(1700) << mode << true;
        QTest::addRow("cut inside a cycle, records lost, %s", qPrintable(mode)) << qint64(3) << mode << true;
    }
}

void TestRenameCrash::killedThenRecovered()
{
    QFETCH(qint64, killAfter);
    QFETCH(QString, mode);
    QFETCH(bool, recordsLost);
    QVERIFY(killAfter < m_moves);
    const QString folder = m_dir->path();

    const TracedRun batch = killed(m_bin + QStringLiteral("/rename_helper"), {folder, m_pairsFile}, killAfter);
    QVERIFY2(batch.killed, qPrintable(batch.problem + QString::fromLocal8Bit(batch.err)));
    if (recordsLost)
        forgetProgress();
    if (killAfter == 1)
        QVERIFY(anyTemporaryName(folder));

    // The next run in this folder finds the unfinished batch and does nothing on its own.
    const QMap<QByteArray, QByteArray> stopped = contentsIn(folder);
    const Run refused = cli({QStringLiteral("--rename"), QStringLiteral("--filter"), QStringLiteral("*"), folder});
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains("--recover"), refused.err.constData());
    const Run preview = cli({QStringLiteral("--filter"), QStringLiteral("*"), folder});
    QVERIFY2(preview.err.contains("--recover"), preview.err.constData());
    QVERIFY(contentsIn(folder) == stopped);

    // Recovery itself is cut short once (unless it needs fewer moves than that), then run again.
    const TracedRun cutShort =
        killed(m_bin + QStringLiteral("/velmora-cli"), {QStringLiteral("--recover"), mode, folder}, 3);
    QVERIFY2(cutShort.problem.isEmpty() && (cutShort.killed || cutShort.exitCode == 0),
             qPrintable(cutShort.problem + QString::fromLocal8Bit(cutShort.err)));
    if (cutShort.killed) {
        const Run recovered = cli({QStringLiteral("--recover"), mode, folder});
        QVERIFY2(recovered.exitCode == 0, recovered.err.constData());
    }
    expectNames(mode == QLatin1StringView("finish") ? m_new : m_old);
    QCOMPARE(cli({QStringLiteral("--recover"), mode, folder}).exitCode, 2); // nothing left to recover

    if (mode == QLatin1StringView("finish")) {
        // The finished batch is the folder's last one, and undo takes every file back.
        const Run undone = cli({QStringLiteral("--undo"), folder});
        QVERIFY2(undone.exitCode == 0, undone.err.constData());
        expectNames(m_old);
    }
}

QTEST_GUILESS_MAIN(TestRenameCrash)
#include "tst_renamecrash.moc"
