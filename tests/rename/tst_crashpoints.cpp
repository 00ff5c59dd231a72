// SPDX-License-Identifier: GPL-3.0-or-later
// A batch killed at every system call that changes the disk, not at a sample of them: each such call
// of a recorded run is a kill point, and after a kill there, finishing and rolling back must each leave
// every file under its new name or every file under its old one, none lost, none emptied, none under a
// temporary name, and a folder the next batch can work in. The same for an undo killed at each of its
// calls, and for a recovery killed at each of its own. On each kind of file system the engine meets.
//
// Every broken point is listed (as a warning) before the test fails, with the kind of file system, the
// call and its number, and what the folder held: one run shows them all.

#include "CrashFixture.h"

#include <QTest>

using namespace RenameTest;

class TestCrashPoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killLandsRightAfterTheCall_data();
    void killLandsRightAfterTheCall();
    void batchKilledAtEachCall_data() { kinds(); }
    void batchKilledAtEachCall();
    void undoKilledAtEachCall_data() { kinds(); }
    void undoKilledAtEachCall();
    void recoveryKilledAtEachCall_data() { kinds(); }
    void recoveryKilledAtEachCall();

private:
    void kinds();
    bool fresh(const Kind &kind, Setup &setup) { return m_crashKinds.fresh(kind, setup); }
    static void discard(const Setup &setup) { CrashKinds::discard(setup); }
    QString helper() const { return m_bin + QStringLiteral("/rename_helper"); }
    QString cliProgram() const { return m_bin + QStringLiteral("/velmora-cli"); }
    QStringList batchArgs(const Setup &setup) const { return {setup.folder, m_pairs}; }
    static QStringList cliArgs(const Setup &setup, const QString &command, const QString &mode = {});

    // Empty when the run was killed right after the call its kill point was recorded from.
    static QString killedThere(const TracedRun &run, const KillPoint &point);
    // Adds what went wrong at one point (when anything did), and what the folder holds, to the failures.
    void report(const QString &where, const QString &what, const Setup &setup);
    // Lists every failure collected (as warnings) and forgets them; true when there were none.
    bool finishFailures();

    QString m_bin;
    QTemporaryDir m_work;
    QString m_pairs;
    CrashKinds m_crashKinds;
    QStringList m_failures;
};

void TestCrashPoints::initTestCase()
{
    m_bin = qEnvironmentVariable("VELMORA_BIN_DIR");
    QVERIFY2(QFile::exists(helper()), "VELMORA_BIN_DIR must hold rename_helper");
    QVERIFY2(QFile::exists(cliProgram()), "VELMORA_BIN_DIR must hold velmora-cli");
    if (Strace::program().isEmpty())
        QSKIP("strace is not installed: it stops the programs at exact system calls (apt-get install strace)");
    QVERIFY(m_work.isValid());
    m_pairs = m_work.filePath(QStringLiteral("pairs"));
    QFile pairs(m_pairs);
    QVERIFY(pairs.open(QIODevice::WriteOnly) && pairs.write(batchPairs) == qint64(sizeof batchPairs - 1));
    pairs.close();

    m_crashKinds.make(m_work.path());
}

void TestCrashPoints::kinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"noreplace", "link", "placeholder", "exfat"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

QStringList TestCrashPoints::cliArgs(const Setup &setup, const QString &command, const QString &mode)
{
    QStringList args{command};
    if (!mode.isEmpty())
        args.append(mode);
    args.append(setup.folder);
    return args;
}

QString TestCrashPoints::killedThere(const TracedRun &run, const KillPoint &point)
{
    if (!run.problem.isEmpty())
        return QStringLiteral("the kill could not be made: ") + run.problem;
    if (!run.killed)
        return QStringLiteral("the program never made that call (it ran to its end, exit %1: %2)")
            .arg(run.exitCode)
            .arg(output(run));
    if (!stoppedWhereRecorded(run, point))
        return QStringLiteral("the kill landed after another call than recorded: %1%2")
            .arg(QString::fromLatin1(run.stoppedAfter),
                 run.inMainThread ? QString() : QStringLiteral(", not in the main thread"));
    return {};
}

void TestCrashPoints::report(const QString &where, const QString &what, const Setup &setup)
{
    if (!what.isEmpty())
        m_failures.append(where + QStringLiteral(": ") + what + QStringLiteral("; folder: ") + listing(setup.folder));
}

bool TestCrashPoints::finishFailures()
{
    for (const QString &failure : std::as_const(m_failures))
        qWarning().noquote() << failure;
    const bool clean = m_failures.isEmpty();
    m_failures.clear();
    return clean;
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
    if (killed) {
        QVERIFY2(run.stoppedAfter.startsWith("renameat2(") && run.stoppedAfter.endsWith(" = 0"),
                 run.stoppedAfter.constData());
        QVERIFY(run.inMainThread);
    }
    QCOMPARE(contentLines(dir.path()), after);
}

// The batch killed at each of its calls that change the disk, then finished, and (from a fresh folder
// killed at the same call) rolled back.
void TestCrashPoints::batchKilledAtEachCall()
{
    QFETCH(QString, kind);
    const Kind k = m_crashKinds.kind(kind);
    if (!k.whyNot.isEmpty())
        QSKIP(qPrintable(k.whyNot));
    Setup setup;
    QVERIFY(fresh(k, setup));
    const Recording batch = recordKillPoints(helper(), batchArgs(setup), setup.env, k.faults);
    QVERIFY2(batch.problem.isEmpty(), qPrintable(batch.problem));
    QVERIFY2(!batch.points.isEmpty(), qPrintable(output(batch.run)));
    report(kind + QStringLiteral(", the batch run to its end"),
           contentsIn(setup.folder) == newNames() ? QString() : QStringLiteral("not every file has its new name"),
           setup);
    discard(setup);

    for (const KillPoint &point : batch.points) {
        for (const QString &mode : {QStringLiteral("finish"), QStringLiteral("rollback")}) {
            const bool finish = mode == QLatin1StringView("finish");
            const QString where = QStringLiteral("%1, batch killed after %2 [%3], %4")
                                      .arg(kind, point.label(), Strace::shape(point.call), mode);
            QVERIFY(fresh(k, setup));
            QString what = killedThere(runTraced(helper(), batchArgs(setup), setup.env, point, k.faults), point);
            if (what.isEmpty()) {
                const TracedRun recovery =
                    runTraced(cliProgram(), cliArgs(setup, QStringLiteral("--recover"), mode), setup.env, {}, k.faults);
                what = recovered(setup, recovery, finish ? newNames() : oldNames(), finish ? oldNames() : newNames());
            }
            report(where, what, setup);
            discard(setup);
        }
    }
    qInfo().noquote() << QStringLiteral("%1: the batch killed at each of its %2 calls that change the disk, "
                                        "each then finished and rolled back")
                             .arg(kind)
                             .arg(batch.points.size());
    QVERIFY2(finishFailures(), "broken kill points: see the warnings above");
}

// An undo of the completed batch killed at each of its calls: finished, every file has its old name
// back; rolled back, every file keeps its new name.
void TestCrashPoints::undoKilledAtEachCall()
{
    QFETCH(QString, kind);
    const Kind k = m_crashKinds.kind(kind);
    if (!k.whyNot.isEmpty())
        QSKIP(qPrintable(k.whyNot));
    Setup setup;
    QVERIFY(fresh(k, setup));
    const TracedRun batch = runTraced(helper(), batchArgs(setup), setup.env, {}, k.faults);
    QVERIFY2(batch.problem.isEmpty(), qPrintable(batch.problem));
    QVERIFY2(contentsIn(setup.folder) == newNames(),
             qPrintable(QStringLiteral("the batch does not complete here, so there is no undo to kill: ") +
                        listing(setup.folder)));
    const Recording undo =
        recordKillPoints(cliProgram(), cliArgs(setup, QStringLiteral("--undo")), setup.env, k.faults);
    QVERIFY2(undo.problem.isEmpty(), qPrintable(undo.problem));
    QVERIFY2(!undo.points.isEmpty(), qPrintable(output(undo.run)));
    report(kind + QStringLiteral(", the undo run to its end"),
           contentsIn(setup.folder) == oldNames() ? QString() : QStringLiteral("not every file has its old name"),
           setup);
    discard(setup);

    for (const KillPoint &point : undo.points) {
        for (const QString &mode : {QStringLiteral("finish"), QStringLiteral("rollback")}) {
            const bool finish = mode == QLatin1StringView("finish");
            const QString where = QStringLiteral("%1, undo killed after %2 [%3], %4")
                                      .arg(kind, point.label(), Strace::shape(point.call), mode);
            QVERIFY(fresh(k, setup));
            QString what;
            const TracedRun done = runTraced(helper(), batchArgs(setup), setup.env, {}, k.faults);
            if (!done.problem.isEmpty() || contentsIn(setup.folder) != newNames())
                what = QStringLiteral("the batch before the undo did not complete ") + done.problem;
            if (what.isEmpty())
                what = killedThere(
                    runTraced(cliProgram(), cliArgs(setup, QStringLiteral("--undo")), setup.env, point, k.faults),
                    point);
            if (what.isEmpty()) {
                const TracedRun recovery =
                    runTraced(cliProgram(), cliArgs(setup, QStringLiteral("--recover"), mode), setup.env, {}, k.faults);
                what = recovered(setup, recovery, finish ? oldNames() : newNames(), finish ? newNames() : oldNames());
            }
            report(where, what, setup);
            discard(setup);
        }
    }
    qInfo().noquote() << QStringLiteral("%1: the undo killed at each of its %2 calls that change the disk, "
                                        "each then finished and rolled back")
                             .arg(kind)
                             .arg(undo.points.size());
    QVERIFY2(finishFailures(), "broken kill points: see the warnings above");
}

// A batch killed inside its three-file cycle (the last file parked, then the cycle's moves), then a
// recovery that finishes it killed at each of its own calls, then recovered again: finished, every file
// has its new name; rolled back, its old name.
void TestCrashPoints::recoveryKilledAtEachCall()
{
    QFETCH(QString, kind);
    const Kind k = m_crashKinds.kind(kind);
    if (!k.whyNot.isEmpty())
        QSKIP(qPrintable(k.whyNot));
    Setup setup;
    QVERIFY(fresh(k, setup));
    const Recording batch = recordKillPoints(helper(), batchArgs(setup), setup.env, k.faults);
    QVERIFY2(batch.problem.isEmpty(), qPrintable(batch.problem));
    discard(setup);
    // The cycle starts by moving r (the last of p->q->r->p) aside; three calls from there are inside it.
    qsizetype first = 0;
    while (first < batch.points.size() && !batch.points.at(first).call.contains("\"r\""))
        ++first;
    QVERIFY2(first < batch.points.size(), "the recorded batch never moves r");
    const QList<KillPoint> insideCycle = batch.points.mid(first, 3);

    for (const KillPoint &batchPoint : insideCycle) {
        const QString batchWhere = QStringLiteral("%1, batch killed after %2 [%3]")
                                       .arg(kind, batchPoint.label(), Strace::shape(batchPoint.call));
        QVERIFY(fresh(k, setup));
        QString what = killedThere(runTraced(helper(), batchArgs(setup), setup.env, batchPoint, k.faults), batchPoint);
        Recording finishing;
        if (what.isEmpty()) {
            finishing =
                recordKillPoints(cliProgram(), cliArgs(setup, QStringLiteral("--recover"), QStringLiteral("finish")),
                                 setup.env, k.faults);
            what = finishing.problem;
        }
        report(batchWhere + QStringLiteral(", recording its recovery"), what, setup);
        discard(setup);

        for (const KillPoint &point : std::as_const(finishing.points)) {
            for (const QString &mode : {QStringLiteral("finish"), QStringLiteral("rollback")}) {
                const bool finish = mode == QLatin1StringView("finish");
                const QString where = QStringLiteral("%1, its finishing killed after %2 [%3], then %4")
                                          .arg(batchWhere, point.label(), Strace::shape(point.call), mode);
                QVERIFY(fresh(k, setup));
                what = killedThere(runTraced(helper(), batchArgs(setup), setup.env, batchPoint, k.faults), batchPoint);
                if (what.isEmpty())
                    what = killedThere(runTraced(cliProgram(),
                                                 cliArgs(setup, QStringLiteral("--recover"), QStringLiteral("finish")),
                                                 setup.env, point, k.faults),
                                       point);
                if (what.isEmpty()) {
                    const TracedRun recovery = runTraced(
                        cliProgram(), cliArgs(setup, QStringLiteral("--recover"), mode), setup.env, {}, k.faults);
                    what =
                        recovered(setup, recovery, finish ? newNames() : oldNames(), finish ? oldNames() : newNames());
                }
                report(where, what, setup);
                discard(setup);
            }
        }
    }
    qInfo().noquote() << QStringLiteral("%1: the recovery killed at each of its own calls, after %2 kills "
                                        "inside the cycle, then recovered both ways")
                             .arg(kind)
                             .arg(insideCycle.size());
    QVERIFY2(finishFailures(), "broken kill points: see the warnings above");
}

QTEST_GUILESS_MAIN(TestCrashPoints)
#include "tst_crashpoints.moc"
