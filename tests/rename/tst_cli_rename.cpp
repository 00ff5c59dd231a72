// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli --rename, --undo and --recover as a process: exit status, statuses and reasons in
// text and JSON, and the files on disk.

#include "RenameTestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include "RenameTestUtil.h"

#include <sys/stat.h>
#endif

using namespace RenameTest;

// Starts the command-line tool as a child process on a scratch folder and compares what it prints,
// how it exits and what is left on disk with the expected values. QtTest calls init() before and
// cleanup() after each data row, so a row never sees the files or journals of another. The child
// finds its data directory through environment(), and programStore() on the same path gives the
// tests the same journals. Plain runs go through cli(); tests that redirect output, need a shell
// or send a signal start their own process with that same environment. Signals are tied to a
// numbered rename call, not to a timer, so the stopping point is the same on each run.
class TestCliRename : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void jsonCarriesStatusReasonAndSummary();
    void renameThenUndo();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void controlCharactersStayOnOneLine();
    void folderWhosePathIsNotUtf8();
    void interruptedBatchStopsBetweenMoves_data();
    void interruptedBatchStopsBetweenMoves();
    void stderrShowsNamesEscaped_data();
    void stderrShowsNamesEscaped();
    void interruptedBatchNamesItsFolderSafely_data();
    void interruptedBatchNamesItsFolderSafely();

private:
    // Suits only arguments that QProcess can pass and a run that is left to end by itself; the
    // other cases build their own process.
    Run cli(const QStringList &args) const;
    QProcessEnvironment environment() const;

    // The folder whose files are renamed. Both directories are held by pointer so that init() can
    // replace them for each row.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The data directory handed to the child, kept apart from m_dir so that journals never show up
    // among the names being compared.
    std::unique_ptr<QTemporaryDir> m_data;
};

// Shared by cli() and by the tests that start a process themselves. A run without it would not be
// tied to m_data, and programStore(m_data->path()) would then look for journals in another place.
QProcessEnvironment TestCliRename::environment() const
{
    return programEnvironment(m_data->path());
}

Run TestCliRename::cli(const QStringList &args) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(programPath("velmora-cli"), args);
    // False on a timeout and also when the program could not be started. A child still running at
    // this point is killed when p is destroyed.
    if (!p.waitForFinished(60000))
        return {};
    const bool crashed = p.exitStatus() != QProcess::NormalExit;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is reported as
    // -1, which no test here expects.
    return {crashed, crashed ? -1 : p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void TestCliRename::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    // The set mixes two numbered names, a second extension and a file that --capitalise is
    // expected to leave alone once it has a non-media extension, so that "3 renamed" out of four
    // files is a real check.
    for (const char *name : {"01 one.mp3", "02 two.mp3", "song.ogg", "a.txt"})
        QVERIFY(makeFile(m_dir->path(), name));
}

void TestCliRename::cleanup()
{
    // Runs after a failed or skipped test too. The journals have to be dealt with while m_dir
    // still exists, because its path is what they are looked up by.
    const JournalStore store = programStore(m_data->path());
    forgetJournals(m_dir->path(), store);
    // Some tests rename inside a subfolder, and a journal belongs to the folder it was written
    // for, so each direct subfolder is handled as well.
    for (const QString &folder : QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        forgetJournals(m_dir->filePath(folder), store);
    // Destroying a QTemporaryDir deletes the directory with its contents, so no path taken from it
    // may be used after this.
    m_dir.reset();
    m_data.reset();
}

void TestCliRename::commands_data()
{
    QTest::addColumn<QStringList>("args"); // the folder is added at the end
    QTest::addColumn<int>("exitCode");
    // The two text columns are looked for as parts of the output. A default QByteArray is
    // contained in any output, so a row that gives one leaves that stream unchecked.
    QTest::addColumn<QByteArray>("stdoutHas");
    QTest::addColumn<QByteArray>("stderrHas");
    QTest::addColumn<QStringList>("namesAfter");

    // The expected names are in sorted order, since commands() sorts what it finds before
    // comparing.
    const QStringList untouched = list({"01 one.mp3", "02 two.mp3", "a.txt", "song.ogg"});
    QTest::newRow("preview says what would happen")
        << list({"--capitalise"}) << 0 << QByteArray("song.ogg -> Song.ogg  [rename]") << QByteArray() << untouched;
    // The filter keeps the two numbered files. Removing 99 characters takes the whole stem, so
    // both would become x.mp3; the first may have it and the second is refused, which gives exit
    // status 1.
    QTest::newRow("preview with a refusal exits 1 and touches nothing")
        << list({"--remove-end", "99", "--prefix", "x", "--filter", "0*"}) << 1
        << QByteArray("02 two.mp3 -> x.mp3  [refused:") << QByteArray("1 refused") << untouched;
    QTest::newRow("rename") << list({"--rename", "--capitalise"}) << 0
                            << QByteArray("01 one.mp3 -> 01 One.mp3  [renamed]") << QByteArray("3 renamed")
                            << list({"01 One.mp3", "02 Two.mp3", "Song.ogg", "a.txt"});
    // Both chosen files get the stem "02 two". 01 one.mp3 would become 02 two.mp3, which exists
    // and is not in the batch, so it is refused and stays; song.ogg becomes 02 two.ogg, which is
    // free. One refusal does not stop the other rename, yet it turns the exit status into 1.
    QTest::newRow("rename with a refusal renames the rest and exits 1")
        << list({"--rename", "--remove-end", "99", "--prefix", "02", "--suffix", " two", "--filter", "01*;song.ogg"})
        << 1 << QByteArray("song.ogg -> 02 two.ogg  [renamed]") << QByteArray("1 refused")
        << list({"01 one.mp3", "02 two.mp3", "02 two.ogg", "a.txt"});
    QTest::newRow("rename refuses a name taken outside the batch")
        << list({"--rename", "--suffix", "x", "--remove-end", "99", "--prefix", "a", "--filter", "song.ogg"}) << 0
        << QByteArray("[renamed]") << QByteArray() << list({"01 one.mp3", "02 two.mp3", "a.txt", "ax.ogg"});
    // The folder is new in each row, so no earlier rename can be found. This ends with 2, as the
    // wrong option combinations below do, while 1 is kept for files that were refused.
    QTest::newRow("nothing to undo") << list({"--undo"}) << 2 << QByteArray() << QByteArray("no rename to undo")
                                     << untouched;
    QTest::newRow("nothing to recover") << list({"--recover", "finish"}) << 2 << QByteArray()
                                        << QByteArray("no unfinished batch") << untouched;
    // The message must repeat the word that was not understood, so that the user sees which
    // argument was wrong.
    QTest::newRow("recover needs finish or rollback")
        << list({"--recover", "later"}) << 2 << QByteArray() << QByteArray("later") << untouched;
    QTest::newRow("undo and rename together")
        << list({"--undo", "--rename"}) << 2 << QByteArray() << QByteArray("cannot be combined") << untouched;
    QTest::newRow("undo takes no rules") << list({"--undo", "--capitalise"}) << 2 << QByteArray()
                                         << QByteArray("no rule options") << untouched;
}

void TestCliRename::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stdoutHas);
    QFETCH(QByteArray, stderrHas);
    QFETCH(QStringList, namesAfter);

    // The folder goes last, after the options. args is this row's own fetched copy, so appending
    // to it changes nothing for other rows.
    const Run run = cli(args << m_dir->path());
    // The texts are checked before the exit status, so that a failing row prints what the tool
    // said and not just two numbers.
    QVERIFY2(run.out.contains(stdoutHas), run.out.constData());
    QVERIFY2(run.err.contains(stderrHas), run.err.constData());
    QCOMPARE(run.exitCode, exitCode);
    QStringList names;
    for (const QByteArray &name : namesIn(m_dir->path()))
        names.append(QString::fromUtf8(name));
    // namesIn() gives a set, which has no fixed order. QString compares by code unit, so capitals
    // come before small letters: Song.ogg stands before a.txt in the expected lists.
    names.sort();
    QCOMPARE(names, namesAfter);
}

void TestCliRename::jsonCarriesStatusReasonAndSummary()
{
    // This name already starts with a capital, so --capitalise leaves it as it is and the run also
    // yields an "unchanged" entry.
    QVERIFY(makeFile(m_dir->path(), "Song.mp3"));
    // The patterns select three mp3 files, one ogg file and the three mp3 files again, in that
    // order, which makes seven entries.
    const Run run = cli({QStringLiteral("--rename"), QStringLiteral("--json"), QStringLiteral("--capitalise"),
                         QStringLiteral("--filter"), QStringLiteral("*.mp3;*.ogg;*.mp3"), m_dir->path()});
    // Two entries are refused, so the status is 1 although three files were renamed.
    QCOMPARE(run.exitCode, 1);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.value(QStringLiteral("action")).toString(), QStringLiteral("rename"));
    const QJsonArray entries = doc.value(QStringLiteral("entries")).toArray();
    QStringList statuses;
    for (const QJsonValue &entry : entries) {
        const QJsonObject e = entry.toObject();
        statuses.append(e.value(QStringLiteral("status")).toString());
        const bool problem = statuses.last() == QLatin1StringView("refused");
        // The key must be there for refused entries and absent from the others, so a reader can
        // take its presence as the sign of a problem.
        QCOMPARE(e.contains(QStringLiteral("reason")), problem);
        if (problem)
            QVERIFY(!e.value(QStringLiteral("reason")).toString().isEmpty());
    }
    // *.mp3 twice lists each mp3 twice: the second rows of renamed files are refused as already
    // handled; the second row of the file whose name stays is unchanged as well.
    QCOMPARE(statuses, list({"renamed", "renamed", "unchanged", "renamed", "refused", "refused", "unchanged"}));
    // The counts cover entries, not files: 3 + 2 + 2 + 0 is the seven entries above, though the
    // folder holds only four matching files.
    const QJsonObject summary = doc.value(QStringLiteral("summary")).toObject();
    QCOMPARE(summary.value(QStringLiteral("renamed")).toInt(), 3);
    QCOMPARE(summary.value(QStringLiteral("refused")).toInt(), 2);
    QCOMPARE(summary.value(QStringLiteral("unchanged")).toInt(), 2);
    QCOMPARE(summary.value(QStringLiteral("failed")).toInt(), 0);
}

void TestCliRename::renameThenUndo()
{
    const QSet<QByteArray> before = namesIn(m_dir->path());
    QCOMPARE(
        cli({QStringLiteral("--rename"), QStringLiteral("--prefix"), QStringLiteral("x_"), m_dir->path()}).exitCode, 0);
    // Without this check, a rename that did nothing would pass the comparison after the undo as
    // well.
    QVERIFY(namesIn(m_dir->path()) != before);
    const Run undone = cli({QStringLiteral("--undo"), QStringLiteral("--json"), m_dir->path()});
    QCOMPARE(undone.exitCode, 0);
    // An undo reports its own moves, so "old" is the name the rename gave and "new" is the
    // original one. The raw text is searched, so key order and spacing matter here.
    QVERIFY2(undone.out.contains("\"old\": \"x_song.ogg\", \"new\": \"song.ogg\", \"status\": \"renamed\""),
             undone.out.constData());
    QCOMPARE(namesIn(m_dir->path()), before);
    // The undo used up the one batch there was. A second undo must end with 2 and must not bring
    // the x_ names back.
    QCOMPARE(cli({QStringLiteral("--undo"), m_dir->path()}).exitCode, 2);
}

// Output that cannot be written is a failure (exit 2, with the system's reason), never a silent
// success: a script reading the output must not take an empty one for "nothing to say".
void TestCliRename::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("namesAfter");
    const QStringList untouched = list({"01 one.mp3", "02 two.mp3", "a.txt", "song.ogg"});
    QTest::newRow("text preview") << list({"--capitalise"}) << untouched;
    QTest::newRow("JSON preview") << list({"--capitalise", "--json"}) << untouched;
    // The files are expected under their new names although the run ends with 2: failing to print
    // the result does not take the renames back.
    QTest::newRow("rename") << list({"--capitalise", "--rename"})
                            << list({"01 One.mp3", "02 Two.mp3", "Song.ogg", "a.txt"});
}

void TestCliRename::outputThatCannotBeWrittenFails()
{
#ifdef Q_OS_WIN
    QSKIP("an output that is always full is Linux's /dev/full");
#else
    QFETCH(QStringList, args);
    QFETCH(QStringList, namesAfter);
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    QProcess p;
    p.setProcessEnvironment(environment());
    // Opening this device works but writing to it fails with "no space left", so the error comes
    // up only when the tool writes its output. cli() cannot be used, since it collects standard
    // output itself.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(programPath("velmora-cli"), args << m_dir->path());
    QVERIFY(p.waitForFinished(60000));
    // Checked first, because the exit code says nothing after a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains("cannot write the output: No space left on device"), err.constData());
    QStringList names;
    for (const QByteArray &name : namesIn(m_dir->path()))
        names.append(QString::fromUtf8(name));
    names.sort();
    QCOMPARE(names, namesAfter);
#endif
}

// One line per file in text output, whatever a name holds: a line break or an escape character is
// shown in the shell's $'...' quoting.
void TestCliRename::controlCharactersStayOnOneLine()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names cannot hold control characters");
#else
    // The whole output is compared below, so the files made by init() must not add lines of their
    // own.
    removeAllIn(m_dir->path());
    QVERIFY(makeFile(m_dir->path(), "a\nb.mp3") && makeFile(m_dir->path(), "c\x1b[31md.mp3"));
    const Run run = cli({QStringLiteral("--prefix"), QStringLiteral("x"), m_dir->path()});
    QCOMPARE(run.exitCode, 0);
    // The line break must come out as \n and the escape character as \E, both as visible text.
    // Comparing everything also proves that there are exactly two lines.
    QCOMPARE(run.out, QByteArray("$'a\\nb.mp3' -> $'xa\\nb.mp3'  [rename]\n"
                                 "$'c\\E[31md.mp3' -> $'xc\\E[31md.mp3'  [rename]\n"));
#endif
}

// A folder whose path is not valid UTF-8 is kept by its bytes: renamed, undone and recovered like
// any other, and named exactly in JSON.
void TestCliRename::folderWhosePathIsNotUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16: there is no path whose bytes are not UTF-8");
#else
    // The byte E9 with no continuation bytes after it is not valid UTF-8, so this path has no
    // exact form as ordinary text.
    const QByteArray folder = FileName::encode(m_dir->path()) + "/caf\xe9";
    // Made with the system call so that the raw byte reaches the file system without passing
    // through a QString.
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QString dir = FileName::decode(folder);
    QVERIFY(makeFile(dir, "a.mp3") && makeFile(dir, "b.mp3"));
    // Arguments that are not UTF-8 cannot pass through QProcess: a shell puts the byte in.
    const QString cliPath = programPath("velmora-cli");
    // After -c and the script, sh takes the next argument as $0 and the one after as $1: here the
    // tool and the parent folder. Octal 351 is the byte E9. With exec the tool replaces the shell,
    // so the exit status is the tool's own.
    auto run = [&](const QString &options) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" %1 \"$1/caf$(printf '\\351')\"").arg(options),
                 cliPath, m_dir->path()});
        p.waitForFinished(60000);
        return Run{p.exitStatus() != QProcess::NormalExit, p.exitCode(), p.readAllStandardOutput(),
                   p.readAllStandardError()};
    };
    Run r = run(QStringLiteral("--prefix z --rename --json"));
    QCOMPARE(r.exitCode, 0);
    const QJsonObject doc = QJsonDocument::fromJson(r.out).object();
    // JSON text cannot hold the stray byte, so the exact path is read from a base64 field. The
    // expected path is made canonical, as the temporary directory may itself be reached through a
    // symbolic link.
    QCOMPARE(QByteArray::fromBase64(doc.value(QStringLiteral("folder_base64")).toString().toLatin1()),
             QFileInfo(m_dir->path()).canonicalFilePath().toUtf8() + "/caf\xe9");
    // Each line is name=content, and a test file holds the name it was created with. The pairs
    // therefore show which file ended up under which name, not merely that the names exist.
    QCOMPARE(contentLines(dir), list({"za.mp3=a.mp3", "zb.mp3=b.mp3"}));
    r = run(QStringLiteral("--undo"));
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(contentLines(dir), list({"a.mp3=a.mp3", "b.mp3=b.mp3"}));

    // Cut short after its first rename, then rolled back.
    const TracedRun killed =
        runTraced(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --prefix y --rename \"$1/caf$(printf '\\351')\""),
                   cliPath, m_dir->path()},
                  environment(), afterCall("renameat2", 1));
    // A system where tracing does not work skips the rest; the checks above have already run by
    // then.
    if (!killed.problem.isEmpty())
        QSKIP(qPrintable(killed.problem));
    // If the process had reached its end, the rollback below would have no unfinished batch to
    // work on.
    QVERIFY(killed.killed);
    r = run(QStringLiteral("--recover rollback"));
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(contentLines(dir), list({"a.mp3=a.mp3", "b.mp3=b.mp3"}));
    removeAllIn(dir); // by bytes: QTemporaryDir does not see this folder's name
    // rmdir removes only an empty directory, so this also shows that nothing was left behind in
    // it.
    QVERIFY(::rmdir(folder.constData()) == 0);
#endif
}

// Ctrl-C (or a polite kill) in the middle of a batch: the move in hand is finished, the batch stops
// with no file under a temporary name, the tool says how many files moved and how to go on, and
// either way on works.
void TestCliRename::interruptedBatchStopsBetweenMoves_data()
{
    QTest::addColumn<QString>("signal");
    // The shell's convention of 128 plus the signal number: SIGINT is 2 and gives 130, SIGTERM is
    // 15 and gives 143, SIGHUP is 1 and gives 129.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("recover");
    QTest::newRow("SIGINT, then finished") << QStringLiteral("SIGINT") << 130 << QStringLiteral("finish");
    QTest::newRow("SIGTERM, then rolled back") << QStringLiteral("SIGTERM") << 143 << QStringLiteral("rollback");
    QTest::newRow("SIGHUP, then finished") << QStringLiteral("SIGHUP") << 129 << QStringLiteral("finish");
}

void TestCliRename::interruptedBatchStopsBetweenMoves()
{
#ifdef Q_OS_WIN
    QSKIP("a signal is sent in the middle of a batch by strace, which is Linux's");
#else
    QFETCH(QString, signal);
    QFETCH(int, exitCode);
    QFETCH(QString, recover);
    // The counts below need exactly the 300 files made here.
    removeAllIn(m_dir->path());
    QStringList before;
    for (int i = 0; i < 300; ++i) {
        // Starting at 1000 keeps the names equally long, 1000.mp3 to 1299.mp3, so order by name
        // and order by number agree.
        const QByteArray name = QByteArray::number(1000 + i) + ".mp3";
        QVERIFY(makeFile(m_dir->path(), name));
        before.append(QString::fromLatin1(name + '=' + name));
    }
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    // The signal arrives as the 100th rename runs.
    QProcess p;
    p.setProcessEnvironment(environment());
    // strace injects only into calls it traces; the trace itself goes nowhere.
    p.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     QStringLiteral("-e"), QStringLiteral("trace=renameat2"), QStringLiteral("-e"),
                     QStringLiteral("inject=renameat2:signal=%1:when=100").arg(signal), QStringLiteral("--"),
                     programPath("velmora-cli"), QStringLiteral("--prefix"), QStringLiteral("x"),
                     QStringLiteral("--rename"), m_dir->path()});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    // strace ends with the exit status of the program it ran, so this is the tool's own status.
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY(!anyTemporaryName(m_dir->path()));
    qsizetype moved = 0;
    for (const QByteArray &name : namesIn(m_dir->path()))
        moved += name.startsWith('x');
    // The 100th call is completed although the signal arrives with it, and no further one is made.
    // 99 would mean the move in hand was lost, 101 that the signal was noticed too late.
    QCOMPARE(moved, 100);
    QVERIFY2(err.contains("after 100 file(s)"), err.constData());
    QVERIFY2(err.contains("--recover finish") && err.contains("--recover rollback"), err.constData());

    const Run next = cli({QStringLiteral("--recover"), recover, m_dir->path()});
    QVERIFY2(next.exitCode == 0, next.err.constData());
    QStringList after = contentLines(m_dir->path());
    // The two ways on have opposite results: finishing leaves all 300 files with the prefix, while
    // rolling back must restore each name with its own content.
    if (recover == QLatin1StringView("finish")) {
        QCOMPARE(after.size(), 300);
        QVERIFY(std::all_of(after.cbegin(), after.cend(), [](const QString &line) { return line.startsWith(u'x'); }));
    } else {
        QCOMPARE(after, before);
    }
#endif
}

// A message on standard error that names a folder or a file escapes it as the per-file lines do: a
// right-to-left override in the name would otherwise show the rest of the sentence backwards.
void TestCliRename::stderrShowsNamesEscaped_data()
{
    QTest::addColumn<QStringList>("args"); // the folder is added at the end
    // Selects what stderrShowsNamesEscaped() puts on disk first; a row without a setup gets the
    // folder with one ordinary file.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("escapedName");

    const QByteArray folder = QDir::toNativeSeparators(QStringLiteral("/")).toLatin1() + "music\\u202Eevil";
    QTest::newRow("nothing to undo in the folder")
        << list({"--undo"}) << QString() << QByteArray("There is no rename to undo in ") << folder;
    QTest::newRow("no unfinished batch in the folder")
        << list({"--recover", "finish"}) << QString() << QByteArray("there is no unfinished batch in ") << folder;
    QTest::newRow("the folder does not exist")
        << list({"--undo"}) << QStringLiteral("missing") << QByteArray("does not exist") << folder;
    QTest::newRow("the folder cannot be listed")
        << QStringList() << QStringLiteral("missing") << QByteArray("cannot be listed") << folder;
    QTest::newRow("the folder's journal is damaged, a file under a temporary name")
        << list({"--undo"}) << QStringLiteral("damaged journal")
        << QByteArray("1 such file(s): .velmora-tmp-\\u202Eevil") << folder;
    // No option is given, so this is a preview. The stray file only causes a warning, and this is
    // the one row that expects exit status 0.
    QTest::newRow("a stray file under a temporary name")
        << QStringList() << QStringLiteral("stray temporary") << QByteArray("under a temporary name")
        << QByteArray(".velmora-tmp-\\u202Eevil");
}

void TestCliRename::stderrShowsNamesEscaped()
{
    QFETCH(QStringList, args);
    QFETCH(QString, setup);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, escapedName);

    const QByteArray override("\xE2\x80\xAE"); // U+202E RIGHT-TO-LEFT OVERRIDE
    const QString folder = m_dir->path() + QStringLiteral("/music\u202Eevil");
    if (setup != QLatin1StringView("missing")) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(makeFile(folder, "a.mp3"));
    }
    if (setup == QLatin1StringView("damaged journal") || setup == QLatin1StringView("stray temporary"))
        QVERIFY(makeFile(folder, ".velmora-tmp-" + override + "evil"));
    if (setup == QLatin1StringView("damaged journal")) {
        // Built from the same data directory as the child's environment, so the file is put
        // exactly where the tool will look for this folder's journal.
        const JournalStore store = programStore(m_data->path());
        // No batch has run yet, so the directory for journals may not exist, and opening a file in
        // it would fail.
        QVERIFY(QDir().mkpath(store.directory));
        QFile journal(JournalPathOf(folder, store));
        QVERIFY(journal.open(QIODevice::WriteOnly)); // empty: it cannot be read
    }

    const Run run = cli(args << folder);
    QCOMPARE(run.exitCode, setup == QLatin1StringView("stray temporary") ? 0 : 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY2(run.err.contains(escapedName), run.err.constData());
    // Finding the escaped form is not enough: the same message could also hold the raw character
    // in another place.
    QVERIFY2(!run.err.contains(override), run.err.constData());
}

// After an interruption the tool prints the command that goes on. Pasted into a shell, its folder
// is one word that the shell reads back as that very folder, whatever the name holds; and the
// warning about the unfinished batch shows the name as it is, escaped where it must be.
void TestCliRename::interruptedBatchNamesItsFolderSafely_data()
{
    QTest::addColumn<QString>("name");
    // Differs from the name only for the override and the tab. Quotes, dollar signs and
    // backslashes mean something to a shell but not in a sentence, so they are shown as they are.
    QTest::addColumn<QByteArray>("shown"); // in a sentence
    QTest::newRow("a plain name") << QStringLiteral("music") << QByteArray("music");
    QTest::newRow("a single quote") << QStringLiteral("it's music") << QByteArray("it's music");
    QTest::newRow("spaces and a dollar sign") << QStringLiteral("my $HOME music") << QByteArray("my $HOME music");
    QTest::newRow("a backslash before a quote") << QStringLiteral("a\\'b") << QByteArray("a\\'b");
    // Text put in with QString::arg() is searched again by a following arg(), so a %1 inside a
    // folder name could be replaced by the next value.
    QTest::newRow("a percent sign before a digit") << QStringLiteral("100%1 music") << QByteArray("100%1 music");
    QTest::newRow("a right-to-left override") << QStringLiteral("music\u202Eevil") << QByteArray("music\\u202Eevil");
    QTest::newRow("a quote and a tab") << QStringLiteral("it's\tmusic") << QByteArray("it's\\tmusic");
}

void TestCliRename::interruptedBatchNamesItsFolderSafely()
{
#ifdef Q_OS_WIN
    QSKIP("a batch is interrupted by strace and its command read back by bash: Linux's");
#else
    QFETCH(QString, name);
    QFETCH(QByteArray, shown);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        QSKIP("bash is not installed");
    const QString folder = m_dir->path() + u'/' + name;
    QVERIFY(QDir().mkdir(folder));
    for (const char *file : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"})
        QVERIFY(makeFile(folder, file));
    const QString cliPath = programPath("velmora-cli");

    // Ctrl-C as the second rename runs.
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     QStringLiteral("-e"), QStringLiteral("trace=renameat2"), QStringLiteral("-e"),
                     QStringLiteral("inject=renameat2:signal=SIGINT:when=2"), QStringLiteral("--"), cliPath,
                     QStringLiteral("--prefix"), QStringLiteral("x"), QStringLiteral("--rename"), folder});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 130);
    // Covers all of the message, the sentence as well as the command, for the two characters that
    // must appear only in escaped form.
    QVERIFY2(!err.contains("\xE2\x80\xAE") && !err.contains('\t'), err.constData());
    // The quoted folder is cut out from between these two fixed phrases, so a change to the
    // wording of the message has to be made here too.
    const QByteArray before("velmora-cli --recover finish ");
    const QByteArray after(" completes it");
    const qsizetype start = err.indexOf(before);
    const qsizetype end = err.indexOf(after, start);
    QVERIFY2(start >= 0 && end > start, err.constData());
    // Kept exactly as printed, with its quoting, since that quoting is what bash is asked to undo
    // below.
    const QString word = QString::fromUtf8(err.mid(start + before.size(), end - start - before.size()));

    const Run preview = cli({folder});
    // The second move was completed when the signal came, hence 2 of 4. Only the last part of the
    // path is expected in its escaped form.
    const QByteArray warning = "an unfinished rename batch in " + FileName::encode(m_dir->path()) + '/' + shown +
                               " stopped after 2 of 4 files;";
    QVERIFY2(preview.err.contains(warning), preview.err.constData());

    // The shell reads $'\u202E' as the character in a UTF-8 locale only.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The tool's path becomes $0 of the script, so a script can start it without having it on the
    // PATH.
    auto inBash = [&](const QString &script) {
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.start(bash, {QStringLiteral("-c"), script, cliPath});
        shell.waitForFinished(60000);
        return Run{shell.exitStatus() != QProcess::NormalExit, shell.exitCode(), shell.readAllStandardOutput(),
                   shell.readAllStandardError()};
    };
    // printf repeats its format for each argument, so a word that fell apart at a space would give
    // several lines and fail the comparison. The word is joined with + and not put in with arg(),
    // which leaves any percent sign in it alone.
    const Run read = inBash(QStringLiteral("printf '%s\\n' ") + word);
    QVERIFY2(read.exitCode == 0, read.err.constData());
    QCOMPARE(read.out, FileName::encode(folder) + '\n');

    // The command as printed finishes the batch.
    const Run finished = inBash(QStringLiteral("exec \"$0\" --recover finish ") + word);
    QVERIFY2(finished.exitCode == 0, finished.err.constData());
    // All four files carry the prefix and their own content: the two moved before the signal were
    // not renamed twice, and the other two were caught up.
    QCOMPARE(contentLines(folder), list({"x1.mp3=1.mp3", "x2.mp3=2.mp3", "x3.mp3=3.mp3", "x4.mp3=4.mp3"}));
#endif
}

// Gives the tests a QCoreApplication, so they run without a display. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliRename)
#include "tst_cli_rename.moc"
