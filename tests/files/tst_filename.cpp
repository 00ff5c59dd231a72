// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileName.h"

#include <QTest>

class TestFileName : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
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
    QCOMPARE(FileName::isValidUtf8(bytes), valid);
    QCOMPARE(FileName::hasRawBytes(name), !valid);
    QCOMPARE(FileName::display(name), shown);
}

QTEST_APPLESS_MAIN(TestFileName)
#include "tst_filename.moc"
