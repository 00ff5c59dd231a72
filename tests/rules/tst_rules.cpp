// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleList.h"
#include "rules/SplitAtLastDot.h"

#include <QTest>

// Checks the new names that RuleList makes from an old name, a RuleSettings and a RuleContext, and
// the split into title and extension by SplitAtLastDot. Rows build their settings with the
// chainable On helper, and rules() or numbering() hands them to RuleList::newName and compares the
// result. Find and replace comes first, then the eight rules in order, then numbering, so many
// expected names depend on what an earlier step left behind. RuleSettings is declared a metatype
// here because a test table keeps its cells by metatype, and both addColumn and QFETCH need it.
Q_DECLARE_METATYPE(RuleSettings)

namespace {

// Builds a RuleSettings one switch at a time, so each test row reads like the rules it turns on.
struct On
{
    // Every call below changes this one object and returns the same On, so calls can be chained in
    // any order; the order in a row does not decide the order in which rules run.
    RuleSettings s;
    // The count is passed as text, as a user would type it, so that rows can try "2.5", "&H2" or
    // "abc".
    On &removeStart(const QString &count) { return rule(u"remove-start", count); }
    On &removeEnd(const QString &count) { return rule(u"remove-end", count); }
    On &prefix(const QString &text) { return rule(u"prefix", text); }
    On &suffix(const QString &text) { return rule(u"suffix", text); }
    On &underscores() { return rule(u"underscores"); }
    On &dash() { return rule(u"dash-spaces"); }
    On &capitals() { return rule(u"capitalise"); }
    On &collapse() { return rule(u"collapse-spaces"); }
    On &replace(const QString &from, const QString &to, bool expression = false, bool ignoreCase = false)
    {
        // The values go by position: text to find, replacement, expression switch, ignore-case
        // switch. "1" turns a switch on and an empty string leaves it off, so this order must
        // match what the rule reads.
        s.set(u"replace", true,
              {from, to, expression ? QStringLiteral("1") : QString(), ignoreCase ? QStringLiteral("1") : QString()});
        return *this;
    }
    On &number(const QString &start, const QString &separator = QStringLiteral(" - "))
    {
        s.set(u"number", true, {start, separator});
        return *this;
    }
    // Turns a rule on with a single value; rules that take none, such as underscores, get one
    // empty string.
    On &rule(QStringView id, const QString &value = {})
    {
        s.set(id, true, {value});
        return *this;
    }
    // Returns a copy, so the settings outlive the temporary On. Table rows spell out
    // RuleSettings(...) because << takes the cell's type from its argument, and it must match the
    // column's type exactly.
    operator RuleSettings() const { return s; }
};

QString emoji()
{
    // One code point but two UTF-16 units, so the QString has length 2 and a count of 1 falls in
    // the middle of it.
    return QString::fromUcs4(U"\U0001F3B5"); // a musical note, outside the Basic Multilingual Plane
}

} // namespace

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void splitAtLastDot_data();
    void splitAtLastDot();
    void rules_data();
    void rules();
    void numbering_data();
    void numbering();
};

void TestRules::splitAtLastDot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("extension");

    // The dot belongs to the extension, so title and extension joined give the name back.
    QTest::newRow("two dots") << QStringLiteral("song.part1.mp3") << QStringLiteral("song.part1")
                              << QStringLiteral(".mp3");
    // With its only dot in front, a name has an empty title; the rows for remove-end and suffix on
    // ".mp3" build on this.
    QTest::newRow("extension only") << QStringLiteral(".mp3") << QString() << QStringLiteral(".mp3");
    QTest::newRow("trailing dot") << QStringLiteral("abc.") << QStringLiteral("abc") << QStringLiteral(".");
    QTest::newRow("no dot is all title") << QStringLiteral("readme") << QStringLiteral("readme") << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestRules::splitAtLastDot()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, extension);
    const TitleAndExtension parts = SplitAtLastDot(name);
    // QString treats null and empty as equal here, so the QString() cells match either.
    QCOMPARE(parts.title, title);
    QCOMPARE(parts.extension, extension);
}

void TestRules::rules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<RuleSettings>("settings");
    QTest::addColumn<QString>("expected");

    const QString worked = QStringLiteral("01_artist-song title.mp3");
    // Removing 3 takes "01_" and with it the only underscore, the dash becomes " - ", and capitals
    // follow at the start and after each space. No double space arises, so the last rule changes
    // nothing.
    QTest::newRow("worked example")
        << worked << RuleSettings(On().removeStart(QStringLiteral("3")).underscores().dash().capitals().collapse())
        << QStringLiteral("Artist - Song Title.mp3");
    QTest::newRow("all rules off") << worked << RuleSettings() << worked;

    // Rule 1
    QTest::newRow("remove start 3") << worked << RuleSettings(On().removeStart(QStringLiteral("3")))
                                    << QStringLiteral("artist-song title.mp3");
    // Rounding the count itself half to even would give 2. The result fits rounding the position
    // of the first character kept: 2.5 + 1 = 3.5 goes to 4, so three characters go.
    QTest::newRow("remove start 2.5 rounds to remove 3")
        << QStringLiteral("abcdef") << RuleSettings(On().removeStart(QStringLiteral("2.5"))) << QStringLiteral("def");
    // By the same sum, 1.5 + 1 = 2.5 goes to 2, so only the "a" goes, though 1.5 alone would round
    // to 2.
    QTest::newRow("remove start 1.5 rounds to remove 1")
        << QStringLiteral("abcdef") << RuleSettings(On().removeStart(QStringLiteral("1.5"))) << QStringLiteral("bcdef");
    QTest::newRow("remove start empty field keeps name")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QString())) << QStringLiteral("abc");
    QTest::newRow("remove start abc counts as 0")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QStringLiteral("abc"))) << QStringLiteral("abc");
    QTest::newRow("remove start whole length empties")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QStringLiteral("3"))) << QString();
    QTest::newRow("remove start beyond length empties")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QStringLiteral("99"))) << QString();
    QTest::newRow("remove start negative keeps name")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QStringLiteral("-5"))) << QStringLiteral("abc");
    // A double this large fits no integer type, and converting it unclamped is undefined behaviour
    // in C++.
    QTest::newRow("remove start huge count is clamped")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QStringLiteral("1e300"))) << QString();
    QTest::newRow("remove start huge negative is clamped")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QStringLiteral("-1e300"))) << QStringLiteral("abc");
    QTest::newRow("remove start hex count")
        << QStringLiteral("abcdef") << RuleSettings(On().removeStart(QStringLiteral("&H2"))) << QStringLiteral("cdef");
    // The cut after one unit would leave half of the note, which is not valid UTF-16, so the whole
    // pair goes.
    QTest::newRow("remove start never cuts a surrogate pair")
        << (emoji() + QStringLiteral("ab")) << RuleSettings(On().removeStart(QStringLiteral("1")))
        << QStringLiteral("ab");
    // An emptied name does not end the run: the prefix makes it "x_y", then "x y", then "X Y".
    QTest::newRow("then rules 3 to 8 work on the empty name")
        << QStringLiteral("abc")
        << RuleSettings(On().removeStart(QStringLiteral("9")).prefix(QStringLiteral("x_y")).underscores().capitals())
        << QStringLiteral("X Y");

    // Rule 2
    QTest::newRow("remove end 7") << QStringLiteral("Song (live).mp3")
                                  << RuleSettings(On().removeEnd(QStringLiteral("7"))) << QStringLiteral("Song.mp3");
    // Only the title "a.b" is trimmed, to "a.", and ".mp3" is put back after it, hence the two
    // dots.
    QTest::newRow("remove end 1 with two dots")
        << QStringLiteral("a.b.mp3") << RuleSettings(On().removeEnd(QStringLiteral("1"))) << QStringLiteral("a..mp3");
    QTest::newRow("remove end negative changes nothing")
        << QStringLiteral("abc.mp3") << RuleSettings(On().removeEnd(QStringLiteral("-2"))) << QStringLiteral("abc.mp3");
    QTest::newRow("remove end whole title keeps extension")
        << QStringLiteral("abc.mp3") << RuleSettings(On().removeEnd(QStringLiteral("3"))) << QStringLiteral(".mp3");
    QTest::newRow("remove end beyond title keeps extension")
        << QStringLiteral("abc.mp3") << RuleSettings(On().removeEnd(QStringLiteral("50"))) << QStringLiteral(".mp3");
    QTest::newRow("remove end on empty title")
        << QStringLiteral(".mp3") << RuleSettings(On().removeEnd(QStringLiteral("1"))) << QStringLiteral(".mp3");
    QTest::newRow("remove end without dot trims the name")
        << QStringLiteral("readme") << RuleSettings(On().removeEnd(QStringLiteral("2"))) << QStringLiteral("read");
    // The title is four units long and the last two are the note, so a count of 1 takes both.
    QTest::newRow("remove end never cuts a surrogate pair")
        << (QStringLiteral("ab") + emoji() + QStringLiteral(".mp3"))
        << RuleSettings(On().removeEnd(QStringLiteral("1"))) << QStringLiteral("ab.mp3");
    // Rounding half up would cut the "d". Half to even keeps it, whether applied to the count (0.5
    // to 0) or to the length kept (4 - 0.5 = 3.5 to 4).
    QTest::newRow("remove end 0.5 rounds to remove nothing")
        << QStringLiteral("abcd.mp3") << RuleSettings(On().removeEnd(QStringLiteral("0.5")))
        << QStringLiteral("abcd.mp3");

    // Rules 3 and 4
    QTest::newRow("prefix my_ with underscores")
        << QStringLiteral("song.mp3") << RuleSettings(On().prefix(QStringLiteral("my_")).underscores())
        << QStringLiteral("my song.mp3");
    // Rule 1 has already cut "abc" to "bc" when the prefix arrives, so the count eats only
    // characters of the old name.
    QTest::newRow("prefix is not removed by rule 1")
        << QStringLiteral("abc") << RuleSettings(On().removeStart(QStringLiteral("1")).prefix(QStringLiteral("X")))
        << QStringLiteral("Xbc");
    QTest::newRow("prefix kept exactly as typed")
        << QStringLiteral("a.mp3") << RuleSettings(On().prefix(QStringLiteral("  "))) << QStringLiteral("  a.mp3");
    QTest::newRow("suffix before the last extension")
        << QStringLiteral("a.b.mp3") << RuleSettings(On().suffix(QStringLiteral(" x"))) << QStringLiteral("a.b x.mp3");
    QTest::newRow("suffix on extension only")
        << QStringLiteral(".mp3") << RuleSettings(On().suffix(QStringLiteral("x"))) << QStringLiteral("x.mp3");
    QTest::newRow("suffix without dot appends")
        << QStringLiteral("readme") << RuleSettings(On().suffix(QStringLiteral("!"))) << QStringLiteral("readme!");

    // Rules 5 and 6
    QTest::newRow("every underscore") << QStringLiteral("a_b__c.mp3") << RuleSettings(On().underscores())
                                      << QStringLiteral("a b  c.mp3");
    // The dash gains its spaces without a look at its neighbours, so existing ones double up.
    QTest::newRow("dash with spaces around it already")
        << QStringLiteral("A - B.mp3") << RuleSettings(On().dash()) << QStringLiteral("A  -  B.mp3");
    // Works only because rule 8 runs after rule 6: it turns each of the two double spaces back
    // into one.
    QTest::newRow("dash then double spaces")
        << QStringLiteral("A - B.mp3") << RuleSettings(On().dash().collapse()) << QStringLiteral("A - B.mp3");
    QTest::newRow("only the first dash") << QStringLiteral("a-b-c.mp3") << RuleSettings(On().dash())
                                         << QStringLiteral("a - b-c.mp3");
    QTest::newRow("no dash") << QStringLiteral("abc.mp3") << RuleSettings(On().dash()) << QStringLiteral("abc.mp3");

    // Rule 7
    QTest::newRow("capitals after each space")
        << QStringLiteral("song title.mp3") << RuleSettings(On().capitals()) << QStringLiteral("Song Title.mp3");
    QTest::newRow("capitals after the second of two spaces")
        << QStringLiteral("hello  world.mp3") << RuleSettings(On().capitals()) << QStringLiteral("Hello  World.mp3");
    // Letters are only ever raised; those not after a space stay as they are, so "IXED" is not
    // lowered.
    QTest::newRow("capitals never lower")
        << QStringLiteral("mIXED cASE") << RuleSettings(On().capitals()) << QStringLiteral("MIXED CASE");
    QTest::newRow("capitals on accented letters")
        << QStringLiteral("élan été") << RuleSettings(On().capitals()) << QStringLiteral("Élan Été");
    QTest::newRow("capitals with trailing space")
        << QStringLiteral("a ") << RuleSettings(On().capitals()) << QStringLiteral("A ");
    QTest::newRow("capitals leave digits")
        << QStringLiteral("01 song") << RuleSettings(On().capitals()) << QStringLiteral("01 Song");
    QTest::newRow("capitals on empty name") << QString() << RuleSettings(On().capitals()) << QString();
    // Each letter takes two UTF-16 units, so case must be mapped by code point; a single QChar has
    // no capital here.
    QTest::newRow("capital of a letter outside the BMP")
        << QString::fromUcs4(U"\U00010428 \U00010429") << RuleSettings(On().capitals())
        << QString::fromUcs4(U"\U00010400 \U00010401");
    // The full capital of "ß" is "SS", two characters, so it is left alone. The "a" stays small
    // too, as it is neither first nor after a space.
    QTest::newRow("capitals leave a single-character mapping only")
        << QStringLiteral("ßa") << RuleSettings(On().capitals()) << QStringLiteral("ßa");

    // Rule 8
    QTest::newRow("two spaces become one")
        << QStringLiteral("a  b") << RuleSettings(On().collapse()) << QStringLiteral("a b");
    // Pairs are replaced in one pass from the left and the result is not scanned again: three
    // spaces are a pair and a single, giving two. Four are two pairs, also two; five give three.
    // Repeating until no pair is left would break these rows.
    QTest::newRow("three spaces become two")
        << QStringLiteral("a   b") << RuleSettings(On().collapse()) << QStringLiteral("a  b");
    QTest::newRow("four spaces become two")
        << QStringLiteral("a    b") << RuleSettings(On().collapse()) << QStringLiteral("a  b");
    QTest::newRow("five spaces become three")
        << QStringLiteral("a     b") << RuleSettings(On().collapse()) << QStringLiteral("a   b");
    QTest::newRow("collapse on empty name") << QString() << RuleSettings(On().collapse()) << QString();

    // Find and replace, on the title only.
    QTest::newRow("replace every occurrence, not the extension")
        << QStringLiteral("a.b.a.mp3") << RuleSettings(On().replace(u"a"_qs, u"x"_qs)) << QStringLiteral("x.b.x.mp3");
    QTest::newRow("replace is plain text by default")
        << QStringLiteral("a.b (live).mp3") << RuleSettings(On().replace(u" (live)"_qs, QString()))
        << QStringLiteral("a.b.mp3");
    QTest::newRow("replace minds case unless told")
        << QStringLiteral("Live live LIVE.ogg") << RuleSettings(On().replace(u"live"_qs, u"x"_qs))
        << QStringLiteral("Live x LIVE.ogg");
    QTest::newRow("replace ignoring case")
        << QStringLiteral("Live live LIVE.ogg") << RuleSettings(On().replace(u"live"_qs, u"x"_qs, false, true))
        << QStringLiteral("x x x.ogg");
    // The expression sees only the title, so $ matches before ".mp3" and the second group is
    // "Artist" without the extension.
    QTest::newRow("an expression with groups")
        << QStringLiteral("Song - Artist.mp3") << RuleSettings(On().replace(u"^(.*) - (.*)$"_qs, u"\\2 - \\1"_qs, true))
        << QStringLiteral("Artist - Song.mp3");
    // If \w knew ASCII letters only, "Ç" would be left standing and the result would be "Çw w
    // w.mp3".
    QTest::newRow("an expression knows every script's letters")
        << QStringLiteral("Ça va 2.mp3") << RuleSettings(On().replace(u"\\w+"_qs, u"w"_qs, true))
        << QStringLiteral("w w w.mp3");
    QTest::newRow("an expression ignoring case")
        << QStringLiteral("FEAT. x.mp3") << RuleSettings(On().replace(u"feat\\. "_qs, QString(), true, true))
        << QStringLiteral("x.mp3");
    // Read as an expression, ".*" would match the whole title instead of the two characters
    // between "a" and "b".
    QTest::newRow("regex characters are plain without --regex")
        << QStringLiteral("a.*b.mp3") << RuleSettings(On().replace(u".*"_qs, u"-"_qs)) << QStringLiteral("a-b.mp3");
    // The new dash is there in time for rule 6 to space it. Had underscores gone first, "a b"
    // would hold nothing to replace.
    QTest::newRow("replace runs before the eight rules")
        << QStringLiteral("a_b.mp3") << RuleSettings(On().replace(u"_"_qs, u"-"_qs).underscores().dash())
        << QStringLiteral("a - b.mp3");
    // Numbering goes in front of the finished name "Xsong.mp3", so neither the prefix nor the
    // capitals touch the number.
    QTest::newRow("numbering runs after them")
        << QStringLiteral("song.mp3") << RuleSettings(On().number(u"1"_qs).prefix(u"x"_qs).capitals())
        << QStringLiteral("01 - Xsong.mp3");
}

void TestRules::numbering_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("separator");
    // Position counts from 0 within the batch and count is its size. The rows wrap the literals in
    // qsizetype because a plain int cell would not match the column.
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1 of 12") << u"1"_qs << u" - "_qs << qsizetype(0) << qsizetype(12) << u"01 - a.mp3"_qs;
    QTest::newRow("12 of 12") << u"1"_qs << u" - "_qs << qsizetype(11) << qsizetype(12) << u"12 - a.mp3"_qs;
    // The width is that of the batch's last number, start + count - 1, and at least two digits:
    // 150 needs three, so 1 becomes 001.
    QTest::newRow("1 of 150") << u"1"_qs << u" - "_qs << qsizetype(0) << qsizetype(150) << u"001 - a.mp3"_qs;
    // The size of the batch alone would not do: it has two files, but the last number is 99 + 2 -
    // 1 = 100, so 99 is padded to three digits.
    QTest::newRow("99 and 100 make three digits")
        << u"99"_qs << u"."_qs << qsizetype(0) << qsizetype(2) << u"099.a.mp3"_qs;
    QTest::newRow("from 0") << u"0"_qs << QString() << qsizetype(0) << qsizetype(1) << u"00a.mp3"_qs;
    // The start reads as 7 and its three digits set no width: 7 + 3 = 10, and the last number, 11,
    // needs two.
    QTest::newRow("leading zeros of the start count for nothing")
        << u"007"_qs << u" "_qs << qsizetype(3) << qsizetype(5) << u"10 a.mp3"_qs;
    // The second number has ten digits, one more than the start, so the sum must not be held to
    // the start's length.
    QTest::newRow("the largest start") << u"999999999"_qs << u" "_qs << qsizetype(1) << qsizetype(2)
                                       << u"1000000000 a.mp3"_qs;
}

void TestRules::numbering()
{
    QFETCH(QString, start);
    QFETCH(QString, separator);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, count);
    QFETCH(QString, expected);
    RuleContext context;
    context.position = position;
    context.count = count;
    // On turns into RuleSettings by its conversion operator here, as no table cell needs the exact
    // type.
    QCOMPARE(RuleList(On().number(start, separator)).newName(u"a.mp3"_qs, context), expected);
}

void TestRules::rules()
{
    QFETCH(QString, name);
    QFETCH(RuleSettings, settings);
    QFETCH(QString, expected);
    // A default context is enough because these rows test the rules themselves; the one that
    // numbers expects 01 from it.
    QCOMPARE(RuleList(settings).newName(name, RuleContext{}), expected);
}

QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
