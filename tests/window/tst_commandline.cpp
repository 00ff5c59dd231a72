// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Tests how a command line is turned into a folder to open and into a request for the window, the
// help or the version. The folder and request functions are called directly on argument lists that
// begin with the program's name, mostly from tables, where Qt Test runs a test once for each row
// of its _data function. The last test starts the built program itself, so it needs
// VELMORA_BIN_DIR in the environment to find it.
Q_DECLARE_METATYPE(CommandLineRequest)

class TstCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    void folder_data();
    void folder();
    void fileStandsForItsFolder();
    void request_data();
    void request();
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();
};

void TstCommandLine::folder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    const QString program = QStringLiteral("velmora");
    QTest::newRow("nothing given") << QStringList{program} << QString();
    QTest::newRow("plain folder") << QStringList{program, QStringLiteral("/music/album")}
                                  << QStringLiteral("/music/album");
    // The quotes are characters of the argument itself here, as when no shell has taken them off.
    QTest::newRow("quoted folder with a space")
        << QStringList{program, QStringLiteral("\"/music/my album\"")} << QStringLiteral("/music/my album");
    // An unquoted path with a space arrives as two arguments; joining them with one space restores
    // it.
    QTest::newRow("words joined by single spaces")
        << QStringList{program, QStringLiteral("/music/my"), QStringLiteral("album")}
        << QStringLiteral("/music/my album");
    // The argument reads "/mu"sic"" and loses all four quotes, not just an outer pair.
    QTest::newRow("every quote removed, inside too")
        << QStringList{program, QStringLiteral("\"/mu\"sic\"\"")} << QStringLiteral("/music");
    // Nothing is left once the quotes are gone. QString compares null and empty as equal, so
    // either result passes.
    QTest::newRow("only quotes") << QStringList{program, QStringLiteral("\"\"")} << QString();
    QTest::newRow("spaces inside an argument kept")
        << QStringList{program, QStringLiteral("/a  b")} << QStringLiteral("/a  b");
    // The leading -- is dropped, and -h becomes the name of a folder.
    QTest::newRow("-- ends the options") << QStringList{program, QStringLiteral("--"), QStringLiteral("-h")}
                                         << QStringLiteral("-h");
    // After a first word, -- is an ordinary word and stays in the name.
    QTest::newRow("-- only first") << QStringList{program, QStringLiteral("a"), QStringLiteral("--")}
                                   << QStringLiteral("a --");
    QTest::newRow("option among the words of a folder")
        << QStringList{program, QStringLiteral("/music/a"), QStringLiteral("-V")} << QStringLiteral("/music/a -V");
}

void TstCommandLine::folder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QCOMPARE(CommandLineFolder(arguments), folder);
}

void TstCommandLine::fileStandsForItsFolder()
{
    // Both the folder and the file have a space in their names, so the unquoted, quoted and split
    // forms are all tried on such a path.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("my album")));
    const QString folder = dir.path() + QStringLiteral("/my album");
    QFile song(folder + QStringLiteral("/01 song.mp3"));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.close();

    const QString program = QStringLiteral("velmora");
    QCOMPARE(CommandLineFolder({program, song.fileName()}), folder);
    QCOMPARE(CommandLineFolder({program, QStringLiteral("\"%1\"").arg(song.fileName())}), folder);
    QCOMPARE(CommandLineFolder({program, folder}), folder);
    // Relative to the current folder, as the window would take it.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    // The two words join to "01 song.mp3", which exists only relative to the current folder; the
    // expected answer is still the absolute folder.
    QCOMPARE(CommandLineFolder({program, QStringLiteral("01"), QStringLiteral("song.mp3")}), folder);
    // The current folder belongs to the whole process, so it is put back for later tests and
    // before the temporary folder is deleted.
    QVERIFY(QDir::setCurrent(previous));
}

void TstCommandLine::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A column of this type needs the metatype declared at the top.
    QTest::addColumn<CommandLineRequest>("request");
    const QString program = QStringLiteral("velmora");
    QTest::newRow("nothing given") << QStringList{program} << CommandLineRequest::OpenWindow;
    QTest::newRow("a folder") << QStringList{program, QStringLiteral("/music")} << CommandLineRequest::OpenWindow;
    QTest::newRow("--help") << QStringList{program, QStringLiteral("--help")} << CommandLineRequest::Help;
    QTest::newRow("-h") << QStringList{program, QStringLiteral("-h")} << CommandLineRequest::Help;
    QTest::newRow("--version") << QStringList{program, QStringLiteral("--version")} << CommandLineRequest::Version;
    QTest::newRow("-V") << QStringList{program, QStringLiteral("-V")} << CommandLineRequest::Version;
    // Options are case-sensitive: only the capital V asks for the version.
    QTest::newRow("-v is no option") << QStringList{program, QStringLiteral("-v")} << CommandLineRequest::OpenWindow;
    // An option counts only as the first argument; here -h is part of the folder name "my -h".
    QTest::newRow("a word of a folder name")
        << QStringList{program, QStringLiteral("my"), QStringLiteral("-h")} << CommandLineRequest::OpenWindow;
    // The same arguments give the folder "-h" in folder_data, so the two functions must agree on
    // what -- means.
    QTest::newRow("after --") << QStringList{program, QStringLiteral("--"), QStringLiteral("-h")}
                              << CommandLineRequest::OpenWindow;
}

void TstCommandLine::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest, request);
    QCOMPARE(CommandLineRequestOf(arguments), request);
}

void TstCommandLine::helpAndVersionWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("output");
    // Only the start of the output is compared, so the help may go on after this line.
    QTest::newRow("--help") << QStringLiteral("--help") << QByteArray("Usage: velmora [FOLDER | FILE]\n");
    QTest::newRow("-h") << QStringLiteral("-h") << QByteArray("Usage: velmora [FOLDER | FILE]\n");
    // Adjacent literals are joined by the compiler, so VELMORA_VERSION_STRING must be a string
    // literal.
    QTest::newRow("--version") << QStringLiteral("--version") << QByteArray("velmora " VELMORA_VERSION_STRING "\n");
    QTest::newRow("-V") << QStringLiteral("-V") << QByteArray("velmora " VELMORA_VERSION_STRING "\n");
}

// The program prints and ends before it looks for a display: with a display system that does not
// exist, making the application object would abort.
void TstCommandLine::helpAndVersionWithoutDisplay()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, output);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child process only; the test's own environment is unchanged.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-display"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora"), {option});
    // This also fails when the program could not be started, and errorString then says why.
    QVERIFY2(p.waitForFinished(60000), qPrintable(p.errorString()));
    // The exit code means something only after a normal exit, so the status is checked first.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Text written to standard output ends its lines in CR LF on Windows.
    QVERIFY2(p.readAllStandardOutput().replace("\r\n", "\n").startsWith(output), qPrintable(option));
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
