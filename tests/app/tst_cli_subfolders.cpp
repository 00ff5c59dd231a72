// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli across subfolders, run as a user or a script would on real temporary trees.

#include "TaggedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runCli(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir::tempPath() + QStringLiteral("/velmora-cli-subfolders-data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::tempPath() + QStringLiteral("/velmora-cli-subfolders-config"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("VELMORA_BIN_DIR") + QStringLiteral("/velmora-cli"), args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

bool makeFile(const QString &path, const QByteArray &content = {})
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// An MP3 of one album's track.
QByteArray track(const char *artist, const char *album, const char *number, const char *title)
{
    return TaggedFiles::mp3({{"TPE1", QString::fromUtf8(artist)},
                             {"TALB", QString::fromUtf8(album)},
                             {"TRCK", QString::fromUtf8(number)},
                             {"TIT2", QString::fromUtf8(title)}});
}

// Every file under `root`, by its path from it.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class TestCliSubfolders : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        for (const char *path : {"b side.mp3", "Queen/A Night/01_one.mp3", "Queen/A Night/02_two.mp3",
                                 "Queen/A Night/cover.jpg", "abba/gold/01_one.mp3", "abba/.hidden/01_x.mp3"})
            QVERIFY(makeFile(m_dir.path() + u'/' + QString::fromUtf8(path)));
    }
    void cleanup()
    {
        m_dir.remove();
        m_dir = QTemporaryDir();
    }

    // Folder by folder: the folder's own files first, then its subfolders by name without regard to
    // case; each file by its path from the folder given, and renamed within its own folder. The same
    // new name in two folders is no clash.
    void previewsTheTree()
    {
        const QStringList before = filesUnder(m_dir.path());
        const Run run = runCli({QStringLiteral("--subfolders"), QStringLiteral("--remove-start"), QStringLiteral("3"),
                                QStringLiteral("--capitalise"), m_dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(
            run.out.trimmed().split('\n'),
            QList<QByteArray>({"b side.mp3 -> Ide.mp3  [rename]", "abba/gold/01_one.mp3 -> abba/gold/One.mp3  [rename]",
                               "Queen/A Night/01_one.mp3 -> Queen/A Night/One.mp3  [rename]",
                               "Queen/A Night/02_two.mp3 -> Queen/A Night/Two.mp3  [rename]"}));
        QCOMPARE(filesUnder(m_dir.path()), before);
    }

    void jsonGivesPathsFromTheFolder()
    {
        const Run run = runCli({QStringLiteral("--subfolders"), QStringLiteral("--json"), QStringLiteral("--prefix"),
                                QStringLiteral("x "), m_dir.path()});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonObject doc = QJsonDocument::fromJson(run.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray entries = doc.value(QStringLiteral("entries")).toArray();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.at(2)[QStringLiteral("old")].toString(), QStringLiteral("Queen/A Night/01_one.mp3"));
        QCOMPARE(entries.at(2)[QStringLiteral("new")].toString(), QStringLiteral("Queen/A Night/x 01_one.mp3"));
    }

    // A clash is found within a folder, as without --subfolders.
    void clashWithinAFolder()
    {
        QVERIFY(makeFile(m_dir.path() + QStringLiteral("/Queen/A Night/03_one.mp3")));
        const Run run = runCli({QStringLiteral("--subfolders"), QStringLiteral("--remove-start"), QStringLiteral("3"),
                                m_dir.path() + QStringLiteral("/Queen")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains("A Night/01_one.mp3 -> A Night/one.mp3  [rename]"), run.out.constData());
        QVERIFY2(run.out.contains("A Night/03_one.mp3 -> A Night/one.mp3  [refused"), run.out.constData());
    }

    // A link to a folder is said and never entered: its files are not listed, wherever it leads.
    void linkNotEntered()
    {
        QTemporaryDir outside;
        QVERIFY(makeFile(outside.path() + QStringLiteral("/elsewhere.mp3")));
        QCOMPARE(::symlink(QFile::encodeName(outside.path()).constData(),
                           QFile::encodeName(m_dir.path() + QStringLiteral("/abba/out")).constData()),
                 0);
        const Run run = runCli({QStringLiteral("--subfolders"), m_dir.path()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!run.out.contains("elsewhere"));
        QVERIFY2(run.err.contains("not entering") && run.err.contains("abba/out"), run.err.constData());
    }

    // A "/" in the pattern's own text puts each file in folders from its tags: a folder already
    // there in another case is the one used, a new one is spelled as its first file spells it, and
    // two files given one path are one too many.
    void foldersFromTags()
    {
        const QString root = m_dir.path() + QStringLiteral("/tagged");
        QVERIFY(QDir().mkpath(root + QStringLiteral("/queen")));
        QVERIFY(makeFile(root + QStringLiteral("/a.mp3"), track("Queen", "A Night", "1/12", "Death on Two Legs")));
        QVERIFY(makeFile(root + QStringLiteral("/b.mp3"), track("ABBA", "Gold", "2", "Take a Chance")));
        QVERIFY(makeFile(root + QStringLiteral("/c.mp3"), track("Abba", "gold", "02", "Take a Chance")));
        QVERIFY(makeFile(root + QStringLiteral("/d.mp3"), track("AC/DC", "..", "3", "Hells Bells")));
        const QStringList before = filesUnder(root);
        const QStringList args{QStringLiteral("--tags"), QStringLiteral("%artist%/%album%/%track% - %title%"), root};
        const Run run = runCli(args);
        QCOMPARE(run.exitCode, 1);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QByteArray("a.mp3 -> queen/A Night/01 - Death on Two Legs.mp3  [rename]"));
        QCOMPARE(lines.at(1), QByteArray("b.mp3 -> ABBA/Gold/02 - Take a Chance.mp3  [rename]"));
        QVERIFY2(lines.at(2).startsWith("c.mp3 -> ABBA/Gold/02 - Take a Chance.mp3  [refused: \"b.mp3\", earlier"),
                 lines.at(2).constData());
        QVERIFY2(lines.at(3).startsWith("d.mp3 -> d.mp3  [refused: The file has no album tag."),
                 lines.at(3).constData());
        QVERIFY2(run.err.contains("would make the folder") && run.err.contains("queen/A Night"), run.err.constData());

        const Run json = runCli(QStringList(args) << QStringLiteral("--json"));
        const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(doc.value(QStringLiteral("folders"))[QStringLiteral("made")].toArray().toVariantList(),
                 QVariantList({QStringLiteral("queen/A Night"), QStringLiteral("ABBA"), QStringLiteral("ABBA/Gold")}));
        QCOMPARE(filesUnder(root), before);

        const Run rename = runCli(QStringList(args) << QStringLiteral("--rename"));
        QCOMPARE(rename.exitCode, 2);
        QCOMPARE(filesUnder(root), before);
    }

    // Moves across a tree are not journaled yet: nothing is renamed, and the person is told.
    void refusedWithoutItsJournal_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("rename") << QStringList{QStringLiteral("--subfolders"), QStringLiteral("--rename"),
                                               QStringLiteral("--capitalise")};
        QTest::newRow("undo") << QStringList{QStringLiteral("--subfolders"), QStringLiteral("--undo")};
    }
    void refusedWithoutItsJournal()
    {
        QFETCH(QStringList, args);
        const QStringList before = filesUnder(m_dir.path());
        const Run run = runCli(args << m_dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(filesUnder(m_dir.path()), before);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestCliSubfolders)
#include "tst_cli_subfolders.moc"
