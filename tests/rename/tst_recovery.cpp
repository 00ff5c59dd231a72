// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery after a batch cut short, where the journal and the folder disagree: a cycle that cannot
// close, a parked file whose name was taken meanwhile, journals that are damaged or whose marks ran
// ahead of the renames, and an undo cut short. Small folders, real processes, killed for real: strace
// stops each right after a chosen renameat2 call, which in a temporary folder is one move on disk (see
// runTraced).

#include "RenameTestFiles.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include "RenameTestUtil.h"

#include <pwd.h>
#include <sys/stat.h>
#endif

using namespace RenameTest;

namespace {

// Why a program cannot be stopped at an exact move here; empty when it can.
QString whyNoKillPoints()
{
#ifdef Q_OS_WIN
    return QStringLiteral("a batch is stopped at an exact move by strace, which is Linux's");
#else
    if (Strace::program().isEmpty())
        return QStringLiteral("strace is not installed: it stops a batch at an exact move (apt-get install strace)");
    return {};
#endif
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cycleWithAMemberThatCannotMove_data();
    void cycleWithAMemberThatCannotMove();
    void parkedFileWhoseNameIsTaken_data();
    void parkedFileWhoseNameIsTaken();
    void damagedJournalRefusesEverything_data();
    void damagedJournalRefusesEverything();
    void marksAheadOfTheFolder_data();
    void marksAheadOfTheFolder();
    void interruptedUndo_data();
    void interruptedUndo();
    void strayTemporaryNamesWarned_data();
    void strayTemporaryNamesWarned();
    void filesGoneSinceTheCrashReportedMissing_data();
    void filesGoneSinceTheCrashReportedMissing();

private:
    TracedRun run(const QStringList &command, int killAfter, bool asNobody) const;
    TracedRun helper(const QByteArray &pairs, int killAfter = -1, bool asNobody = false) const;
    TracedRun cli(const QStringList &args, int killAfter = -1, bool asNobody = false) const;
    JournalStore store() const { return programStore(m_data->path()); }
    QString journalPath() const;
    QStringList state() const;
    void setStatusLine(const QByteArray &marks) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_pairs;
};

void TestRecovery::initTestCase()
{
    QVERIFY2(QFile::exists(programPath("rename_helper")), "VELMORA_BIN_DIR must hold rename_helper");
}

void TestRecovery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_pairs = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_data->isValid() && m_pairs->isValid());
}

void TestRecovery::cleanup()
{
    forgetJournals(m_dir->path(), store());
    m_dir.reset();
    m_data.reset();
    m_pairs.reset();
}

// Runs a program with the journals in the test's data folder; as the user nobody (through
// setpriv) when asked, so that files owned by root in a sticky folder cannot be moved. With
// killAfter, it is killed right after its killAfter-th renameat2 call, failed calls included; strace
// runs as root outside setpriv, and setpriv and env make no such call.
TracedRun TestRecovery::run(const QStringList &command, int killAfter, bool asNobody) const
{
    QStringList args = command;
    QString program = args.takeFirst();
    if (asNobody) {
        args.prepend(program);
        args.prepend(QStringLiteral("XDG_DATA_HOME=") + m_data->path());
        args = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                           QStringLiteral("--clear-groups"), QStringLiteral("env")} +
               args;
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    }
    const QProcessEnvironment env = programEnvironment(m_data->path());
    if (killAfter > 0) {
#ifdef Q_OS_WIN
        TracedRun refused;
        refused.problem = whyNoKillPoints();
        return refused;
#else
        return runTraced(program, args, env, afterCall("renameat2", killAfter));
#endif
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    TracedRun result;
    if (!p.waitForFinished(60000))
        return result;
    result.crashed = p.exitStatus() == QProcess::CrashExit;
    result.exitCode = p.exitCode();
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    return result;
}

TracedRun TestRecovery::helper(const QByteArray &pairs, int killAfter, bool asNobody) const
{
    const QString file = m_pairs->path() + QStringLiteral("/pairs");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pairs) != pairs.size())
        return {};
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    return run({programPath("rename_helper"), m_dir->path(), file}, killAfter, asNobody);
}

TracedRun TestRecovery::cli(const QStringList &args, int killAfter, bool asNobody) const
{
    return run(QStringList{programPath("velmora-cli")} + args, killAfter, asNobody);
}

// The folder's journal, empty when there is none. Asked for by folder: on Windows the store is the
// user's own, which may hold the journals of other folders.
QString TestRecovery::journalPath() const
{
    const QString path = JournalPathOf(m_dir->path(), store());
    return QFileInfo(path).isFile() ? path : QString();
}

// "name=content" for every entry of the folder, temporary names included.
QStringList TestRecovery::state() const
{
    return contentLines(m_dir->path());
}

// Replaces the journal's marks, as a power cut can leave them: written, but not the renames.
void TestRecovery::setStatusLine(const QByteArray &marks) const
{
    QFile f(journalPath());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    const auto [at, end] = statusMarks(text);
    QVERIFY(at > 0);
    QCOMPARE(end - at, marks.size());
    text.replace(at, marks.size(), marks);
    QVERIFY(f.seek(0));
    QCOMPARE(f.write(text), text.size());
}

// A four-file cycle A->B->C->D->A in which B belongs to root in a sticky folder, so the batch,
// run as nobody, can never move it: the cycle cannot close. The batch parks D, moves C to D,
// fails on B, moves C back and D back: it is killed after each of those moves, then recovered. Its
// renameat2 calls are those five in turn, the third one failing.
void TestRecovery::cycleWithAMemberThatCannotMove_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<QString>("mode");
    for (const char *mode : {"finish", "rollback"}) {
        QTest::addRow("killed with D parked, %s", mode) << 1 << QString::fromLatin1(mode);
        QTest::addRow("killed with C moved onto D, %s", mode) << 2 << QString::fromLatin1(mode);
        QTest::addRow("killed while moving the cycle back, %s", mode) << 4 << QString::fromLatin1(mode);
        QTest::addRow("killed after the cycle was moved back, %s", mode) << 5 << QString::fromLatin1(mode);
    }
}

void TestRecovery::cycleWithAMemberThatCannotMove()
{
#ifdef Q_OS_WIN
    QSKIP("a file the batch cannot move takes a sticky folder and setpriv, and strace stops the batch: Linux's");
#else
    QFETCH(int, killAfter);
    QFETCH(QString, mode);
    if (const QString why = whyNoKillPoints(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (::geteuid() != 0)
        QSKIP("a file the batch cannot move needs root: the batch runs as nobody through setpriv");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv is not installed");
    const passwd *nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    const QString dir = m_dir->path();
    QVERIFY(::chmod(QFile::encodeName(dir).constData(), 01777) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_data->path()).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_pairs->path()).constData(), 0755) == 0);
    for (const char *name : {"A", "B", "C", "D"}) {
        QVERIFY(makeFile(dir, name));
        if (QByteArray(name) != "B")
            QVERIFY(::chown(pathOf(dir, name).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }

    const TracedRun killed = helper("A\tB\nB\tC\nC\tD\nD\tA\n", killAfter, true);
    QVERIFY2(killed.killed, qPrintable(killed.problem + QString::fromLocal8Bit(killed.err)));
    QVERIFY(FindUnfinished(dir, store()));

    const Run recovered = cli({QStringLiteral("--recover"), mode, dir}, -1, true);
    QVERIFY2(!recovered.crashed && recovered.exitCode != 2, recovered.err.constData());
    QCOMPARE(state(), list({"A=A", "B=B", "C=C", "D=D"}));
    QVERIFY(!FindUnfinished(dir, store()));
    QCOMPARE(cli({QStringLiteral("--recover"), mode, dir}).exitCode, 2); // nothing left to recover
#endif
}

// The batch is killed with d parked (a four-file cycle), and another program then creates a file
// called d: the parked file can neither close its cycle nor go back. Recovery says so, names the
// temporary name, and keeps the batch unfinished; once d is out of the way, it completes. Finishing
// had found the cycle cannot close, so its files keep their old names.
void TestRecovery::parkedFileWhoseNameIsTaken_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("exitCode"); // of the recovery that completes
    QTest::addColumn<QStringList>("after");
    QTest::newRow("finish") << QStringLiteral("finish") << 1 << list({"a=a", "b=b", "c=c", "d=d", "d.other=other"});
    QTest::newRow("rollback") << QStringLiteral("rollback") << 0 << list({"a=a", "b=b", "c=c", "d=d", "d.other=other"});
}

void TestRecovery::parkedFileWhoseNameIsTaken()
{
    QFETCH(QString, mode);
    QFETCH(int, exitCode);
    QFETCH(QStringList, after);
    if (const QString why = whyNoKillPoints(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString dir = m_dir->path();
    for (const char *name : {"a", "b", "c", "d"})
        QVERIFY(makeFile(dir, name));
    QVERIFY(helper("a\tb\nb\tc\nc\td\nd\ta\n", 1).killed);
    QVERIFY(anyTemporaryName(dir));
    QVERIFY(makeFile(dir, "d", "other"));

    const Run stuck = cli({QStringLiteral("--recover"), mode, dir});
    QCOMPARE(stuck.exitCode, 1);
    QVERIFY2(stuck.out.contains("left as .velmora-tmp-"), stuck.out.constData());
    QVERIFY(anyTemporaryName(dir));
    const std::optional<UnfinishedBatch> unfinished = FindUnfinished(dir, store());
    QVERIFY(unfinished && !unfinished->damaged); // not marked complete: it is offered again

    QVERIFY(QFile::rename(dir + QStringLiteral("/d"), dir + QStringLiteral("/d.other")));
    const Run done = cli({QStringLiteral("--recover"), mode, dir});
    QVERIFY2(done.exitCode == exitCode, QByteArray(done.out + done.err).constData());
    QVERIFY(!anyTemporaryName(dir));
    QCOMPARE(state(), after);
    QVERIFY(!FindUnfinished(dir, store()));
}

// A journal that cannot be read may be the only record of a parked file: every command refuses,
// with exit status 2, names the journal and the temporary names in the folder, and moves nothing.
void TestRecovery::damagedJournalRefusesEverything_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("parked"); // the batch was killed with a file parked

    QTest::newRow("cut short in its entries") << QStringLiteral("half") << true;
    QTest::newRow("cut short in its header") << QStringLiteral("header") << true;
    QTest::newRow("empty") << QStringLiteral("empty") << true;
    QTest::newRow("random bytes") << QStringLiteral("random") << true;
    QTest::newRow("a status character it never writes") << QStringLiteral("status") << true;
    QTest::newRow("a state it never writes") << QStringLiteral("state") << true;
    QTest::newRow("finished batch's journal cut short") << QStringLiteral("half") << false;
}

void TestRecovery::damagedJournalRefusesEverything()
{
    QFETCH(QString, damage);
    QFETCH(bool, parked);
    if (const QString why = whyNoKillPoints(); parked && !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString dir = m_dir->path();
    for (const char *name : {"a", "b", "c"})
        QVERIFY(makeFile(dir, name));
    const TracedRun batch = helper("a\tb\nb\tc\nc\ta\n", parked ? 1 : -1);
    QCOMPARE(batch.killed, parked);
    QCOMPARE(batch.crashed, parked);
    QCOMPARE(anyTemporaryName(dir), parked);

    const QString journal = journalPath();
    QVERIFY(!journal.isEmpty());
    QFile f(journal);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    if (damage == QLatin1StringView("half"))
        text.truncate(text.size() / 2);
    else if (damage == QLatin1StringView("header"))
        text.truncate(20);
    else if (damage == QLatin1StringView("empty"))
        text.clear();
    else if (damage == QLatin1StringView("random"))
        for (char &c : text)
            c = char(QRandomGenerator::global()->bounded(256));
    else if (damage == QLatin1StringView("status"))
        text[statusMarks(text).second - 1] = 'z';
    else if (damage == QLatin1StringView("state"))
        text[text.indexOf("state ") + 6] = 'Q';
    QVERIFY(f.resize(0) && f.write(text) == text.size());
    f.close();

    const QStringList before = state();
    const QString shownJournal = QDir::toNativeSeparators(journal); // as messages name it
    const std::optional<UnfinishedBatch> found = FindUnfinished(dir, store());
    QVERIFY(found && found->damaged);
    QCOMPARE(found->journalPath, journal);
    QCOMPARE(!found->temporaries.isEmpty(), parked);

    const QList<QStringList> commands = {{},
                                         {QStringLiteral("--rename"), QStringLiteral("--capitalise")},
                                         {QStringLiteral("--undo")},
                                         {QStringLiteral("--recover"), QStringLiteral("finish")},
                                         {QStringLiteral("--recover"), QStringLiteral("rollback")}};
    for (const QStringList &command : commands) {
        const Run refused = cli(command + QStringList{dir});
        QVERIFY2(refused.exitCode == 2, qPrintable(command.join(u' ')));
        QVERIFY2(refused.err.contains("damaged") && refused.err.contains(shownJournal.toUtf8()),
                 refused.err.constData());
        QCOMPARE(refused.err.contains(".velmora-tmp-") && refused.err.contains("such file"), parked);
        QCOMPARE(state(), before);
    }

    // The engine itself refuses too, whoever calls it.
    const BatchResult renamed = RunRename(planFor(dir, checkedList({"a"}), list({"renamed"})), store());
    QVERIFY(!renamed.ok && errorText(renamed).contains(shownJournal));
    QVERIFY(!UndoLastBatch(dir, store()).ok);
    for (const RecoverMode mode : {RecoverMode::Finish, RecoverMode::Rollback}) {
        const BatchResult recovered = Recover(dir, store(), mode);
        QVERIFY(!recovered.ok && errorText(recovered).contains(shownJournal));
    }
    QVERIFY(!BatchStateOf(dir, store()).hasUndo);
    QCOMPARE(state(), before);
    QCOMPARE(QFile(journal).size(), text.size()); // left for a person to look at
}

// After a power cut the journal's marks can say "done" for renames that never reached the disk.
// Recovery goes by the folder: a file still under its old name has not moved, whatever the mark.
void TestRecovery::marksAheadOfTheFolder_data()
{
    QTest::addColumn<QByteArray>("pairs");
    QTest::addColumn<QByteArray>("marks");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("after");

    // The cycle is killed with c parked; the parked file is then put back by hand.
    const QByteArray cycle = "a\tb\nb\tc\nc\ta\n";
    QTest::newRow("cycle never run but marked done, rollback")
        << cycle << QByteArray("ddd") << QStringLiteral("rollback") << list({"a=a", "b=b", "c=c"});
    QTest::newRow("cycle never run but marked done, finish")
        << cycle << QByteArray("ddd") << QStringLiteral("finish") << list({"a=c", "b=a", "c=b"});
    // The chain moved b to c, then was killed: a's move is marked done but never happened.
    const QByteArray chain = "a\tb\nb\tc\n";
    QTest::newRow("chain half run, marked done, rollback")
        << chain << QByteArray("dd") << QStringLiteral("rollback") << list({"a=a", "b=b"});
    QTest::newRow("chain half run, marked done, finish")
        << chain << QByteArray("dd") << QStringLiteral("finish") << list({"b=a", "c=b"});
}

void TestRecovery::marksAheadOfTheFolder()
{
    QFETCH(QByteArray, pairs);
    QFETCH(QByteArray, marks);
    QFETCH(QString, mode);
    QFETCH(QStringList, after);
    if (const QString why = whyNoKillPoints(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString dir = m_dir->path();
    for (const QByteArray &line : pairs.split('\n')) {
        if (!line.isEmpty())
            QVERIFY(makeFile(dir, line.left(line.indexOf('\t'))));
    }
    QVERIFY(helper(pairs, 1).killed);
    for (const QByteArray &name : namesIn(dir)) {
        if (name.startsWith(".velmora-tmp-"))
            QVERIFY(QFile::rename(dir + u'/' + QString::fromUtf8(name), dir + QStringLiteral("/c")));
    }
    setStatusLine(marks);

    const Run recovered = cli({QStringLiteral("--recover"), mode, dir});
    QVERIFY2(recovered.exitCode == 0, QByteArray(recovered.out + recovered.err).constData());
    QCOMPARE(state(), after);
}

// An undo cut short: finished, it leaves nothing more to undo; rolled back, the batch it was
// undoing stands again and can be undone.
void TestRecovery::interruptedUndo_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::addColumn<QString>("mode");
    // The undo takes five moves: y and d back, then the swap through a parked file.
    for (const char *mode : {"finish", "rollback"}) {
        QTest::addRow("killed after its first move, %s", mode) << 1 << QString::fromLatin1(mode);
        QTest::addRow("killed with a file parked, %s", mode) << 3 << QString::fromLatin1(mode);
        QTest::addRow("killed inside the swap, %s", mode) << 4 << QString::fromLatin1(mode);
    }
}

void TestRecovery::interruptedUndo()
{
    QFETCH(int, killAfter);
    QFETCH(QString, mode);
    if (const QString why = whyNoKillPoints(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString dir = m_dir->path();
    for (const char *name : {"a", "b", "c", "x"})
        QVERIFY(makeFile(dir, name));
    const QStringList before = state();
    QCOMPARE(helper("a\tb\nb\ta\nc\td\nx\ty\n").exitCode, 0);
    const QStringList renamed = state();
    QCOMPARE(renamed, list({"a=b", "b=a", "d=c", "y=x"}));

    QVERIFY(cli({QStringLiteral("--undo"), dir}, killAfter).killed);
    const std::optional<UnfinishedBatch> unfinished = FindUnfinished(dir, store());
    QVERIFY(unfinished && unfinished->isUndo);

    const Run recovered = cli({QStringLiteral("--recover"), mode, dir});
    QVERIFY2(recovered.exitCode == 0, QByteArray(recovered.out + recovered.err).constData());
    QVERIFY(!FindUnfinished(dir, store()));
    if (mode == QLatin1StringView("finish")) {
        QCOMPARE(state(), before);
        QVERIFY(!BatchStateOf(dir, store()).hasUndo);
        const Run again = cli({QStringLiteral("--undo"), dir});
        QCOMPARE(again.exitCode, 2);
        QCOMPARE(state(), before);
    } else {
        QCOMPARE(state(), renamed);
        QVERIFY(BatchStateOf(dir, store()).hasUndo);
        const Run undone = cli({QStringLiteral("--undo"), dir});
        QVERIFY2(undone.exitCode == 0, QByteArray(undone.out + undone.err).constData());
        QCOMPARE(state(), before);
    }
}

// A file under a temporary name with no journal to account for it (the journal deleted by hand):
// velmora-cli names it, and neither lists nor touches it.
void TestRecovery::strayTemporaryNamesWarned_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("preview") << list({"--capitalise"}) << list({".velmora-tmp-5-0=parked", "a.mp3=a.mp3"});
    QTest::newRow("rename") << list({"--capitalise", "--rename"}) << list({".velmora-tmp-5-0=parked", "A.mp3=a.mp3"});
}

void TestRecovery::strayTemporaryNamesWarned()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, after);
    QVERIFY(makeFile(m_dir->path(), "a.mp3"));
    QVERIFY(makeFile(m_dir->path(), ".velmora-tmp-5-0", "parked"));
    const Run run = cli(args + QStringList{m_dir->path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("temporary name") && run.err.contains(".velmora-tmp-5-0"), run.err.constData());
    QVERIFY(!run.out.contains(".velmora-tmp-"));
    QCOMPARE(state(), after);
}

// After a crash, a file of the batch that was renamed by hand or deleted is not reported as
// "unchanged": recovery leaves it alone, says it is missing and exits 1, in both directions.
void TestRecovery::filesGoneSinceTheCrashReportedMissing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("finish") << QStringLiteral("finish");
    QTest::newRow("rollback") << QStringLiteral("rollback");
}

void TestRecovery::filesGoneSinceTheCrashReportedMissing()
{
    QFETCH(QString, mode);
    if (const QString why = whyNoKillPoints(); !why.isEmpty())
        QSKIP(qPrintable(why));
    for (const char *name : {"a", "b", "c", "d"})
        QVERIFY(makeFile(m_dir->path(), name));
    const TracedRun batch = helper("a\tA\nb\tB\nc\tC\nd\tD\n", 2);
    QVERIFY2(batch.killed, qPrintable(batch.problem));
    // Files that wait for no other move in the order the folder lists them: which two moved is the
    // folder's business, not the list's.
    QStringList moved;
    QStringList waiting;
    for (const QString &line : state())
        (line.at(0).isUpper() ? moved : waiting).append(line.left(1).toLower());
    QCOMPARE(moved.size(), 2);
    QCOMPARE(waiting.size(), 2);
    const QString byHand = moved.at(0);
    const QString gone = waiting.at(0);
    QVERIFY(QFile::rename(m_dir->path() + u'/' + byHand.toUpper(), m_dir->path() + QStringLiteral("/hand")));
    QVERIFY(QFile::remove(m_dir->path() + u'/' + gone));

    const bool finish = mode == QStringLiteral("finish");
    const auto arrow = [&](const QString &name) {
        return (finish ? name + QStringLiteral(" -> ") + name.toUpper()
                       : name.toUpper() + QStringLiteral(" -> ") + name)
            .toUtf8();
    };
    const QString other = moved.at(1);
    const QString rest = waiting.at(1);
    QStringList after{finish ? other.toUpper() + u'=' + other : other + u'=' + other,
                      finish ? rest.toUpper() + u'=' + rest : rest + u'=' + rest, QStringLiteral("hand=") + byHand};
    after.sort();
    const Run recovered = cli({QStringLiteral("--recover"), mode, m_dir->path()});
    QCOMPARE(recovered.exitCode, 1);
    for (const QString &name : {byHand, gone})
        QVERIFY2(recovered.out.contains(QByteArray(arrow(name) + "  [failed: The file is under neither")),
                 recovered.out.constData());
    QCOMPARE(state(), after);
    QVERIFY(!FindUnfinished(m_dir->path(), store()));
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
