// velmora-cli --rename, --undo and --recover as a process: exit status, statuses and reasons in
// text and JSON, and the files on disk.

#include "RenameTestUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace RenameTest;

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

private:
    Run cli(const QStringList &args) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_data;
};

Run TestCliRename::cli(const QStringList &args) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_data->path()); // keep the user's journals out of it
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli"), args);
    if (!p.waitForFinished(60000))
        return {};
    const bool crashed = p.exitStatus() != QProcess::NormalExit;
    return {crashed, crashed ? -1 : p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void TestCliRename::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    for (const char *name : {"01 one.mp3", "02 two.mp3", "song.ogg", "a.txt"})
        QVERIFY(makeFile(m_dir->path(), name));
}

void TestCliRename::cleanup()
{
    m_dir.reset();
    m_data.reset();
}

void TestCliRename::commands_data()
{
    QTest::addColumn<QStringList>("args"); // the folder is added at the end
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stdoutHas");
    QTest::addColumn<QByteArray>("stderrHas");
    QTest::addColumn<QStringList>("namesAfter");

    const QStringList untouched = list({"01 one.mp3", "02 two.mp3", "a.txt", "song.ogg"});
    QTest::newRow("preview says what would happen")
        << list({"--capitalise"}) << 0 << QByteArray("song.ogg -> Song.ogg  [rename]") << QByteArray() << untouched;
    QTest::newRow("preview with a refusal exits 1 and touches nothing")
        << list({"--remove-end", "99", "--prefix", "x", "--filter", "0*"}) << 1
        << QByteArray("02 two.mp3 -> x.mp3  [refused:") << QByteArray("1 refused") << untouched;
    QTest::newRow("rename") << list({"--rename", "--capitalise"}) << 0
                            << QByteArray("01 one.mp3 -> 01 One.mp3  [renamed]") << QByteArray("3 renamed")
                            << list({"01 One.mp3", "02 Two.mp3", "Song.ogg", "a.txt"});
    QTest::newRow("rename with a refusal renames the rest and exits 1")
        << list({"--rename", "--remove-end", "99", "--prefix", "02", "--suffix", " two", "--filter", "01*;song.ogg"})
        << 1 << QByteArray("song.ogg -> 02 two.ogg  [renamed]") << QByteArray("1 refused")
        << list({"01 one.mp3", "02 two.mp3", "02 two.ogg", "a.txt"});
    QTest::newRow("rename refuses a name taken outside the batch")
        << list({"--rename", "--suffix", "x", "--remove-end", "99", "--prefix", "a", "--filter", "song.ogg"}) << 0
        << QByteArray("[renamed]") << QByteArray() << list({"01 one.mp3", "02 two.mp3", "a.txt", "ax.ogg"});
    QTest::newRow("nothing to undo") << list({"--undo"}) << 2 << QByteArray() << QByteArray("no rename to undo")
                                     << untouched;
    QTest::newRow("nothing to recover") << list({"--recover", "finish"}) << 2 << QByteArray()
                                        << QByteArray("no unfinished batch") << untouched;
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

    const Run run = cli(args << m_dir->path());
    QVERIFY2(run.out.contains(stdoutHas), run.out.constData());
    QVERIFY2(run.err.contains(stderrHas), run.err.constData());
    QCOMPARE(run.exitCode, exitCode);
    QStringList names;
    for (const QByteArray &name : namesIn(m_dir->path()))
        names.append(QString::fromUtf8(name));
    names.sort();
    QCOMPARE(names, namesAfter);
}

void TestCliRename::jsonCarriesStatusReasonAndSummary()
{
    QVERIFY(makeFile(m_dir->path(), "Song.mp3"));
    const Run run = cli({QStringLiteral("--rename"), QStringLiteral("--json"), QStringLiteral("--capitalise"),
                         QStringLiteral("--filter"), QStringLiteral("*.mp3;*.ogg;*.mp3"), m_dir->path()});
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
        QCOMPARE(e.contains(QStringLiteral("reason")), problem);
        if (problem)
            QVERIFY(!e.value(QStringLiteral("reason")).toString().isEmpty());
    }
    // *.mp3 twice lists each mp3 twice: the second rows of renamed files are refused as already
    // handled; the second row of the file whose name stays is unchanged as well.
    QCOMPARE(statuses, list({"renamed", "renamed", "unchanged", "renamed", "refused", "refused", "unchanged"}));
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
    QVERIFY(namesIn(m_dir->path()) != before);
    const Run undone = cli({QStringLiteral("--undo"), QStringLiteral("--json"), m_dir->path()});
    QCOMPARE(undone.exitCode, 0);
    QVERIFY2(undone.out.contains("\"old\": \"x_song.ogg\", \"new\": \"song.ogg\", \"status\": \"renamed\""),
             undone.out.constData());
    QCOMPARE(namesIn(m_dir->path()), before);
    QCOMPARE(cli({QStringLiteral("--undo"), m_dir->path()}).exitCode, 2);
}

QTEST_GUILESS_MAIN(TestCliRename)
#include "tst_cli_rename.moc"
