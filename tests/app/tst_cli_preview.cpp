// SPDX-License-Identifier: GPL-3.0-or-later
// Runs velmora-cli as a user or a script would, on real temporary folders.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the velmora-cli program in a child process and checks its exit status, its two output
// streams and the disk. Each run comes back as one of these, and the tests compare its parts with
// what they expect. The files listed are made once before the first test and shared, so a test
// that needs other names makes a folder of its own. Exit code -1 stands for a run that did not
// start, did not end in time or crashed, so it can match none of the codes expected here.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A fixed path, not one made afresh, so what one run of the tool keeps is there for the next. It
// also outlives the test program, which is why keptRuleSets empties it before it starts.
QString configHome()
{
    return QDir::tempPath() + QStringLiteral("/velmora-cli-test-config");
}

// Blocks until the tool ends, at most 60 seconds. On a timeout the empty Run is returned, and the
// QProcess going out of scope kills a child that is still running.
Run runCli(const QStringList &args, const QString &workingDir = QString())
{
    QProcess p;
    // VELMORA_BIN_DIR must be set to the folder that holds the built tool. Unset, the path becomes
    // "/velmora-cli" and the run would end as a Run with exit code -1.
    const QString bin = qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli");
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    // Journals and other per-user data stay inside the test's own folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir::tempPath() + QStringLiteral("/velmora-cli-test-data"));
    // And so do the settings, where rule sets are kept.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    p.setProcessEnvironment(env);
    p.start(bin, args);
    if (!p.waitForFinished(60000))
        return {};
    // After a crash exitCode() has no meaning, so the exit status is asked first and -1 put in its
    // place.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Makes an empty file through the system call because the name is raw bytes: a lone 0xE9 is not
// UTF-8 and could not go through a QString and come back the same. The folder part of `name` must
// already exist. A QVERIFY2 that fails here marks the test failed but returns only from this
// helper, so the caller goes on.
void touch(const QTemporaryDir &dir, const QByteArray &name)
{
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    ::close(fd);
}

} // namespace

// Qt Test runs the slots in the order declared, with initTestCase before them and cleanupTestCase
// after them. The tests in between must leave m_dir as they found it, since several count its
// entries or compare whole listings.
class TestCliPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void textOutput();
    void jsonOutput();
    void disguisedNameEscaped();
    void dashFolderNotUtf8();
    void ruleOrderIsFixed();
    void changesNothingOnDisk();
    void keptRuleSets();
    void cleanupTestCase();

private:
    // Holds three files the default filter takes, one it does not, and two subfolders whose names
    // start with a dash. It is deleted with the test object, after cleanupTestCase has taken out
    // the folder whose name is not UTF-8.
    QTemporaryDir m_dir;
};

void TestCliPreview::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *name : {"01_artist-song title.mp3", "b.ogg", "c.txt"})
        touch(m_dir, name);
    // The byte 0xE9 with no continuation bytes after it is invalid UTF-8, which gives the listings
    // one name that cannot be shown as it is.
    touch(m_dir, "caf\xe9.wma");
    // Folders whose names look like options: reachable only after "--".
    for (const QByteArray &name : {QByteArray("-x"), QByteArray("-caf\xe9")}) {
        // The folder must be there before touch puts d.mp3 in it, as touch makes no folders.
        QVERIFY(::mkdir((QFile::encodeName(m_dir.path()) + '/' + name).constData(), 0755) == 0);
        touch(m_dir, name + "/d.mp3");
    }
}

void TestCliPreview::exitStatus_data()
{
    // Each row gives the arguments, the exit code, and a piece of text each stream must contain. A
    // default QByteArray() asks nothing of its stream, since any text contains it; it does not say
    // that the stream is empty.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stdoutHas");
    QTest::addColumn<QByteArray>("stderrHas");

    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << QByteArray("1.1.0.2") << QByteArray();
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QByteArray("--remove-start") << QByteArray();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--shout")} << 2 << QByteArray()
                                    << QByteArray("--shout");
    QTest::newRow("-V is --version") << QStringList{QStringLiteral("-V")} << 0 << QByteArray("1.1.0.2") << QByteArray();
    QTest::newRow("-h is --help") << QStringList{QStringLiteral("-h")} << 0 << QByteArray("--remove-start")
                                  << QByteArray();
    // A folder named -x does stand in the working folder, so this row shows that the dash decides
    // and not what is on disk.
    QTest::newRow("unknown short option, not a folder")
        << QStringList{QStringLiteral("-x")} << 2 << QByteArray() << QByteArray("unknown option -x");
    QTest::newRow("unknown option named with its value")
        << QStringList{QStringLiteral("--shout=loud")} << 2 << QByteArray() << QByteArray("--shout=loud");
    QTest::newRow("short option takes no inline value")
        << QStringList{QStringLiteral("-V=1")} << 2 << QByteArray() << QByteArray("-V=1");
    // The same -x as above, now taken as a folder relative to the working folder. With no rule
    // given, d.mp3 keeps its name and the exit status is still 0.
    QTest::newRow("folder like an option after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("-x")} << 0 << QByteArray("d.mp3 -> d.mp3") << QByteArray();
    // Were -h still read as an option here, the run would print the help and exit with 0. As a
    // folder it does not exist, so the status is 2.
    QTest::newRow("option after -- is a folder")
        << QStringList{QStringLiteral("--"), QStringLiteral("-h")} << 2 << QByteArray() << QByteArray("-h");
    QTest::newRow("options before --, folder after")
        << QStringList{QStringLiteral("--capitalise"), QStringLiteral("--"), QStringLiteral("-x")} << 0
        << QByteArray("d.mp3 -> D.mp3") << QByteArray();
    QTest::newRow("missing value") << QStringList{QStringLiteral("--prefix")} << 2 << QByteArray()
                                   << QByteArray("--prefix");
    QTest::newRow("two folders") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 2 << QByteArray()
                                 << QByteArray("b");
    QTest::newRow("missing folder") << QStringList{QStringLiteral("/no/such/folder")} << 2 << QByteArray()
                                    << QByteArray("/no/such/folder");
    // The list is split at the semicolon: the part with a path in it is reported on standard
    // error, while *.ogg still lists b.ogg and the status stays 0.
    QTest::newRow("pattern naming another folder")
        << QStringList{QStringLiteral("--filter"), QStringLiteral("../*.mp3;*.ogg")} << 0 << QByteArray("b.ogg")
        << QByteArray("../*.mp3");
}

void TestCliPreview::exitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stdoutHas);
    QFETCH(QByteArray, stderrHas);

    // The working folder matters to the rows that name -x, which is found only relative to m_dir.
    const Run run = runCli(args, m_dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.contains(stdoutHas), run.out.constData());
    QVERIFY2(run.err.contains(stderrHas), run.err.constData());
}

void TestCliPreview::textOutput()
{
    // For the first name: taking three characters off "01_artist-song title" leaves "artist-song
    // title", spacing the dash gives "artist - song title", and the capitals make it "Artist -
    // Song Title".
    const Run run = runCli({QStringLiteral("--remove-start"), QStringLiteral("3"), QStringLiteral("--underscores"),
                            QStringLiteral("--dash-spaces"), QStringLiteral("--capitalise"),
                            QStringLiteral("--collapse-spaces"), m_dir.path()});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 3); // the default filter: one mp3, one ogg, one wma; not the txt
    QVERIFY2(lines.at(0).contains("01_artist-song title.mp3 -> Artist - Song Title.mp3"), lines.at(0).constData());
    // The three characters are counted over the whole name, extension and dot included: "b.ogg"
    // loses "b.o", and the "gg" left becomes "Gg".
    QVERIFY2(lines.at(1).contains("b.ogg -> Gg"), lines.at(1).constData());
    // "caf" is cut off and the single byte 0xE9 remains. Output shows it as U+FFFD, whose UTF-8
    // bytes are EF BF BD.
    QVERIFY2(lines.at(2).contains("caf\xef\xbf\xbd.wma -> \xef\xbf\xbd.wma"), lines.at(2).constData());
}

void TestCliPreview::jsonOutput()
{
    // An empty value for --filter brings back the default patterns, as the "filter" value checked
    // below shows.
    const Run run =
        runCli({QStringLiteral("--json"), QStringLiteral("--filter="), QStringLiteral("--capitalise"), m_dir.path()});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.value(QStringLiteral("folder")).toString(), QDir(m_dir.path()).absolutePath());
    QCOMPARE(doc.value(QStringLiteral("filter")).toString(), QStringLiteral("*.mp3;*.ogg;*.wma"));
    const QJsonArray entries = doc.value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)[QStringLiteral("old")].toString(), QStringLiteral("01_artist-song title.mp3"));
    // A capital goes to the letter after a space, not to one after an underscore or a dash, so
    // "artist" and "song" stay small here. In textOutput they are raised because the other rules
    // first put spaces before them or cut what stood there.
    QCOMPARE(entries.at(0)[QStringLiteral("new")].toString(), QStringLiteral("01_artist-song Title.mp3"));
    QCOMPARE(entries.at(1)[QStringLiteral("new")].toString(), QStringLiteral("B.ogg"));
    // The undecodable name is shown readably and given exactly, in base64.
    const QJsonObject odd = entries.at(2).toObject();
    QCOMPARE(odd[QStringLiteral("old")].toString(), QStringLiteral("caf\uFFFD.wma"));
    QCOMPARE(QByteArray::fromBase64(odd[QStringLiteral("old_base64")].toString().toLatin1()),
             QByteArray("caf\xe9.wma"));
    // The rule raises the c and leaves the undecodable byte alone, so the new name still holds
    // 0xE9 and not the replacement character shown.
    QCOMPARE(QByteArray::fromBase64(odd[QStringLiteral("new_base64")].toString().toLatin1()),
             QByteArray("Caf\xe9.wma"));
    // The base64 keys come only with a name that text cannot carry, so a reader of the JSON can
    // take their presence as the sign to use them.
    QVERIFY(!entries.at(0).toObject().contains(QStringLiteral("old_base64")));
}

// A right-to-left override prints the rest of a name backwards, so "song<RLO>3pm.exe.mp3" would
// read as another name. Text output escapes it where the name stands and where a reason quotes
// it, in a form the shell reads back as the same name; JSON gives the name exactly.
void TestCliPreview::disguisedNameEscaped()
{
    // A folder of its own, because two more files in m_dir would upset the counts the other tests
    // make.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray rlo("\xe2\x80\xae");
    // The name is joined from pieces because a hex escape takes all the hex digits after it:
    // written as one literal, "\xae3" would be read as a single escape.
    const QByteArray name("song" + rlo + "3pm.exe.mp3");
    touch(dir, name);
    touch(dir, "Song" + rlo + "3pm.exe.mp3"); // holds the first one's new name

    const Run text = runCli({QStringLiteral("--capitalise"), dir.path()});
    QCOMPARE(text.exitCode, 1);
    QVERIFY2(!text.out.contains(rlo) && !text.err.contains(rlo), text.out.constData());
    const QList<QByteArray> lines = text.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    // The two lines may come in either order, so the refused one is found by its small s. The
    // other file already starts with a capital and has nothing to change.
    const QByteArray refused = lines.at(0).startsWith("$'song") ? lines.at(0) : lines.at(1);
    QVERIFY2(refused.startsWith("$'song\\u202E3pm.exe.mp3' -> $'Song\\u202E3pm.exe.mp3'  [refused: "),
             refused.constData());
    QVERIFY2(refused.contains("\"Song\\u202E3pm.exe.mp3\""), refused.constData());

    // Pasted into a shell, the old name names the file.
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    shell.setProcessEnvironment(env);
    // Just the part before the arrow, quotes included, as a person would copy it.
    const QByteArray quoted = refused.left(refused.indexOf(" -> "));
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("printf %s ") + QString::fromUtf8(quoted)});
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.readAllStandardOutput(), name);

    const Run json = runCli({QStringLiteral("--json"), QStringLiteral("--capitalise"), dir.path()});
    QCOMPARE(json.exitCode, 1);
    const QJsonArray entries = QJsonDocument::fromJson(json.out).object().value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), 2);
    const QJsonObject entry = entries.at(0)[QStringLiteral("old")].toString().startsWith(u's')
                                  ? entries.at(0).toObject()
                                  : entries.at(1).toObject();
    QCOMPARE(entry[QStringLiteral("old")].toString(), QString::fromUtf8(name));
    QCOMPARE(entry[QStringLiteral("new")].toString(), QString::fromUtf8("Song" + rlo + "3pm.exe.mp3"));
    // The override character is valid UTF-8, so the JSON string is exact by itself and needs no
    // base64 beside it.
    QVERIFY(!entry.contains(QStringLiteral("old_base64")));
    QVERIFY2(entry[QStringLiteral("reason")].toString().contains(QString::fromUtf8("\"Song" + rlo + "3pm")),
             qPrintable(entry[QStringLiteral("reason")].toString()));
}

// A folder after "--" is taken by its bytes, even when they are not UTF-8 and it starts with a dash.
void TestCliPreview::dashFolderNotUtf8()
{
    // The word after the script becomes $0, here the tool's path, and exec puts the tool in the
    // shell's place, so the exit code read is the tool's own. Octal 351 is 0xE9, the byte in the
    // folder's name.
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    // Arguments that are not UTF-8 cannot pass through QProcess: a shell puts the byte in.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --json -- \"-caf$(printf '\\351')\""),
             qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject doc = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // The folder comes back as a full path although it was given relative to the working folder,
    // so only its end is compared.
    const QByteArray folder = QByteArray::fromBase64(doc.value(QStringLiteral("folder_base64")).toString().toLatin1());
    QVERIFY2(folder.endsWith("/-caf\xe9"), folder.constData());
    QCOMPARE(doc.value(QStringLiteral("entries")).toArray().size(), 1);
}

void TestCliPreview::ruleOrderIsFixed()
{
    // Rule 3 runs before rule 5 whatever the order of the options, so the prefix's underscore goes.
    const QStringList a{QStringLiteral("--prefix"), QStringLiteral("my_"),   QStringLiteral("--underscores"),
                        QStringLiteral("--filter"), QStringLiteral("b.ogg"), m_dir.path()};
    // If the order of options counted, this run would clear underscores from "b.ogg" first, add
    // the prefix after that and end with "my_b.ogg".
    const QStringList b{QStringLiteral("--underscores"), QStringLiteral("--filter"), QStringLiteral("b.ogg"),
                        QStringLiteral("--prefix"),      QStringLiteral("my_"),      m_dir.path()};
    const Run runA = runCli(a);
    const Run runB = runCli(b);
    QCOMPARE(runA.exitCode, 0);
    QVERIFY2(runA.out.contains("b.ogg -> my b.ogg"), runA.out.constData());
    QCOMPARE(runA.out, runB.out);
}

void TestCliPreview::changesNothingOnDisk()
{
    // Names are compared, not contents. A new QDir is made for each listing, so the second one is
    // read from disk again.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(runCli({QStringLiteral("--capitalise"), m_dir.path()}).exitCode, 0);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), before);
}

// Rules kept under a name are used again, with options after them on top; a set that is not
// there, or that the settings file no longer holds in a readable form, stops the tool whole.
void TestCliPreview::keptRuleSets()
{
    // Sets left by an earlier run of this test would still be found. A folder that is not there
    // counts as removed, so the first run passes too.
    QVERIFY(QDir(configHome()).removeRecursively());
    QTemporaryDir music;
    touch(music, "a_b.ogg");
    const QString folder = music.path();
    // Saves the rules and applies them in the same run: a becomes x, and the number 3 goes in
    // front as two digits with the default separator " - ".
    Run run = runCli({u"--replace"_qs, u"a"_qs, u"x"_qs, u"--number"_qs, u"3"_qs, u"--save-rules"_qs, u"my/set"_qs,
                      u"--filter"_qs, u"*.ogg"_qs, folder});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("a_b.ogg -> 03 - x_b.ogg"), run.out.constData());

    // Only the underscore rule and the separator are given here, so the 03 and the x in the result
    // must come from the kept set, and the "." shows a later option changing one part of a kept
    // rule.
    run = runCli({u"--rules"_qs, u"my/set"_qs, u"--underscores"_qs, u"--number-sep"_qs, u"."_qs, u"--filter"_qs,
                  u"*.ogg"_qs, folder});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("a_b.ogg -> 03.x b.ogg"), run.out.constData());

    // Names of sets are matched with regard to case: "My/set" is not "my/set".
    run = runCli({u"--rules"_qs, u"My/set"_qs, folder});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("no rule set is called \"My/set\""), run.err.constData());

    // The set as the settings file holds it, spoilt by hand: an unknown rule among good ones.
    const QString file = configHome() + QStringLiteral("/velmora/velmora.conf");
    QSettings settings(file, QSettings::IniFormat);
    // The set's name goes into the key as hex, "my/set" giving set-6d792f736574. A plain "/" would
    // be taken by QSettings as a step into another group.
    const QString key = QStringLiteral("RuleSets/set-") + QString::fromLatin1(QByteArray("my/set").toHex());
    QVERIFY2(settings.contains(key), qPrintable(settings.allKeys().join(u',')));
    // The first rule is good and the second unknown, which tells a set refused whole from one used
    // as far as it can be read.
    settings.setValue(key, QStringLiteral(R"([{"rule":"capitalise","on":true},{"rule":"shout","on":true}])"));
    // QSettings may hold a change in memory for a while; the tool is another process and sees only
    // what has been written to the file.
    settings.sync();
    run = runCli({u"--rules"_qs, u"my/set"_qs, u"--filter"_qs, u"*.ogg"_qs, folder});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("cannot be read: no rule is called \"shout\""), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

// A folder whose name is not UTF-8 is out of QDir's reach: it goes by its bytes.
void TestCliPreview::cleanupTestCase()
{
    // The file goes first because rmdir takes only an empty folder.
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/-caf\xe9";
    ::unlink((folder + "/d.mp3").constData());
    ::rmdir(folder.constData());
}

// No GUI application is made, so the tests need no display. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliPreview)
#include "tst_cli_preview.moc"
