// SPDX-License-Identifier: GPL-3.0-or-later
// A preview as the window runs it off its own thread: on a folder of a few hundred tagged files,
// shared out between threads, with or without the session's tag cache, it names and refuses each
// file as a preview of that file alone does, in list order; and it tells how far it got, and stops
// when asked.

#include "TaggedFiles.h"
#include "files/PreviewNames.h"
#include "files/tags/TagCache.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using namespace Qt::StringLiterals;
using TaggedFiles::flac;
using TaggedFiles::mp3;

namespace {

RuleSettings tagsRule()
{
    RuleSettings rules;
    rules.set(u"tags", true, {u"%track% - %artist% - %title%"_s});
    return rules;
}

RuleSettings nameRules()
{
    RuleSettings rules;
    rules.set(u"underscores", true);
    rules.set(u"capitalise", true);
    return rules;
}

// A folder of `count` files of every kind a preview meets, in turns: MP3 and FLAC files with their
// tags, some without an artist, and files that are not music or are cut short. Every 7th row is
// left unchecked. The files' times lie days back, so that a cache keeps what it reads of them.
FileList makeFolder(const QString &folder, int count)
{
    FileList files;
    const QDateTime then = QDateTime::currentDateTimeUtc().addDays(-3);
    for (int i = 0; i < count; ++i) {
        const QString title = u"Title %1"_s.arg(i);
        const QString track = QString::number(i % 20 + 1);
        QByteArray name = "file " + QByteArray::number(i);
        QByteArray content;
        switch (i % 6) {
        case 0:
        case 1:
            content = mp3({{"TPE1", u"Artist %1"_s.arg(i % 5)}, {"TIT2", title}, {"TRCK", track}});
            name += ".mp3";
            break;
        case 2:
            content = flac({{"ARTIST", u"Björk"_s}, {"TITLE", title}, {"TRACKNUMBER", track}});
            name += ".flac";
            break;
        case 3:
            content = mp3({{"TIT2", title}, {"TRCK", track}}); // no artist
            name += ".mp3";
            break;
        case 4:
            content = "not music at all";
            name += ".mp3";
            break;
        case 5:
            content = flac({{"ARTIST", u"Cut"_s}, {"TITLE", title}}).chopped(5); // its comment cut short
            name += ".flac";
            break;
        }
        QFile file(folder + u'/' + QString::fromUtf8(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush() ||
            !file.setFileTime(then, QFileDevice::FileModificationTime))
            return {};
        files.append(FileEntry{name, i % 7 != 3});
    }
    return files;
}

// What a preview says of each checked row, in order: its name, or why it was refused.
QStringList said(const PreviewList &preview)
{
    QStringList out;
    for (qsizetype k = 0; k < preview.size(); ++k) {
        const auto refusal = preview.refused.constFind(k);
        out.append(refusal == preview.refused.cend()
                       ? preview.at(k)
                       : u"%1 refused %2 %3"_s.arg(preview.at(k)).arg(int(refusal->kind)).arg(refusal->detail));
    }
    return out;
}

// The same, a preview of each checked row on its own: one file, one thread.
QStringList saidOneByOne(const FileList &files, const RuleSettings &rules, const QString &folder)
{
    QStringList out;
    for (qsizetype row = 0; row < files.size(); ++row) {
        if (!files.at(row).checked)
            continue;
        FileList one = files;
        for (FileEntry &entry : one)
            entry.checked = false;
        one[row].checked = true;
        out.append(said(PreviewNames(one, rules, folder)));
    }
    return out;
}

struct Told
{
    std::mutex lock;
    QList<std::pair<qsizetype, qsizetype>> calls;
};

enum class Source { Disk, NewCache, FilledCache };

} // namespace

Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(RuleSettings)

class TstPreviewWork final : public QObject
{
    Q_OBJECT

private slots:
    void sameAsOneByOne_data();
    void sameAsOneByOne();
    void tellsAndStops_data();
    void tellsAndStops();
};

void TstPreviewWork::sameAsOneByOne_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("tags read from disk") << Source::Disk;
    QTest::newRow("tags through a new cache") << Source::NewCache;
    QTest::newRow("tags from a cache that holds them all") << Source::FilledCache;
}

void TstPreviewWork::sameAsOneByOne()
{
    QFETCH(Source, source);
    QTemporaryDir music;
    QVERIFY(music.isValid());
    const FileList files = makeFolder(music.path(), 300);
    QCOMPARE(files.size(), 300);
    const RuleSettings rules = tagsRule();
    const QStringList expected = saidOneByOne(files, rules, music.path());
    // Every kind of answer is there to be got right.
    QVERIFY(expected.filter(u" refused "_s).size() > 100);
    QVERIFY(expected.filter(u"Björk"_s).size() > 30);

    TagCache cache;
    PreviewWork work;
    if (source != Source::Disk)
        work.tags = &cache;
    if (source == Source::FilledCache) {
        QVERIFY(PreviewNames(files, rules, music.path(), work));
        QCOMPARE(cache.size(), CheckedRows(files).size()); // the unchecked rows are not read
    }
    const std::optional<PreviewList> preview = PreviewNames(files, rules, music.path(), work);
    QVERIFY(preview);
    QCOMPARE(said(*preview), expected);
}

void TstPreviewWork::tellsAndStops_data()
{
    QTest::addColumn<RuleSettings>("rules");
    QTest::addColumn<int>("cancelAt"); // files done when the cancel is set: -1 never, 0 before the start
    QTest::addColumn<bool>("done");

    for (const auto &[what, rules] :
         {std::pair{"names from tags", tagsRule()}, std::pair{"names alone", nameRules()}}) {
        QTest::addRow("%s: to the end", what) << rules << -1 << true;
        QTest::addRow("%s: cancelled before the start", what) << rules << 0 << false;
        QTest::addRow("%s: cancelled on the way", what) << rules << 256 << false;
    }
}

void TstPreviewWork::tellsAndStops()
{
    QFETCH(RuleSettings, rules);
    QFETCH(int, cancelAt);
    QFETCH(bool, done);

    QTemporaryDir music;
    QVERIFY(music.isValid());
    const FileList files = makeFolder(music.path(), 700);
    const qsizetype total = CheckedRows(files).size();

    std::atomic<bool> cancel{cancelAt == 0};
    Told told;
    PreviewWork work;
    work.cancel = &cancel;
    work.progress = [&](qsizetype doneSoFar, qsizetype of) {
        const std::lock_guard locked(told.lock);
        told.calls.append({doneSoFar, of});
        if (cancelAt > 0 && doneSoFar >= cancelAt)
            cancel = true;
    };
    const std::optional<PreviewList> preview = PreviewNames(files, rules, music.path(), work);

    QCOMPARE(preview.has_value(), done);
    if (done) {
        QCOMPARE(preview->size(), total);
        QVERIFY(!told.calls.isEmpty());
        QCOMPARE(told.calls.constLast(), std::pair(total, total));
    }
    if (cancelAt == 0)
        QVERIFY(told.calls.isEmpty());
    // Now and then, not for every file, and never back.
    QVERIFY2(told.calls.size() <= total / 256 + 1, qPrintable(QString::number(told.calls.size())));
    for (qsizetype i = 0; i < told.calls.size(); ++i) {
        QCOMPARE(told.calls.at(i).second, total);
        if (i > 0)
            QVERIFY(told.calls.at(i).first > told.calls.at(i - 1).first);
    }
}

QTEST_GUILESS_MAIN(TstPreviewWork)
#include "tst_previewwork.moc"
