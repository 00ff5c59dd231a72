// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/ReadCount.h"

#include <QTest>

#include <limits>

// Pins down how a typed count becomes a number: ReadCount turns free text into a double, and
// RoundHalfEven turns a double into a whole number held within the 32-bit range. Qt Test runs each
// _data slot first, then calls the slot of the same name once per row, where QFETCH picks out that
// row's columns by name.
class TestReadCount : public QObject
{
    Q_OBJECT

private slots:
    void readCount_data();
    void readCount();
    void roundHalfEven_data();
    void roundHalfEven();
};

void TestReadCount::readCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("plain") << QStringLiteral("3") << 3.0;
    QTest::newRow("not a number") << QStringLiteral("abc") << 0.0;
    // Blanks are dropped rather than ending the number, so " 1 2" reads as 12, not 1.
    QTest::newRow("blanks anywhere are dropped") << QStringLiteral(" 1 2") << 12.0;
    QTest::newRow("tabs and line feeds dropped") << QStringLiteral("\t1\n2") << 12.0;
    QTest::newRow("stops at a word") << QStringLiteral("3 songs") << 3.0;
    QTest::newRow("decimals") << QStringLiteral("2.5") << 2.5;
    QTest::newRow("leading dot") << QStringLiteral(".5") << 0.5;
    QTest::newRow("trailing dot") << QStringLiteral("7.") << 7.0;
    QTest::newRow("comma is not a decimal separator") << QStringLiteral("2,5") << 2.0;
    QTest::newRow("negative") << QStringLiteral("-4") << -4.0;
    QTest::newRow("plus sign") << QStringLiteral("+4") << 4.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("exponent E") << QStringLiteral("1E2") << 100.0;
    // D marks an exponent just as E does: 15 times ten to the power -1 is 1.5.
    QTest::newRow("exponent D lower case") << QStringLiteral("15d-1") << 1.5;
    QTest::newRow("exponent without digits stops") << QStringLiteral("3E") << 3.0;
    // The marker and its sign count only when a digit follows; otherwise the 3 read so far stands.
    QTest::newRow("exponent sign without digits stops") << QStringLiteral("3e+x") << 3.0;
    QTest::newRow("second dot stops") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("hexadecimal") << QStringLiteral("&H1F") << 31.0;
    QTest::newRow("hexadecimal lower case") << QStringLiteral("&hff") << 255.0;
    QTest::newRow("hexadecimal stops at non-digit") << QStringLiteral("&H1G") << 1.0;
    QTest::newRow("octal") << QStringLiteral("&O17") << 15.0;
    QTest::newRow("octal stops at 8") << QStringLiteral("&O78") << 7.0;
    QTest::newRow("ampersand alone") << QStringLiteral("&") << 0.0;
    QTest::newRow("huge reads as infinity") << QStringLiteral("1e999") << std::numeric_limits<double>::infinity();
    QTest::newRow("tiny reads as zero") << QStringLiteral("1e-999") << 0.0;
    // U+FF13 is a Unicode digit, so a test such as QChar::isDigit would wrongly let it in.
    QTest::newRow("full-width digits are not digits") << QStringLiteral("\uFF13") << 0.0;
}

void TestReadCount::readCount()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative difference, so 1.2 need not match to the last bit.
    QCOMPARE(ReadCount(text), expected);
}

void TestReadCount::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");

    // A tie goes to the even neighbour, so 2.5 goes down while 3.5 goes up.
    QTest::newRow("2.5 rounds to even 2") << 2.5 << qint64(2);
    QTest::newRow("3.5 rounds to even 4") << 3.5 << qint64(4);
    QTest::newRow("-0.5 rounds to 0") << -0.5 << qint64(0);
    QTest::newRow("-1.5 rounds to -2") << -1.5 << qint64(-2);
    QTest::newRow("2.6 rounds up") << 2.6 << qint64(3);
    QTest::newRow("above 32-bit range is clamped") << 1e12 << qint64(std::numeric_limits<qint32>::max());
    QTest::newRow("below 32-bit range is clamped") << -1e12 << qint64(std::numeric_limits<qint32>::min());
    QTest::newRow("infinity is clamped") << std::numeric_limits<double>::infinity()
                                         << qint64(std::numeric_limits<qint32>::max());
    // NaN compares false with both bounds, so clamping by comparison alone would not catch it.
    QTest::newRow("NaN reads as 0") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestReadCount::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(RoundHalfEven(value), expected);
}

QTEST_APPLESS_MAIN(TestReadCount)
#include "tst_readcount.moc"
