// SPDX-License-Identifier: GPL-3.0-or-later
// A batch killed at every system call that changes the disk, not at a sample of them: each such call
// of a recorded run is a kill point, and after a kill there, finishing and rolling back must each leave
// every file under its new name or every file under its old one, none lost, none emptied, none under a
// temporary name, and a folder the next batch can work in. The same for an undo killed at each of its
// calls, and for a recovery killed at each of its own. On each kind of file system the engine meets.
//
// Every broken point is listed (as a warning) before the test fails, with the kind of file system, the
// call and its number, and what the folder held: one run shows them all.

#include "RenameTestUtil.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace RenameTest;

namespace {

using Contents = QMap<QByteArray, QByteArray>;

// One small batch with each shape of move: a chain onto a free name (a->b, b->c), a swap (s, t), a
// three-file cycle (p->q->r->p), a change of case only, and a file whose new name is held by a file
// outside the batch (k->keep), which is refused and keeps its name. Each file holds its first name.
constexpr char batchPairs[] = "a\tb\nb\tc\ns\tt\nt\ts\np\tq\nq\tr\nr\tp\nx.mp3\tX.mp3\nk\tkeep\n";

const Contents &oldNames()
{
    static const Contents names = {{"a", "a"}, {"b", "b"}, {"s", "s"},         {"t", "t"}, {"p", "p"},
                                   {"q", "q"}, {"r", "r"}, {"x.mp3", "x.mp3"}, {"k", "k"}, {"keep", "keep"}};
    return names;
}

const Contents &newNames()
{
    static const Contents names = {{"b", "a"}, {"c", "b"}, {"t", "s"},         {"s", "t"}, {"q", "p"},
                                   {"r", "q"}, {"p", "r"}, {"X.mp3", "x.mp3"}, {"k", "k"}, {"keep", "keep"}};
    return names;
}

// A kind of file system: where its folders are made, and the calls it lacks, made to fail in every
// program run on it (the batch, the undo and the recovery alike), as the file system itself would.
struct Kind
{
    QString root;
    QStringList faults;
    QString whyNot; // why it cannot be had on this machine
};

// One folder holding the batch's files under their old names, with a journal store of its own. Each
// kill point gets new ones: a folder is never copied, since a journal may know its folder by identity.
struct Setup
{
    QString folder;
    QString data;
    QProcessEnvironment env;
    JournalStore store() const { return {data + QStringLiteral("/velmora")}; }
};

QString listing(const QString &folder)
{
    return contentLines(folder).join(QStringLiteral(", "));
}

QString output(const Run &run)
{
    QByteArray text = QByteArray(run.out + run.err).trimmed();
    text.replace('\n', " | ");
    return QString::fromLocal8Bit(text.left(600));
}

} // namespace

class TestCrashPoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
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
    bool fresh(const Kind &kind, Setup &setup);
    void discard(const Setup &setup) const;
    QString helper() const { return m_bin + QStringLiteral("/rename_helper"); }
    QString cliProgram() const { return m_bin + QStringLiteral("/velmora-cli"); }
    QStringList batchArgs(const Setup &setup) const { return {setup.folder, m_pairs}; }
    static QStringList cliArgs(const Setup &setup, const QString &command, const QString &mode = {});

    // Empty when the run was killed right after the call its kill point was recorded from.
    static QString killedThere(const TracedRun &run, const KillPoint &point);
    // Empty when the recovery left `expected`, or, saying there was nothing to recover, left one of
    // `expected` and `other` (the kill came before the journal was written or after the batch ended),
    // and the folder takes the next batch. Otherwise what went wrong.
    static QString recovered(const Setup &setup, const TracedRun &recovery, const Contents &expected,
                             const Contents &other);
    // Empty when a harmless batch runs in the folder (no unfinished batch, no lock left behind).
    static QString takesNextBatch(const Setup &setup);
    // Adds what went wrong at one point (when anything did), and what the folder holds, to the failures.
    void report(const QString &where, const QString &what, const Setup &setup);
    // Lists every failure collected (as warnings) and forgets them; true when there were none.
    bool finishFailures();

    QString m_bin;
    QTemporaryDir m_work;
    QString m_pairs;
    QString m_tmpfs; // mounted by the test, unmounted at its end
    ExfatMount m_exfat;
    QMap<QString, Kind> m_kinds;
    int m_setups = 0;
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

    // A tmpfs of the test's own renames without replacing in one step (renameat2 with
    // RENAME_NOREPLACE). With renameat2 made to fail, it stands for a file system with hard links
    // only; with linkat failing too, for one where a move claims the new name with an empty file and
    // renames over it.
    QString tmpfsWhyNot;
    const QString tmpfs = m_work.filePath(QStringLiteral("tmpfs"));
    if (::geteuid() != 0)
        tmpfsWhyNot = QStringLiteral("mounting a tmpfs needs root");
    else if (!QDir().mkpath(tmpfs) || ::mount("tmpfs", QFile::encodeName(tmpfs).constData(), "tmpfs",
                                              MS_NOSUID | MS_NODEV, "size=64m,mode=0755") != 0)
        tmpfsWhyNot = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
    else
        m_tmpfs = tmpfs;
    const QString noRenameat2 = QStringLiteral("renameat2:error=EINVAL");
    m_kinds.insert(QStringLiteral("noreplace"), {tmpfs, {}, tmpfsWhyNot});
    m_kinds.insert(QStringLiteral("link"), {tmpfs, {noRenameat2}, tmpfsWhyNot});
    m_kinds.insert(QStringLiteral("placeholder"),
                   {tmpfs, {noRenameat2, QStringLiteral("linkat:error=EPERM")}, tmpfsWhyNot});

    // exFAT through FUSE: case-insensitive, no no-replace rename, no hard links, no inode numbers.
    const QString exfatWork = m_work.filePath(QStringLiteral("exfat"));
    QVERIFY(QDir().mkpath(exfatWork));
    const QString exfatWhyNot = m_exfat.mount(exfatWork);
    m_kinds.insert(QStringLiteral("exfat"), {m_exfat.path(), {}, exfatWhyNot});
}

void TestCrashPoints::cleanupTestCase()
{
    if (!m_tmpfs.isEmpty())
        ::umount2(QFile::encodeName(m_tmpfs).constData(), MNT_DETACH);
}

void TestCrashPoints::kinds()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"noreplace", "link", "placeholder", "exfat"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

bool TestCrashPoints::fresh(const Kind &kind, Setup &setup)
{
    ++m_setups;
    setup.folder = kind.root + QStringLiteral("/run-") + QString::number(m_setups);
    setup.data = m_work.filePath(QStringLiteral("data-") + QString::number(m_setups));
    setup.env = QProcessEnvironment::systemEnvironment();
    setup.env.insert(QStringLiteral("XDG_DATA_HOME"), setup.data);
    if (!QDir().mkpath(setup.folder) || !QDir().mkpath(setup.data))
        return false;
    for (auto it = oldNames().cbegin(); it != oldNames().cend(); ++it) {
        if (!makeFile(setup.folder, it.key(), it.value()))
            return false;
    }
    return true;
}

void TestCrashPoints::discard(const Setup &setup) const
{
    removeAllIn(setup.folder);
    QDir().rmdir(setup.folder);
    QDir(setup.data).removeRecursively();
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

QString TestCrashPoints::recovered(const Setup &setup, const TracedRun &recovery, const Contents &expected,
                                   const Contents &other)
{
    if (!recovery.problem.isEmpty())
        return QStringLiteral("the recovery could not be run: ") + recovery.problem;
    if (recovery.crashed)
        return QStringLiteral("the recovery crashed: ") + output(recovery);
    const Contents now = contentsIn(setup.folder);
    const bool nothingToRecover = recovery.exitCode == 2 && recovery.err.contains("no unfinished batch");
    if (nothingToRecover && now != expected && now != other)
        return QStringLiteral("it says there is no unfinished batch, but the folder is half renamed");
    if (!nothingToRecover && recovery.exitCode != 0)
        return QStringLiteral("the recovery exited %1: '%2'").arg(recovery.exitCode).arg(output(recovery));
    if (anyTemporaryName(setup.folder))
        return QStringLiteral("a file is left under a temporary name");
    if (!nothingToRecover && now != expected)
        return QStringLiteral("the folder is not what was asked for (exit %1: '%2')")
            .arg(recovery.exitCode)
            .arg(output(recovery));
    return takesNextBatch(setup);
}

QString TestCrashPoints::takesNextBatch(const Setup &setup)
{
    if (!makeFile(setup.folder, "next"))
        return QStringLiteral("cannot make a file for the next batch");
    const BatchResult next =
        RunRename(PlanRename(setup.folder, checkedList({"next"}), list({"next.mp3"})), setup.store());
    if (!next.ok)
        return QStringLiteral("the next batch is refused: ") + errorText(next);
    if (next.items.size() != 1 || next.items.at(0).status != RenameStatus::Renamed)
        return QStringLiteral("the next batch does not rename: ") + statusTexts(next.items).join(u' ');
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
    const Kind k = m_kinds.value(kind);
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
    const Kind k = m_kinds.value(kind);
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
    const Kind k = m_kinds.value(kind);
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
