// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli across subfolders, run as a user or a script would on real temporary trees.

#include "TaggedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Runs velmora-cli on a small music tree built anew for each test or data row, and checks the
// paths it reports, its messages and what is on disk afterwards. The helpers make plain or tagged
// files, start the tool and list a tree, and a test often takes that listing before and after a
// run to show that nothing moved. Previews, a rename with its undo, moves into another folder and
// refused arguments are covered. A run that does not start, crashes or takes too long keeps the
// exit code -1.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 60 seconds for the tool. The child gets data and settings folders under the
// temporary folder, so its runs do not touch those of the person running the tests. No working
// folder is set, so the paths passed should be absolute.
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

// Makes the missing parent folders first, since opening a file for writing does not. An existing
// file is emptied and written again. The answer is false if any step fails, so callers wrap it in
// QVERIFY.
bool makeFile(const QString &path, const QByteArray &content = {})
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// An MP3 of one album's track.
QByteArray track(const char *artist, const char *album, const char *number, const char *title,
                 const char *year = nullptr)
{
    // These are ID3v2 frame names: TPE1 is the artist, TALB the album, TRCK the track number and
    // TIT2 the title. The number is text, so it can carry a total, as in "1/12".
    TaggedFiles::Fields fields{{"TPE1", QString::fromUtf8(artist)},
                               {"TALB", QString::fromUtf8(album)},
                               {"TRCK", QString::fromUtf8(number)},
                               {"TIT2", QString::fromUtf8(title)}};
    // A null year leaves the TDRC frame out altogether, which differs from a year that is there
    // but empty.
    if (year)
        fields.append({"TDRC", QString::fromUtf8(year)});
    return TaggedFiles::mp3(fields);
}

// A value that is missing or is no array gives an empty list, so a test expecting an empty list
// would also pass if the key were absent.
QStringList stringsOf(const QJsonValue &array)
{
    QStringList strings;
    for (const QJsonValue &value : array.toArray())
        strings.append(value.toString());
    return strings;
}

// Every file under `root`, by its path from it.
QStringList filesUnder(const QString &root)
{
    // Hidden files are included, so a change to .nomedia or to what is in .hidden would show. Only
    // files are listed: an empty folder leaves no trace here, and tests that care about folders
    // check them separately.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, so two listings can be compared only once sorted.
    files.sort();
    return files;
}

} // namespace

// Qt Test calls init before and cleanup after each test and each data row, so one test's renames
// never reach the next. A test may therefore change m_dir freely.
class TestCliSubfolders : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Six files, of which the default filter and the walk take four: cover.jpg is no music
        // file and .hidden is not entered. Folder names in mixed case, Queen and abba, make the
        // sorting visible.
        for (const char *path : {"b side.mp3", "Queen/A Night/01_one.mp3", "Queen/A Night/02_two.mp3",
                                 "Queen/A Night/cover.jpg", "abba/gold/01_one.mp3", "abba/.hidden/01_x.mp3"})
            QVERIFY(makeFile(m_dir.path() + u'/' + QString::fromUtf8(path)));
    }
    void cleanup()
    {
        // Removes the tree with what the test added to it, then a new folder takes its place; init
        // checks that the new one could be made.
        m_dir.remove();
        m_dir = QTemporaryDir();
    }

    // Folder by folder: the folder's own files first, then its subfolders by name without regard to
    // case; each file by its path from the folder given, and renamed within its own folder. The same
    // new name in two folders is no clash.
    void previewsTheTree()
    {
        const QStringList before = filesUnder(m_dir.path());
        // Three characters are taken from the file's name and not from its path: "01_one.mp3"
        // becomes "One.mp3" and "b side.mp3" becomes "Ide.mp3", each still in its folder.
        const Run run = runCli({QStringLiteral("--subfolders"), QStringLiteral("--remove-start"), QStringLiteral("3"),
                                QStringLiteral("--capitalise"), m_dir.path()});
        QCOMPARE(run.exitCode, 0);
        // The whole listing is compared, so order counts: sorted by byte value, "Queen" would come
        // before "abba". It also shows that cover.jpg and the hidden folder's file are left out.
        QCOMPARE(
            run.out.trimmed().split('\n'),
            QList<QByteArray>({"b side.mp3 -> Ide.mp3  [rename]", "abba/gold/01_one.mp3 -> abba/gold/One.mp3  [rename]",
                               "Queen/A Night/01_one.mp3 -> Queen/A Night/One.mp3  [rename]",
                               "Queen/A Night/02_two.mp3 -> Queen/A Night/Two.mp3  [rename]"}));
        QCOMPARE(filesUnder(m_dir.path()), before);
    }

    // The prefix must land after the last slash of the path, before the file's own name.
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
        // Index 2 is the first file of Queen/A Night, after "b side.mp3" and the one in abba/gold.
        QCOMPARE(entries.at(2)[QStringLiteral("old")].toString(), QStringLiteral("Queen/A Night/01_one.mp3"));
        QCOMPARE(entries.at(2)[QStringLiteral("new")].toString(), QStringLiteral("Queen/A Night/x 01_one.mp3"));
    }

    // A clash is found within a folder, as without --subfolders.
    void clashWithinAFolder()
    {
        // With three characters gone, 01_one.mp3 and 03_one.mp3 both want "one.mp3". The first
        // listed keeps it, the later one is refused, and one refusal is enough for exit status 1.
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
        // The link's target lies outside the tree, so its file could be listed only by following
        // the link.
        QTemporaryDir outside;
        QVERIFY(makeFile(outside.path() + QStringLiteral("/elsewhere.mp3")));
        QCOMPARE(::symlink(QFile::encodeName(outside.path()).constData(),
                           QFile::encodeName(m_dir.path() + QStringLiteral("/abba/out")).constData()),
                 0);
        const Run run = runCli({QStringLiteral("--subfolders"), m_dir.path()});
        // A link passed over is worth a message on standard error but is no failure, so the status
        // stays 0.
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
        // Made beforehand in small letters, so that the artist "Queen" has to settle for a folder
        // in another case.
        QVERIFY(QDir().mkpath(root + QStringLiteral("/queen")));
        QVERIFY(makeFile(root + QStringLiteral("/a.mp3"), track("Queen", "A Night", "1/12", "Death on Two Legs")));
        QVERIFY(makeFile(root + QStringLiteral("/b.mp3"), track("ABBA", "Gold", "2", "Take a Chance")));
        // Differs from b.mp3 in the case of artist and album and in "02" for "2", yet leads to the
        // same path once folders are matched without regard to case and the track has two digits.
        QVERIFY(makeFile(root + QStringLiteral("/c.mp3"), track("Abba", "gold", "02", "Take a Chance")));
        // An album called ".." must not become a step up to the parent folder; the tool treats the
        // file as one without an album and refuses it. The slash in the artist belongs to the tag
        // and not to the pattern.
        QVERIFY(makeFile(root + QStringLiteral("/d.mp3"), track("AC/DC", "..", "3", "Hells Bells")));
        const QStringList before = filesUnder(root);
        const QStringList args{QStringLiteral("--tags"), QStringLiteral("%artist%/%album%/%track% - %title%"), root};
        const Run run = runCli(args);
        // Two of the four files are refused, which makes the status 1 even though the other two
        // can be renamed.
        QCOMPARE(run.exitCode, 1);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        // "1/12" gives the track 01: the total is dropped and the number padded.
        QCOMPARE(lines.at(0), QByteArray("a.mp3 -> queen/A Night/01 - Death on Two Legs.mp3  [rename]"));
        QCOMPARE(lines.at(1), QByteArray("b.mp3 -> ABBA/Gold/02 - Take a Chance.mp3  [rename]"));
        QVERIFY2(lines.at(2).startsWith("c.mp3 -> ABBA/Gold/02 - Take a Chance.mp3  [refused: \"b.mp3\", earlier"),
                 lines.at(2).constData());
        QVERIFY2(lines.at(3).startsWith("d.mp3 -> d.mp3  [refused: The file has no album tag."),
                 lines.at(3).constData());
        QVERIFY2(run.err.contains("would make the folder") && run.err.contains("queen/A Night"), run.err.constData());

        // A copy of the arguments is extended each time, so the preview, the JSON and the rename
        // differ only in the option added last.
        const Run json = runCli(QStringList(args) << QStringLiteral("--json"));
        const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
        // Folders are listed with a parent before its child, the order in which they can be made.
        // "queen" is missing because it was there already.
        QCOMPARE(doc.value(QStringLiteral("folders"))[QStringLiteral("made")].toArray().toVariantList(),
                 QVariantList({QStringLiteral("queen/A Night"), QStringLiteral("ABBA"), QStringLiteral("ABBA/Gold")}));
        QCOMPARE(filesUnder(root), before);

        // Renamed, the files go into their folders under one journal, the refused ones stay; undone,
        // every file is back and the folders made for them are gone.
        const Run rename = runCli(QStringList(args) << QStringLiteral("--rename"));
        // The refusals found in the preview do not stop the rest of the batch: the two good files
        // move and the status is again 1.
        QCOMPARE(rename.exitCode, 1);
        QVERIFY(QFile::exists(root + QStringLiteral("/queen/A Night/01 - Death on Two Legs.mp3")));
        QVERIFY(QFile::exists(root + QStringLiteral("/ABBA/Gold/02 - Take a Chance.mp3")));
        QVERIFY(QFile::exists(root + QStringLiteral("/c.mp3")) && QFile::exists(root + QStringLiteral("/d.mp3")));
        QVERIFY2(rename.err.contains("made the folder") && rename.err.contains("ABBA/Gold"), rename.err.constData());
        // Takes only the folder and not the pattern: what to put back comes from the journal the
        // rename kept.
        const Run undo = runCli({QStringLiteral("--undo"), QStringLiteral("--subfolders"), root});
        QVERIFY2(undo.exitCode == 0, undo.err.constData());
        QCOMPARE(filesUnder(root), before);
        // The listing above sees files only, so the folders need their own checks. ABBA was made
        // by the rename and must go, while queen stood there before it and must stay, though
        // empty.
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/ABBA")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/queen")));
        // The one rename in this folder has been undone, so nothing is left to undo and the tool
        // answers with status 2.
        const Run again = runCli({QStringLiteral("--undo"), QStringLiteral("--subfolders"), root});
        QCOMPARE(again.exitCode, 2);
    }

    // A library put in order under another folder: the cover beside two discs follows them, the
    // notes beside music that goes apart stay and say why, an album whose years differ is split,
    // a cue sheet that names a file renamed is said, and the folders emptied are removed, or kept
    // with --keep-folders. Nothing on disk changes.
    void libraryPreview()
    {
        const QString in = m_dir.path() + QStringLiteral("/in");
        const QString lib = m_dir.path() + QStringLiteral("/lib");
        // Makes the artist's folder beforehand, so the list of folders made must not name it.
        QVERIFY(QDir().mkpath(lib + QStringLiteral("/Queen")));
        // Both discs carry the same artist, album and year, so they end in the one folder "Gold
        // (1992)". That gives the cover lying above them a single place to go.
        QVERIFY(makeFile(in + QStringLiteral("/Gold/CD1/01.mp3"), track("ABBA", "Gold", "1", "Dancing Queen", "1992")));
        QVERIFY(makeFile(in + QStringLiteral("/Gold/CD2/01.mp3"), track("ABBA", "Gold", "2", "Waterloo", "1992")));
        QVERIFY(makeFile(in + QStringLiteral("/Gold/folder.jpg")));
        QVERIFY(makeFile(in + QStringLiteral("/night/01.mp3"), track("Queen", "A Night", "1", "Death", "1975")));
        // The year differs from that of 01.mp3, which sends the two tracks of one album to "A
        // Night (1975)" and "A Night (1976)".
        QVERIFY(makeFile(in + QStringLiteral("/night/02.mp3"), track("Queen", "A Night", "2", "Lazing", "1976")));
        // Names both tracks, so renaming either makes the sheet out of date. It also lies beside
        // files that part ways, so there is no one folder for it to follow.
        QVERIFY(makeFile(in + QStringLiteral("/night/night.cue"), "FILE \"01.mp3\" MP3\nFILE \"02.mp3\" MP3\n"));
        QVERIFY(makeFile(in + QStringLiteral("/night/.nomedia")));
        const QStringList before = filesUnder(m_dir.path());
        const QStringList args{QStringLiteral("--subfolders"),
                               QStringLiteral("--tags"),
                               QStringLiteral("%artist%/%album% (%year%)/%track% %title%"),
                               QStringLiteral("--to"),
                               lib,
                               in};

        const Run text = runCli(args);
        // A file that stays where it is counts as a warning and not as a refusal, so the status is
        // 0.
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(text.out.contains(
                     QByteArray("Gold/folder.jpg -> " + lib.toUtf8() + "/ABBA/Gold (1992)/folder.jpg  [rename]")),
                 text.out.constData());
        QVERIFY2(text.out.contains("night/night.cue -> night/night.cue  [unchanged]"), text.out.constData());
        // All of these go to standard error, apart from the listing, so a script reading the list
        // of renames is not disturbed by them.
        for (const char *line :
             {"would remove the folder", "Gold/CD1, which the batch empties", "night/night.cue stays where it is",
              "night/02.mp3 goes to another folder", "night/night.cue names", "(2 file(s) in all)",
              "the album \"A Night\" by \"Queen\" would be split across 2 folders"})
            QVERIFY2(text.err.contains(line), line);
        // The night folder still holds the cue sheet and .nomedia after the move, so it is not
        // empty and must not be offered for removal.
        QVERIFY2(!text.err.contains(QByteArray("remove the folder " + in.toUtf8() + "/night")), text.err.constData());

        // The same batch with the emptied folders kept: they move from the "removed" list to the
        // "kept" one, and the rest of the plan is unchanged.
        const Run json = runCli(QStringList(args) << QStringLiteral("--json") << QStringLiteral("--keep-folders"));
        QCOMPARE(json.exitCode, 0);
        const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(doc.value(QStringLiteral("to")).toString(), lib);
        const QJsonValue folders = doc.value(QStringLiteral("folders"));
        // Paths are absolute here because the files leave the folder listed. Each parent comes
        // before its child, and lib/Queen is absent because it exists.
        QCOMPARE(stringsOf(folders[QStringLiteral("made")]),
                 QStringList({lib + QStringLiteral("/ABBA"), lib + QStringLiteral("/ABBA/Gold (1992)"),
                              lib + QStringLiteral("/Queen/A Night (1975)"),
                              lib + QStringLiteral("/Queen/A Night (1976)")}));
        QCOMPARE(stringsOf(folders[QStringLiteral("removed")]), QStringList());
        // Innermost first: Gold is empty only when both discs' folders and the cover are out of
        // the way.
        QCOMPARE(stringsOf(folders[QStringLiteral("kept")]),
                 QStringList({QStringLiteral("Gold/CD1"), QStringLiteral("Gold/CD2"), QStringLiteral("Gold")}));
        const QJsonArray entries = doc.value(QStringLiteral("entries")).toArray();
        // Four tracks, the cover and the cue sheet. The hidden .nomedia gets no entry, though it
        // still keeps its folder from being empty.
        QCOMPARE(entries.size(), 6);
        QCOMPARE(entries.at(0)[QStringLiteral("old")].toString(), QStringLiteral("Gold/folder.jpg"));
        QCOMPARE(entries.at(0)[QStringLiteral("companion")].toBool(), true);
        QCOMPARE(entries.at(5)[QStringLiteral("old")].toString(), QStringLiteral("night/night.cue"));
        // Names the file whose going elsewhere holds the sheet back: 01.mp3 sets a folder it could
        // follow, and 02.mp3 goes to a different one.
        QCOMPARE(entries.at(5)[QStringLiteral("kept_by")].toString(), QStringLiteral("night/02.mp3"));
        const QJsonArray split = doc.value(QStringLiteral("split_albums")).toArray();
        // Only "A Night" is split. "Gold" comes from two folders but goes to one, which is no
        // split.
        QCOMPARE(split.size(), 1);
        QCOMPARE(split.at(0)[QStringLiteral("album")].toString(), QStringLiteral("A Night"));
        const QJsonArray playlists = doc.value(QStringLiteral("playlists")).toArray();
        // One entry for the sheet, though it names two renamed files. It gives the first of them
        // as the example, where the text output adds the count of 2.
        QCOMPARE(playlists.size(), 1);
        QCOMPARE(playlists.at(0)[QStringLiteral("names")].toString(), QStringLiteral("night/01.mp3"));
        QCOMPARE(filesUnder(m_dir.path()), before);
    }

    // The folder given with --to must be one the files can be renamed into; the options of a library
    // move mean nothing without folders from the tags. Each is a usage error before anything is listed.
    void libraryUsageErrors_data()
    {
        // Qt Test calls this once, before init runs for the first row. As cleanup replaces m_dir
        // after each row, a path written here would be out of date by the second one; "@" is
        // filled in by the test itself.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString tags = QStringLiteral("--tags=%artist%/%title%");
        QTest::newRow("--to a folder that is not there")
            << QStringList{tags, QStringLiteral("--to"), QStringLiteral("/nonexistent/velmora")}
            << QStringLiteral("cannot be used as the folder to put the files in");
        QTest::newRow("--to a file") << QStringList{tags, QStringLiteral("--to"), QStringLiteral("@/b side.mp3")}
                                     << QStringLiteral("cannot be used as the folder to put the files in");
        // Without a --tags pattern no file changes folder, so there is nothing that --to could act
        // on.
        QTest::newRow("--to without folders from the tags")
            << QStringList{QStringLiteral("--subfolders"), QStringLiteral("--to"), QStringLiteral("@")}
            << QStringLiteral("--to goes with a --tags pattern that puts files in folders");
        QTest::newRow("--companions without folders from the tags")
            << QStringList{QStringLiteral("--companions=*.jpg")} << QStringLiteral("--companions goes with");
    }
    void libraryUsageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        for (QString &arg : args) // "@": the test's folder
            arg.replace(u'@', m_dir.path());
        // The folder to list is added last, after "@" has been replaced in the row's own
        // arguments.
        const Run run = runCli(args << m_dir.path());
        QCOMPARE(run.exitCode, 2);
        // An empty standard output shows that the arguments were refused before a single file was
        // listed.
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    }

    // A bind mount of the same file system is another mount: a rename cannot cross it, so --to
    // there is a usage error.
    void toAnotherMount()
    {
        // Skipped and not failed without the rights to mount, so the other tests stay useful to an
        // ordinary user.
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        QTemporaryDir elsewhere;
        const QString bound = m_dir.path() + QStringLiteral("/bound");
        QVERIFY(QDir().mkpath(bound));
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("--bind"), elsewhere.path(), bound});
        // Root in a container may still be forbidden to mount; that is also a skip.
        if (!mount.waitForFinished(30000) || mount.exitCode() != 0)
            QSKIP("a bind mount cannot be made here");
        // Runs on each way out of the test, a failed comparison included. It must come before
        // cleanup deletes m_dir, or the removal would reach through the mount into the other
        // folder. With -l the mount is detached even if something still uses it.
        const auto unmount = qScopeGuard([&bound] {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), bound});
        });
        const Run run = runCli({QStringLiteral("--tags=%artist%/%title%"), QStringLiteral("--to"), bound,
                                m_dir.path() + QStringLiteral("/abba")});
        // The refusal must come from comparing mounts: the two folders share a file system, so a
        // check of device numbers alone would see no difference.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("is on another mount"), run.err.constData());
    }

    // Moves across a tree are not journaled yet: nothing is renamed, and the person is told.
    void refusedWithoutItsJournal_data()
    {
        // Each row goes through init, so the tool meets a fresh tree in which no rename has been
        // made.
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
        // Status 2 with nothing on standard output means the whole request was turned down, unlike
        // status 1, where some files are refused and the others go ahead.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(filesUnder(m_dir.path()), before);
    }

private:
    // Made with the test object and replaced by cleanup after each test, so a path taken from it
    // holds only within one test.
    QTemporaryDir m_dir;
};

// Gives the program a main with a QCoreApplication and no GUI. The moc file follows because the
// class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestCliSubfolders)
#include "tst_cli_subfolders.moc"
