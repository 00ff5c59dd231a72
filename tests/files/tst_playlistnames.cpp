// SPDX-License-Identifier: GPL-3.0-or-later
// Cue sheets and playlists read as outside input: the paths they name, whatever their bytes, and
// the files of a tree those paths mean.
#include "files/FileName.h"
#include "files/tree/PlaylistNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Feeds literal bytes and small temporary files to PlaylistEntries, PlaylistTargets and
// PlaylistReferences and compares what comes back. The first two are tested by tables: the slot
// ending in _data fills the rows, and the slot of the same name runs once per row, fetching the
// columns by name. Entries are the raw names found in a playlist's content, and targets are the
// paths under the root that one such name may mean. naming() starts from playlists on disk and a
// list of renamed paths instead.
class TestPlaylistNames : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QByteArray>>("entries");

        // The kind column holds an int, so the enum is cast here and cast back in entries().
        const int cue = int(PlaylistKind::Cue);
        const int m3u = int(PlaylistKind::M3u);
        QTest::newRow("cue: quoted names with spaces, other lines left")
            << QByteArray("REM GENRE Rock\r\nPERFORMER \"Queen\"\r\nFILE \"01 Death on Two Legs.flac\" WAVE\r\n"
                          "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\nfile \"02.flac\" WAVE\r\n")
            << cue << QList<QByteArray>{"01 Death on Two Legs.flac", "02.flac"};
        QTest::newRow("cue: an unquoted name ends at its type")
            << QByteArray("FILE song.wav WAVE\n") << cue << QList<QByteArray>{"song.wav"};
        QTest::newRow("cue: a quote never closed names nothing")
            << QByteArray("FILE \"open.flac WAVE\n") << cue << QList<QByteArray>{};
        QTest::newRow("m3u: comments and blank lines left, a BOM dropped")
            << QByteArray("\xEF\xBB\xBF#EXTM3U\n#EXTINF:123,Queen - One\nA Night/01.mp3\n\n  \n../x.mp3\n") << m3u
            << QList<QByteArray>{"A Night/01.mp3", "../x.mp3"};
        // The lengths are given because the bytes hold a zero: without them the literal would end
        // there, after two bytes. Nine bytes go in and eight come out, the line feed left off.
        QTest::newRow("any bytes are taken as they are")
            << QByteArray("\xff\xfe\x00z.mp3\n", 9) << m3u << QList<QByteArray>{QByteArray("\xff\xfe\x00z.mp3", 8)};
        QTest::newRow("neither kind names nothing")
            << QByteArray("a.mp3\n") << int(PlaylistKind::None) << QList<QByteArray>{};
    }
    void entries()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(QList<QByteArray>, entries);
        QCOMPARE(PlaylistEntries(content, PlaylistKind(kind)), entries);
    }

    void targets_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("targets");

        QTest::newRow("beside the playlist") << u"A"_qs << QByteArray("01.mp3") << QStringList{u"A/01.mp3"_qs};
        QTest::newRow("in a subfolder, Windows' separators")
            << u"A"_qs << QByteArray("CD1\\01.mp3") << QStringList{u"A/CD1/01.mp3"_qs};
        QTest::newRow("up and into a sibling")
            << u"A/B"_qs << QByteArray("../C/01.mp3") << QStringList{u"A/C/01.mp3"_qs};
        // From A the first .. reaches the root and the second leaves it, so no target remains.
        QTest::newRow("outside the tree") << u"A"_qs << QByteArray("../../01.mp3") << QStringList{};
        QTest::newRow("whole, under the root")
            << u"A"_qs << QByteArray("/music/B/01.mp3") << QStringList{u"B/01.mp3"_qs};
        QTest::newRow("whole, elsewhere") << u"A"_qs << QByteArray("/other/01.mp3") << QStringList{};
        QTest::newRow("a URL") << u"A"_qs << QByteArray("http://radio.example/stream.mp3") << QStringList{};
        // Its bytes kept first, as a file with that very name would be listed, then as Latin-1.
        QTest::newRow("Latin-1 as well where it is not UTF-8")
            << QString() << QByteArray("caf\xe9.mp3")
            << QStringList{FileName::decode(QByteArray("caf\xe9.mp3")), u"caf\xe9.mp3"_qs};
    }
    void targets()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, written);
        QFETCH(QStringList, targets);
        // The root is /music for every row, which is why /music/B/01.mp3 gives B/01.mp3 and
        // /other/01.mp3 gives nothing.
        QCOMPARE(PlaylistTargets(folder, written, u"/music"_qs), targets);
    }

    // Only the playlists that name a file being renamed are reported, each with the first such file
    // and how many; one too large is read up to the limit and no further.
    void naming()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"A"_qs));
        // The file is closed when the lambda returns, so the content is on disk before the
        // playlists are read.
        const auto write = [&dir](const QString &name, const QByteArray &content) {
            QFile file(dir.path() + u'/' + name);
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
        };
        QVERIFY(write(u"A/album.cue"_qs, "FILE \"01.flac\" WAVE\nFILE \"02.flac\" WAVE\nFILE \"03.flac\" WAVE\n"));
        QVERIFY(write(u"A/other.m3u"_qs, "elsewhere.mp3\n"));
        // The filler is one comment line exactly as long as the limit, so 02.flac starts past it.
        // A/02.flac is among the renamed files below, and reading on would add a second mention.
        QByteArray large(PlaylistReadLimit, '#');
        large += "\n02.flac\n";
        QVERIFY(write(u"A/large.m3u8"_qs, large));
        // A/gone.m3u is never written: a playlist that is not there must pass without a mention.
        PlaylistReferences playlists(dir.path(),
                                     {u"A/album.cue"_qs, u"A/other.m3u"_qs, u"A/large.m3u8"_qs, u"A/gone.m3u"_qs});
        // 03 is reported before 02, yet 02 is expected as the first file named: the order in the
        // playlist decides. The album does not name 04, so the count is 2.
        for (const QString &renamed : {u"A/03.flac"_qs, u"A/02.flac"_qs, u"A/04.flac"_qs})
            playlists.renamed(renamed);
        const QList<PlaylistMention> mentions = playlists.mentions();
        QCOMPARE(mentions.size(), 1);
        QCOMPARE(mentions.first().playlist, u"A/album.cue"_qs);
        QCOMPARE(mentions.first().named, u"A/02.flac"_qs);
        QCOMPARE(mentions.first().count, 2);
    }
};

QTEST_GUILESS_MAIN(TestPlaylistNames)
#include "tst_playlistnames.moc"
