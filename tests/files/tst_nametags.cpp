// SPDX-License-Identifier: GPL-3.0-or-later
// Files named from their tags, on a real folder of small tagged files made by the test: the names
// the window's preview and the command-line tool's plan give them (the two must agree), the rows
// refused and why, and that a preview and a rename leave every file's bytes and time as they were.

#include "files/FolderJob.h"
#include "files/PreviewNames.h"
#include "files/rename/BatchRename.h"

#include "BothPlans.h"
#include "TaggedFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Frames = TaggedFiles::Fields;
using TaggedFiles::mp3;

RuleSettings tagsRule(const QString &pattern)
{
    RuleSettings rules;
    rules.set(u"tags", true, {pattern});
    return rules;
}

} // namespace

class TstNameTags final : public QObject
{
    Q_OBJECT

private slots:
    void named_data();
    void named();
    void manyFilesAgree();
    void filesUntouched();
};

void TstNameTags::named_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected"); // the new name; empty when the rule refuses the row
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("detail");

    const Frames full{{"TPE1", u"Abba"_s}, {"TIT2", u"Waterloo"_s}, {"TRCK", u"3/12"_s}, {"TALB", u"Gold"_s}};
    const int none = int(RenameReason::None);
    QTest::newRow("artist and title") << mp3(full) << u"%artist% - %title%"_s << u"Abba - Waterloo.mp3"_s << none
                                      << QString();
    QTest::newRow("track padded, album artist falls back to the artist")
        << mp3(full) << u"%track% %albumartist% (%album%)"_s << u"03 Abba (Gold).mp3"_s << none << QString();
    QTest::newRow("the old title, and a literal %")
        << mp3(full) << u"%name% 100%%"_s << u"song 100%.mp3"_s << none << QString();
    QTest::newRow("a missing field is named") << mp3({{"TIT2", u"Waterloo"_s}}) << u"%artist% - %title%"_s << QString()
                                              << int(RenameReason::MissingTag) << u"artist"_s;
    QTest::newRow("an empty field is missing") << mp3({{"TPE1", u" . "_s}, {"TIT2", u"x"_s}}) << u"%artist% - %title%"_s
                                               << QString() << int(RenameReason::MissingTag) << u"artist"_s;
    QTest::newRow("not music") << QByteArray("just some text, no music") << u"%title%"_s << QString()
                               << int(RenameReason::NotMusic) << QString();
    // Hostile tags give a clean name or a clear refusal, and never a name outside the folder.
    QTest::newRow("a path in a tag") << mp3({{"TIT2", u"../../x"_s}}) << u"%title%"_s << u"-..-x.mp3"_s << none
                                     << QString();
    QTest::newRow("hidden and reordering characters go")
        << mp3({{"TIT2", u"song\u202Egpj.exe\u200B"_s}}) << u"%title%"_s << u"songgpj.exe.mp3"_s << none << QString();
    QTest::newRow("a 10 KB title is cut to fit, extension kept")
        << mp3({{"TIT2", QString(10000, u'a')}}) << u"%title%"_s << QString(251, u'a') + u".mp3"_s << none << QString();
    // A NUL in an ID3v2.4 text frame parts its values: the first is the title.
    QTest::newRow("NUL inside a tag") << TaggedFiles::mp3Raw({{"TIT2", QByteArray::fromHex("03546900746c65")}})
                                      << u"%title%"_s << u"Ti.mp3"_s << none << QString();
    QTest::newRow("only dots") << mp3({{"TIT2", u"..."_s}}) << u"%title%"_s << QString()
                               << int(RenameReason::MissingTag) << u"title"_s;
    QTest::newRow("only spaces") << mp3({{"TIT2", u"   "_s}}) << u"%title%"_s << QString()
                                 << int(RenameReason::MissingTag) << u"title"_s;
    // Text frames as stored, in hex: the encoding byte, then the text. UTF-16 (little-endian, with
    // its byte order mark) with a lone high surrogate between "a" and "b": it never reaches a name.
    QTest::newRow("unpaired surrogate in UTF-16")
        << TaggedFiles::mp3Raw({{"TIT2", QByteArray::fromHex("01fffe610000d86200")}}) << u"%title%"_s
        << u"a\uFFFDb.mp3"_s << none << QString();
    QTest::newRow("Latin-1 text") << TaggedFiles::mp3Raw({{"TIT2", QByteArray::fromHex("00436166e9")}}) << u"%title%"_s
                                  << u"Caf\u00e9.mp3"_s << none << QString();
    // A title stored compressed: TagLib reads it only where it is built with zlib, as Debian's
    // TagLib is and, since it needs zlib too, the one built for Windows.
    QTest::newRow("a title compressed with zlib")
        << TaggedFiles::mp3Raw({TaggedFiles::compressedFrame("TIT2", "\x03" + u"Waterloo"_s.toUtf8())}) << u"%title%"_s
        << u"Waterloo.mp3"_s << none << QString();
    // TagLib reads no text from a frame that is not the UTF-8 it says it is: no title.
    QTest::newRow("Latin-1 bytes in a frame said to be UTF-8")
        << TaggedFiles::mp3Raw({{"TIT2", QByteArray::fromHex("03436166e9")}}) << u"%title%"_s << QString()
        << int(RenameReason::MissingTag) << u"title"_s;
#ifdef Q_OS_WIN
    QTest::newRow("a device name") << mp3({{"TIT2", u"CON"_s}}) << u"%title%"_s << u"CON.mp3"_s
                                   << int(RenameReason::DeviceName) << u"CON.mp3"_s;
#else
    QTest::newRow("a device name, which only Windows keeps out")
        << mp3({{"TIT2", u"CON"_s}}) << u"%title%"_s << u"CON.mp3"_s << none << QString();
#endif
}

void TstNameTags::named()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QFETCH(int, reason);
    QFETCH(QString, detail);

    QTemporaryDir music;
    QFile file(music.filePath(u"song.mp3"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    const RuleSettings rules = tagsRule(pattern);

    const BothPlans plans = PlanBothWays(music.path(), u"*.mp3"_s, rules);
    QVERIFY2(plans.error.isEmpty(), qPrintable(plans.error));
    for (const RenamePlan *plan : {&plans.fromPreview, &plans.direct}) {
        QCOMPARE(plan->items.size(), 1);
        const RenameItem &item = plan->items.constFirst();
        if (reason != int(RenameReason::None)) {
            // Refused by the rule, the file keeps its name; refused by the checks after it, the
            // item still says the name the rules made.
            QCOMPARE(item.status, RenameStatus::Refused);
            QCOMPARE(int(item.reason), reason);
            QCOMPARE(item.detail.text(), detail);
            QCOMPARE(item.toName(), expected.isEmpty() ? u"song.mp3"_s : expected);
        } else {
            QCOMPARE(item.status, RenameStatus::Rename);
            QCOMPARE(item.toName(), expected);
        }
    }
}

// A folder of a few hundred files, which both ways share out between threads: the preview and the
// plan made from the listing give every file the same name or the same refusal, each in its place.
void TstNameTags::manyFilesAgree()
{
    QTemporaryDir music;
    for (int i = 0; i < 400; ++i) {
        // Some without an artist, some not music, and pairs of files with the same tags, whose
        // names from tags would be one.
        const int tags = i % 5 == 3 ? i - 1 : i;
        QByteArray content = "not music";
        if (i % 5 != 4)
            content = mp3({{"TIT2", u"Title %1"_s.arg(tags)},
                           {"TPE1", tags % 7 == 6 ? QString() : u"Artist %1"_s.arg(tags % 3)}});
        QFile file(music.filePath(u"song %1.mp3"_s.arg(i, 3, 10, QChar(u'0'))));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    const RuleSettings rules = tagsRule(u"%title% by %artist%"_s);

    const BothPlans plans = PlanBothWays(music.path(), u"*.mp3"_s, rules);
    QVERIFY2(plans.error.isEmpty(), qPrintable(plans.error));
    QCOMPARE(plans.fromPreview.items.size(), 400);
    const RenamePlan &direct = plans.direct;

    const auto said = [](const RenamePlan &plan) {
        QStringList out;
        for (const RenameItem &item : plan.items)
            out.append(
                u"%1 -> %2 %3 %4"_s.arg(item.fromName(), item.toName()).arg(int(item.status)).arg(int(item.reason)));
        return out;
    };
    QCOMPARE(said(direct), said(plans.fromPreview));
    // Every way a file can end is there to be compared: renamed, and refused for each reason.
    QSet<std::pair<int, int>> ends;
    for (const RenameItem &item : direct.items)
        ends.insert({int(item.status), int(item.reason)});
    QCOMPARE(ends.size(), 4);
}

// Tags are only ever read: a preview and a rename leave each file's bytes and modification time
// as they were, renamed or refused.
void TstNameTags::filesUntouched()
{
    QTemporaryDir music;
    QTemporaryDir journals;
    const QList<std::pair<QString, QByteArray>> made{
        {u"a.mp3"_s, mp3({{"TPE1", u"Abba"_s}, {"TIT2", u"Waterloo"_s}})},
        {u"b.mp3"_s, mp3({{"TIT2", u"No artist"_s}})},
    };
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    for (const auto &[name, content] : made) {
        QFile file(music.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush());
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const RuleSettings rules = tagsRule(u"%artist% - %title%"_s);
    FolderJob job(music.path());
    const FileList files = job.list(u"*.mp3"_s).listing.files;
    const PreviewList preview = PreviewNames(files, rules, music.path());
    const BatchResult result = RunRename(job.plan(files, preview), JournalStore{journals.path()});
    QVERIFY(result.ok);

    const QList<std::pair<QString, QByteArray>> after{{u"Abba - Waterloo.mp3"_s, made.at(0).second},
                                                      {u"b.mp3"_s, made.at(1).second}};
    QCOMPARE(QDir(music.path()).entryList(QDir::Files, QDir::Name), (QStringList{after[0].first, after[1].first}));
    for (const auto &[name, content] : after) {
        QFile file(music.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        QCOMPARE(QFileInfo(file).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
    }
}

QTEST_GUILESS_MAIN(TstNameTags)
#include "tst_nametags.moc"
