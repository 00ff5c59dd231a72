// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileName.h"
#include "files/ShownName.h"

#include <QTest>

class TestFileName : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void shownForms_data();
    void shownForms();
};

void TestFileName::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ascii") << QByteArray("song.mp3") << true << QStringLiteral("song.mp3");
    QTest::newRow("accented") << QByteArray("caf\xc3\xa9.mp3") << true << QStringLiteral("café.mp3");
    QTest::newRow("emoji") << QByteArray("\xf0\x9f\x8e\xb5.mp3") << true << QString::fromUcs4(U"\U0001F3B5.mp3");
    QTest::newRow("emoji whose low half looks like an escaped byte")
        << QByteArray("\xf3\x82\x82\x9f") << true << QString::fromUcs4(U"\U000C209F");
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.mp3") << false << QStringLiteral("caf\uFFFD.mp3");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << false << QStringLiteral("a\uFFFDz");
    QTest::newRow("truncated sequence at the end")
        << QByteArray("a\xe2\x82") << false << QStringLiteral("a\uFFFD\uFFFD");
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << false << QStringLiteral("a\uFFFD\uFFFD");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    // Past the first eight bytes, where runs of plain ASCII are skipped a word at a time.
    QTest::newRow("long ascii then a latin-1 byte") << QByteArray("01 - Intro to the album \xe9.mp3") << false
                                                    << QStringLiteral("01 - Intro to the album \uFFFD.mp3");
    QTest::newRow("long ascii then a sequence cut at the end")
        << QByteArray("0123456789abcdef\xe2\x82") << false << QStringLiteral("0123456789abcdef\uFFFD\uFFFD");
    QTest::newRow("long ascii around a valid sequence") << QByteArray("0123456789 caf\xc3\xa9 0123456789.mp3") << true
                                                        << QStringLiteral("0123456789 café 0123456789.mp3");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false
                                     << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");
}

void TestFileName::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QString, shown);

    const QString name = FileName::decode(bytes);
    QCOMPARE(FileName::encode(name), bytes);
    // The same name told without decoding it; one character more or less is another name.
    QVERIFY(FileName::isTextOf(name, bytes));
    QVERIFY(!FileName::isTextOf(name + u'x', bytes));
    QVERIFY(!FileName::isTextOf(name.chopped(1), bytes));
    QVERIFY(!FileName::isTextOf(u'x' + name.mid(1), bytes));
    QCOMPARE(FileName::isValidUtf8(bytes), valid);
    QCOMPARE(FileName::hasRawBytes(name), !valid);
    QCOMPARE(FileName::display(name), shown);
}

// A name on disk, as a line of text output shows it, as a reason quoting it shows it, and as the
// window shows it.
void TestFileName::shownForms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("shell");
    QTest::addColumn<QByteArray>("inSentence");
    QTest::addColumn<QString>("window");
    // As UTF-8: right-to-left override, zero width space, byte order mark, pop directional
    // isolate, right-to-left isolate, arabic letter mark; the replacement character.
    const QByteArray rlo("\xe2\x80\xae"), zwsp("\xe2\x80\x8b"), bom("\xef\xbb\xbf"), pdi("\xe2\x81\xa9"),
        rli("\xe2\x81\xa7"), alm("\xd8\x9c"), fffd("\xef\xbf\xbd");

    QTest::newRow("plain name unchanged") << QByteArray("01 song.mp3") << QByteArray("01 song.mp3")
                                          << QByteArray("01 song.mp3") << QStringLiteral("\u206801 song.mp3\u2069");
    QTest::newRow("right-to-left override")
        << QByteArray("song" + rlo + "3pm.exe.mp3") << QByteArray("$'song\\u202E3pm.exe.mp3'")
        << QByteArray("song\\u202E3pm.exe.mp3") << QStringLiteral("\u2068song\u27E8U+202E\u27E93pm.exe.mp3\u2069");
    // "b" is a hex digit: the shell reads four digits after \u at most, so it stays a letter.
    QTest::newRow("zero width space") << QByteArray("a" + zwsp + "b.mp3") << QByteArray("$'a\\u200Bb.mp3'")
                                      << QByteArray("a\\u200Bb.mp3")
                                      << QStringLiteral("\u2068a\u27E8U+200B\u27E9b.mp3\u2069");
    QTest::newRow("BOM") << QByteArray(bom + "song.mp3") << QByteArray("$'\\uFEFFsong.mp3'")
                         << QByteArray("\\uFEFFsong.mp3") << QStringLiteral("\u2068\u27E8U+FEFF\u27E9song.mp3\u2069");
    // A stray pop would end the window's isolate early, and an isolate left open would take in the
    // text after the name: both show as markers.
    QTest::newRow("isolate controls") << QByteArray("a" + pdi + "b" + rli + "c.mp3")
                                      << QByteArray("$'a\\u2069b\\u2067c.mp3'") << QByteArray("a\\u2069b\\u2067c.mp3")
                                      << QStringLiteral("\u2068a\u27E8U+2069\u27E9b\u27E8U+2067\u27E9c.mp3\u2069");
    QTest::newRow("arabic letter mark, two bytes long")
        << QByteArray("a" + alm + "b.mp3") << QByteArray("$'a\\u061Cb.mp3'") << QByteArray("a\\u061Cb.mp3")
        << QStringLiteral("\u2068a\u27E8U+061C\u27E9b.mp3\u2069");
    QTest::newRow("control char and bidi together")
        << QByteArray("it's\n" + rlo + "a\\b.mp3") << QByteArray("$'it\\'s\\n\\u202Ea\\\\b.mp3'")
        << QByteArray("it's\\n\\u202Ea\\b.mp3") << QStringLiteral("\u2068it's\n\u27E8U+202E\u27E9a\\b.mp3\u2069");
    QTest::newRow("invalid UTF-8 byte with bidi")
        << QByteArray("a\xff" + rlo + "b.mp3") << QByteArray("$'a" + fffd + "\\u202Eb.mp3'")
        << QByteArray("a" + fffd + "\\u202Eb.mp3") << QStringLiteral("\u2068a\uFFFD\u27E8U+202E\u27E9b.mp3\u2069");
    // Hair space, hyphen, narrow no-break space, superscript zero: next to the hidden ones, but seen.
    const QByteArray neighbours("\xe2\x80\x8a\xe2\x80\x90\xe2\x80\xaf\xe2\x81\xb0.mp3");
    QTest::newRow("neighbours of the hidden characters stay")
        << neighbours << neighbours << neighbours << QStringLiteral("\u2068\u200A\u2010\u202F\u2070.mp3\u2069");
}

void TestFileName::shownForms()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, shell);
    QFETCH(QByteArray, inSentence);
    QFETCH(QString, window);

    const QString name = FileName::decode(bytes);
    // Text output writes undecodable bytes as U+FFFD, then escapes what remains.
    const QByteArray text = FileName::display(name).toUtf8();
    QCOMPARE(ShownName::shellQuoted(text), shell);
    QCOMPARE(ShownName::escaped(text), inSentence);
    QCOMPARE(ShownName::forWindow(name), window);
    // A screen reader gets the same markers, without the isolates around the name.
    QCOMPARE(ShownName::forScreenReader(name), window.mid(1, window.size() - 2));
}

QTEST_APPLESS_MAIN(TestFileName)
#include "tst_filename.moc"
