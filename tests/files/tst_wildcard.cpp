// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/FileName.h"
#include "files/Wildcard.h"

#include <QTest>

// Runs Wildcard::match over a table of patterns and names, one call for each row, with the pattern
// as the first argument. The rows cover letter case, the two wildcards, characters that must stand
// for themselves, and names that are not valid UTF-8.
class TestWildcard : public QObject
{
    Q_OBJECT

private slots:
    void match_data();
    void match();
};

void TestWildcard::match_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star extension") << QStringLiteral("*.mp3") << QStringLiteral("song.mp3") << true;
    QTest::newRow("letter case ignored") << QStringLiteral("*.mp3") << QStringLiteral("SONG.MP3") << true;
    QTest::newRow("accented case ignored") << QStringLiteral("é*") << QStringLiteral("Été.mp3") << true;
    // A pattern must cover the whole name: the "x" left over after ".mp3" fails it.
    QTest::newRow("longer extension does not match") << QStringLiteral("*.mp3") << QStringLiteral("song.mp3x") << false;
    QTest::newRow("star matches empty run") << QStringLiteral("*.mp3") << QStringLiteral(".mp3") << true;
    QTest::newRow("question mark is one character") << QStringLiteral("?.mp3") << QStringLiteral("a.mp3") << true;
    QTest::newRow("question mark is not two") << QStringLiteral("?.mp3") << QStringLiteral("ab.mp3") << false;
    QTest::newRow("question mark is not zero") << QStringLiteral("a?.mp3") << QStringLiteral("a.mp3") << false;
    QTest::newRow("question mark takes a whole surrogate pair")
        << QStringLiteral("?.mp3") << QString::fromUcs4(U"\U0001F3B5.mp3") << true;
    QTest::newRow("leading space is part of the pattern")
        << QStringLiteral(" *.ogg") << QStringLiteral("a.ogg") << false;
    QTest::newRow("leading space matches a leading space")
        << QStringLiteral(" *.ogg") << QStringLiteral(" a.ogg") << true;
    QTest::newRow("brackets stand for themselves") << QStringLiteral("[a].mp3") << QStringLiteral("[a].mp3") << true;
    QTest::newRow("brackets are no character class") << QStringLiteral("[a].mp3") << QStringLiteral("a.mp3") << false;
    // One way through: "a" at 2, "b" at 5, then the last star takes "xxbx" up to the "c" at 10.
    // The next row drops that "c", so no split can succeed.
    QTest::newRow("several stars backtrack") << QStringLiteral("*a*b*c") << QStringLiteral("xxaxxbxxbxc") << true;
    QTest::newRow("several stars fail cleanly") << QStringLiteral("*a*b*c") << QStringLiteral("xxaxxbxxbx") << false;
    QTest::newRow("empty pattern matches only empty name") << QString() << QStringLiteral("a") << false;
    // Names that are not valid UTF-8 carry their odd bytes as lone surrogates: case is still
    // ignored around them, and a different byte is a different name.
    const auto raw = [](const char *bytes) { return FileName::decode(QByteArray(bytes)); };
    QTest::newRow("case ignored around an undecodable byte") << raw("AB\xe8.mp3") << raw("ab\xe8.mp3") << true;
    // The B differs in case too, which is ignored, so the byte alone decides this row.
    QTest::newRow("a different undecodable byte does not match") << raw("AB\xe8.mp3") << raw("Ab\xe9.mp3") << false;
    QTest::newRow("star around an undecodable byte") << raw("*\xe9*") << raw("X\xe9Y.mp3") << true;
    // Eight "a" can be placed among 200 in about 5.5e13 ways, and with no "b" in the name every
    // one fails. A matcher that tried them all would not finish in any useful time; no time is
    // measured here, so slowness shows only as a run that hangs.
    QTest::newRow("many stars on a long name stay quick")
        << QStringLiteral("*a*a*a*a*a*a*a*a*b") << QString(200, u'a') << false;
}

void TestWildcard::match()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(Wildcard::match(pattern, name), matches);
}

QTEST_APPLESS_MAIN(TestWildcard)
#include "tst_wildcard.moc"
