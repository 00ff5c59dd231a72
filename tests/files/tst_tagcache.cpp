// SPDX-License-Identifier: GPL-3.0-or-later
// The session's tag cache on real files: what it gives back unread, and every change of a file
// that makes it read the file again. Each case reads a file, changes it, and reads it again
// through the cache; the file's bytes as they now are say whether the second answer was read or
// remembered.

#include "TaggedFiles.h"
#include "files/tags/FileTagSource.h"
#include "files/tags/TagCache.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using TaggedFiles::mp3;

namespace {

// What a read says, short enough to compare: the title, or the refusal.
QString said(const TagRead &read)
{
    if (read.values)
        return u"title "_s + read.values->title;
    return u"refused "_s + QString::number(int(read.refusal.kind)) + u' ' + read.refusal.detail;
}

bool write(const QString &path, const QByteArray &content, const QDateTime &modified)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() &&
           file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// How the file is changed between the two reads. Its new content is always another title.
enum class Change {
    InPlace,      // rewritten where it is (the same file)
    Renamed,      // rewritten, then renamed: the same file under another name
    OtherInPlace, // another file made beside it, then put in its place
};

} // namespace

Q_DECLARE_METATYPE(Change)

class TstTagCache final : public QObject
{
    Q_OBJECT

private slots:
    void readAgain_data();
    void readAgain();
    void changedOftenAmongOthers();
};

void TstTagCache::readAgain_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("secondsLater"); // the modification time after the change, from the first one's
    QTest::addColumn<bool>("settled");     // the first time lies days back, rather than a minute ahead
    QTest::addColumn<bool>("remembered");

    // "One" and "Two" are the same length: a file rewritten with the other keeps its size.
    const QByteArray one = mp3({{"TPE1", u"Abba"_s}, {"TIT2", u"One"_s}});
    const QByteArray two = mp3({{"TPE1", u"Abba"_s}, {"TIT2", u"Two"_s}});
    const QByteArray longer = mp3({{"TPE1", u"Abba"_s}, {"TIT2", u"Twenty"_s}});
    const QByteArray text = QByteArray(two.size(), 'x'); // no music, as long as `two`

    QTest::newRow("same size and time: remembered") << one << two << Change::InPlace << 0 << true << true;
    QTest::newRow("renamed, same size and time: remembered") << one << two << Change::Renamed << 0 << true << true;
    QTest::newRow("not music, same size and time: remembered") << text << two << Change::InPlace << 0 << true << true;
    QTest::newRow("content and time changed: read again") << one << longer << Change::InPlace << 60 << true << false;
    QTest::newRow("time changed, same size: read again") << one << two << Change::InPlace << 1 << true << false;
    QTest::newRow("size changed, same time: read again") << one << longer << Change::InPlace << 0 << true << false;
    QTest::newRow("another file in its place, same size and time: read again")
        << one << two << Change::OtherInPlace << 0 << true << false;
    // A time that is not yet settled (just now, or ahead of the clock) may not change at the next
    // write: such a read is not remembered.
    QTest::newRow("time not settled: read again") << one << two << Change::InPlace << 0 << false << false;
}

void TstTagCache::readAgain()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(Change, change);
    QFETCH(int, secondsLater);
    QFETCH(bool, settled);
    QFETCH(bool, remembered);

    QTemporaryDir music;
    QVERIFY(music.isValid());
    const QDateTime first =
        settled ? QDateTime::currentDateTimeUtc().addDays(-3) : QDateTime::currentDateTimeUtc().addSecs(60);
    const QDateTime then = QDateTime::fromSecsSinceEpoch(first.toSecsSinceEpoch(), Qt::UTC);
    const QString path = music.filePath(u"song.mp3"_s);
    QVERIFY(write(path, before, then));

    const TagCache cache;
    const FileTagSource disk;
    const TagRead firstRead = cache.tagsOf(music.path(), "song.mp3");
    QCOMPARE(said(firstRead), said(disk.tagsOf(music.path(), "song.mp3")));

    QByteArray name = "song.mp3";
    const QDateTime changed = then.addSecs(secondsLater);
    switch (change) {
    case Change::InPlace:
        QVERIFY(write(path, after, changed));
        break;
    case Change::Renamed:
        QVERIFY(write(path, after, changed));
        name = "moved.mp3";
        QVERIFY(QFile::rename(path, music.filePath(QString::fromLatin1(name))));
        break;
    case Change::OtherInPlace:
        // Made while the first still is, so it cannot be given the first one's number.
        QVERIFY(write(music.filePath(u"new.mp3"_s), after, changed));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(music.filePath(u"new.mp3"_s), path));
        break;
    }
    const QString nowOnDisk = said(disk.tagsOf(music.path(), name));
    QVERIFY2(nowOnDisk != said(firstRead), "the change must show in a read");

    QCOMPARE(said(cache.tagsOf(music.path(), name)), remembered ? said(firstRead) : nowOnDisk);
}

// One file changed two thousand times beside others that stay as they were: the cache gives each
// change of the one, and still remembers the others, whose reads it moves when it makes room.
void TstTagCache::changedOftenAmongOthers()
{
    QTemporaryDir music;
    QVERIFY(music.isValid());
    const QDateTime then = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC).addDays(-3);
    // Each title as long as the others: a file rewritten with another keeps its size.
    const auto title = [](int i) { return u"Title %1 ü"_s.arg(i, 4, 10, QChar(u'0')); };
    const auto song = [&title](int i) { return mp3({{"TPE1", u"Artist"_s}, {"TIT2", title(i)}}); };
    const TagCache cache;
    const int others = 40;
    for (int i = 0; i < others; ++i) {
        const QString name = u"other %1.mp3"_s.arg(i);
        QVERIFY(write(music.filePath(name), song(i), then));
        QCOMPARE(said(cache.tagsOf(music.path(), name.toUtf8())), u"title "_s + title(i));
    }
    for (int change = 0; change < 2000; ++change) {
        QVERIFY(write(music.filePath(u"often.mp3"_s), song(2000 + change), then.addSecs(change)));
        QCOMPARE(said(cache.tagsOf(music.path(), "often.mp3")), u"title "_s + title(2000 + change));
    }
    // Rewritten with another title, keeping their size and time: what they say now comes from
    // what the cache kept.
    for (int i = 0; i < others; ++i) {
        const QString name = u"other %1.mp3"_s.arg(i);
        QVERIFY(write(music.filePath(name), song(i + 50), then));
        QCOMPARE(said(cache.tagsOf(music.path(), name.toUtf8())), u"title "_s + title(i));
    }
    QCOMPARE(cache.size(), others + 1);
}

QTEST_GUILESS_MAIN(TstTagCache)
#include "tst_tagcache.moc"
