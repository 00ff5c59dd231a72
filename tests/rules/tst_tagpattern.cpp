// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/TagPattern.h"
#include "rules/TagText.h"

#include <QTest>

// Checks how a file name is made from a pattern and a file's tags: the pattern is parsed, its
// fields are filled from cleaned tag values, and the result is cut to a length limit. Each step
// has a table of rows and a slot that runs once per row, and a last pair sends bad tags through
// the whole chain. The small builders below supply the tags and awkward characters for the rows,
// and two helpers judge results without calling the code under test. The metatype declarations let
// these types serve as table columns.
Q_DECLARE_METATYPE(TagValues)
Q_DECLARE_METATYPE(TagPatternError::Kind)
Q_DECLARE_METATYPE(NamesFor)
Q_DECLARE_METATYPE(LengthIn)

namespace {

// Builds a file's tags one field at a time, so each row shows the tags that matter to it.
struct Tags
{
    // Fields a row does not set stay empty, which the tests treat as a tag the file lacks.
    TagValues v;
    Tags &artist(const QString &s) { return set(&TagValues::artist, s); }
    Tags &album(const QString &s) { return set(&TagValues::album, s); }
    Tags &title(const QString &s) { return set(&TagValues::title, s); }
    Tags &genre(const QString &s) { return set(&TagValues::genre, s); }
    Tags &albumArtist(const QString &s) { return set(&TagValues::albumArtist, s); }
    Tags &track(const QString &s) { return set(&TagValues::track, s); }
    Tags &disc(const QString &s) { return set(&TagValues::disc, s); }
    Tags &date(const QString &s) { return set(&TagValues::date, s); }
    Tags &name(const QString &s) { return set(&TagValues::name, s); }
    // The pointer to member picks which field to write, so the named setters stay one line each.
    // Returning the object itself is what lets calls be chained, and a later call for the same
    // field overwrites the earlier one, as full().title(...) relies on.
    Tags &set(QString TagValues::*field, const QString &s)
    {
        v.*field = s;
        return *this;
    }
    // Lets a finished chain be passed straight to expand(). Table rows still spell out
    // TagValues(...), because QTest deduces a cell's type from the expression and requires it to
    // be the column's type; a bare Tags would not match.
    operator TagValues() const { return v; }
};

// A file with every tag set, each to a text of its own.
Tags full()
{
    // Track, disc and date hold more than the name will show, so they must be worked on: "3/12"
    // becomes 03, "1/2" becomes 1 and "2019-05-03" becomes 2019. The chain yields a reference into
    // a temporary, which is copied into the return value before the temporary goes away.
    return Tags()
        .artist(QStringLiteral("Artist"))
        .album(QStringLiteral("Album"))
        .title(QStringLiteral("Title"))
        .genre(QStringLiteral("Genre"))
        .albumArtist(QStringLiteral("Album Artist"))
        .track(QStringLiteral("3/12"))
        .disc(QStringLiteral("1/2"))
        .date(QStringLiteral("2019-05-03"))
        .name(QStringLiteral("old name"));
}

// One character that is two UTF-16 units and four UTF-8 bytes, so it shows a cut in the wrong
// place under either measure. at(0) is the high half and at(1) the low half, which rows use to
// make unpaired surrogates.
QString emoji()
{
    return QString::fromUcs4(U"\U0001F3B5"); // a musical note, outside the Basic Multilingual Plane
}

// A text of length one holding U+0000, not an empty text.
QString nul()
{
    return QString(QChar(0));
}

// Joins the names in the order fields() gives them, with nothing sorted or merged here, so a wrong
// order or a field listed twice shows up in the comparison.
QString fieldsOf(const TagPattern &pattern)
{
    QStringList names;
    for (const TagField field : pattern.fields())
        names.append(TagFieldName(field).toString());
    return names.join(u',');
}

// Why `name` could not go into a file name unchanged, or an empty text when it could: whatever a
// tag holds, none of this may come out of it.
QString faultIn(const QString &name)
{
    // Walks UTF-16 units and returns at the first fault, giving its kind and index so that a
    // failed comparison says what got through.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // A high half followed at once by its low half is one valid character, so both are stepped
        // over. The bounds check comes first because a high half may be the last unit.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // Whole pairs were skipped above, so a surrogate that reaches this line has no partner.
        if (QChar::isSurrogate(u))
            return QStringLiteral("a lone surrogate at %1").arg(i);
        if (u == u'/')
            return QStringLiteral("a / at %1").arg(i);
        // Covers the C0 controls, then DEL and the C1 controls as one range from 0x7F to 0x9F. A
        // space (0x20) and a no-break space (0xA0) lie just outside and pass.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return QStringLiteral("control U+%1 at %2").arg(u, 4, 16, QLatin1Char('0')).arg(i);
        // The same 17 characters that clean_data() lists one by one; a change to the set of hidden
        // characters has to be made in both places.
        if (u == 0x061C || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || u == 0x2060 ||
            (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF)
            return QStringLiteral("hidden U+%1 at %2").arg(u, 4, 16, QLatin1Char('0')).arg(i);
    }
    return {};
}

// Counts a finished name in the unit a limit is given in. One musical note is 2 in UTF-16 units
// and 4 in UTF-8 bytes.
qsizetype lengthIn(const QString &name, LengthIn measure)
{
    return measure == LengthIn::Utf16Units ? name.size() : name.toUtf8().size();
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data: the latter fills the table,
// then the former runs once for each row. QFETCH finds a column by its name and type, so a renamed
// column must be renamed in both slots.
class TestTagPattern : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void expand_data();
    void expand();
    void clean_data();
    void clean();
    void fitName_data();
    void fitName();
    void hostileTags_data();
    void hostileTags();
};

// A row is either a valid pattern, judged by its fields alone, or a faulty one, judged by kind,
// field and position. The cells that do not apply are filled with an empty text or 0 and are not
// compared. Positions count from zero.
void TestTagPattern::parse_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<TagPatternError::Kind>("kind");
    QTest::addColumn<QString>("field");  // the unknown field named in the error
    QTest::addColumn<int>("position");   // of the % at fault
    QTest::addColumn<QString>("fields"); // the fields a valid pattern uses

    using Kind = TagPatternError::Kind;
    QTest::newRow("artist - title") << QStringLiteral("%artist% - %title%") << Kind::None << QString() << 0
                                    << QStringLiteral("artist,title");
    QTest::newRow("every field, in the order used")
        << QStringLiteral("%name%%year%%disc%%track%%albumartist%%genre%%title%%album%%artist%") << Kind::None
        << QString() << 0 << QStringLiteral("name,year,disc,track,albumartist,genre,title,album,artist");
    QTest::newRow("a field used twice is listed once") << QStringLiteral("%artist% - %title% (%artist%)") << Kind::None
                                                       << QString() << 0 << QStringLiteral("artist,title");
    QTest::newRow("letter case of a field does not matter")
        << QStringLiteral("%Artist% - %TITLE% - %AlbumArtist%") << Kind::None << QString() << 0
        << QStringLiteral("artist,title,albumartist");
    QTest::newRow("%% is a literal %") << QStringLiteral("100%% %title%") << Kind::None << QString() << 0
                                       << QStringLiteral("title");
    // Read from the left: the first three percent signs after the opening one are the field's own
    // closing sign, then a pair that stands for one literal %.
    QTest::newRow("%% right after a field")
        << QStringLiteral("%title%%%") << Kind::None << QString() << 0 << QStringLiteral("title");
    // The first two signs pair up as a literal, which leaves the one at index 2 on its own.
    QTest::newRow("%%% is a literal then a lone %")
        << QStringLiteral("%%%") << Kind::LonePercent << QString() << 2 << QString();
    // The sign that closes a field is used up with it, so the two in the middle are an end and a
    // start, not a literal %.
    QTest::newRow("fields side by side") << QStringLiteral("%track%%title%") << Kind::None << QString() << 0
                                         << QStringLiteral("track,title");
    QTest::newRow("text alone is a pattern") << QStringLiteral("Song") << Kind::None << QString() << 0 << QString();

    // "%artist%" fills 0 to 7 and " - " fills 8 to 10, so the faulty field opens at 11. The
    // position is that of its opening sign, not of the wrong letter.
    QTest::newRow("unknown field named with its place")
        << QStringLiteral("%artist% - %artst%") << Kind::UnknownField << QStringLiteral("artst") << 11 << QString();
    QTest::newRow("unknown field keeps the case it was typed in")
        << QStringLiteral("%Artst%") << Kind::UnknownField << QStringLiteral("Artst") << 0 << QString();
    // U+212A is the Kelvin sign, which Unicode case folding turns into a plain k. Ignoring case
    // must therefore be limited to ASCII letters, or this would pass as %track%.
    QTest::newRow("a look-alike letter names no field")
        << QStringLiteral("%trac\u212A%") << Kind::UnknownField << QStringLiteral("trac\u212A") << 0 << QString();
    QTest::newRow("the first fault is the one reported")
        << QStringLiteral("%artst% 5% %titel%") << Kind::UnknownField << QStringLiteral("artst") << 0 << QString();
    // There is a second % further on, but the text between the two holds spaces and a dash and so
    // cannot be a field name. The sign at 3 is reported as lone, not as an unknown field called "
    // - ".
    QTest::newRow("lone % in the text") << QStringLiteral("100% - %title%") << Kind::LonePercent << QString() << 3
                                        << QString();
    QTest::newRow("lone % at the end") << QStringLiteral("%title% 5%") << Kind::LonePercent << QString() << 9
                                       << QString();
    QTest::newRow("field never closed") << QStringLiteral("%title") << Kind::LonePercent << QString() << 0 << QString();
    // The space ends the search for a name, so the opening sign counts as lone even though a
    // closing one follows.
    QTest::newRow("a space is not part of a field name")
        << QStringLiteral("%album artist%") << Kind::LonePercent << QString() << 0 << QString();
    QTest::newRow("empty") << QString() << Kind::Empty << QString() << 0 << QString();

    QTest::newRow("folders from fields") << QStringLiteral("%albumartist%/%album%/%track% - %title%") << Kind::None
                                         << QString() << 0 << QStringLiteral("albumartist,album,track,title");
    QTest::newRow("a folder of text alone")
        << QStringLiteral("Music/%artist%/%title%") << Kind::None << QString() << 0 << QStringLiteral("artist,title");
    QTest::newRow("a dot inside a folder's name")
        << QStringLiteral("%artist%/Vol. 1/%title%") << Kind::None << QString() << 0 << QStringLiteral("artist,title");
    // For a fault in a folder the position is where that piece of the path starts, not a percent
    // sign. Here the empty piece before the first / starts at 0; in "%artist%//%title%" the first
    // / is at 8, so the empty piece starts at 9.
    QTest::newRow("a leading /") << QStringLiteral("/%artist%/%title%") << Kind::EmptyFolder << QString() << 0
                                 << QString();
    QTest::newRow("two / in a row") << QStringLiteral("%artist%//%title%") << Kind::EmptyFolder << QString() << 9
                                    << QString();
    QTest::newRow("a trailing /") << QStringLiteral("%artist%/") << Kind::EmptyFolder << QString() << 9 << QString();
    QTest::newRow("a . folder") << QStringLiteral("%artist%/./%title%") << Kind::EmptyFolder << QString() << 9
                                << QString();
    QTest::newRow("a .. folder") << QStringLiteral("../%title%") << Kind::EmptyFolder << QString() << 0 << QString();
    QTest::newRow("a folder of spaces") << QStringLiteral("%artist%/  /%title%") << Kind::EmptyFolder << QString() << 9
                                        << QString();
    // The dot typed before the field would begin the folder's name whatever the album is, so the
    // pattern itself is refused. A dot further in, as in "Vol. 1", is accepted.
    QTest::newRow("a hidden folder") << QStringLiteral("%artist%/.%album%/%title%") << Kind::HiddenFolder << QString()
                                     << 9 << QString();
    // Once a pattern has folders, the last piece is held to the same rule: ".." as the title would
    // name the folder above.
    QTest::newRow("a title of dots alone after a folder")
        << QStringLiteral("%artist%/..") << Kind::EmptyFolder << QString() << 9 << QString();
    // Only / separates folders. A backslash is ordinary text to the parser, on its own or between
    // fields.
    QTest::newRow("a backslash is no folder")
        << QStringLiteral("%artist%\\%title%") << Kind::None << QString() << 0 << QStringLiteral("artist,title");
}

void TestTagPattern::parse()
{
    QFETCH(QString, pattern);
    QFETCH(TagPatternError::Kind, kind);
    QFETCH(QString, field);
    QFETCH(int, position);
    QFETCH(QString, fields);

    TagPatternError error;
    error.kind = TagPatternError::Kind::UnknownField; // what a call before left: parse starts anew
    const std::optional<TagPattern> parsed = TagPattern::parse(pattern, error);
    QCOMPARE(error.kind, kind);
    // The result and the error must agree: a pattern comes back exactly when no fault is reported.
    QCOMPARE(parsed.has_value(), kind == TagPatternError::Kind::None);
    if (parsed) {
        QCOMPARE(fieldsOf(*parsed), fields);
        return;
    }
    // Reached by refused patterns only, since a valid one returned above.
    QCOMPARE(error.field, field);
    QCOMPARE(error.position, qsizetype(position));
}

// The expected cell is the whole relative path, folders and title joined by "/". A row for a
// refused file leaves it empty and names the field in the last column.
void TestTagPattern::expand_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<TagValues>("values");
    QTest::addColumn<NamesFor>("names");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("missing"); // the field the file is refused for, or empty

    const NamesFor posix = NamesFor::Posix;
    const NamesFor windows = NamesFor::Windows;
    // Fills the last column of rows whose file gets a name.
    const QString none;
    const TagValues all = full();

    QTest::newRow("artist - title") << QStringLiteral("%artist% - %title%") << all << posix
                                    << QStringLiteral("Artist - Title") << none;
    QTest::newRow("album") << QStringLiteral("%album%") << all << posix << QStringLiteral("Album") << none;
    QTest::newRow("genre") << QStringLiteral("%genre%") << all << posix << QStringLiteral("Genre") << none;
    QTest::newRow("albumartist") << QStringLiteral("%albumartist%") << all << posix << QStringLiteral("Album Artist")
                                 << none;
    // The stored "3/12" gives 3, padded to two digits.
    QTest::newRow("track") << QStringLiteral("%track%") << all << posix << QStringLiteral("03") << none;
    QTest::newRow("disc") << QStringLiteral("%disc%") << all << posix << QStringLiteral("1") << none;
    QTest::newRow("year") << QStringLiteral("%year%") << all << posix << QStringLiteral("2019") << none;
    QTest::newRow("name") << QStringLiteral("%name%") << all << posix << QStringLiteral("old name") << none;
    QTest::newRow("every field with text between")
        << QStringLiteral("%albumartist% - %album% (%year%) %disc%-%track% %artist% - %title% [%genre%] %name%") << all
        << posix << QStringLiteral("Album Artist - Album (2019) 1-03 Artist - Title [Genre] old name") << none;
    QTest::newRow("%% writes one %") << QStringLiteral("100%% %title%") << all << posix << QStringLiteral("100% Title")
                                     << none;
    QTest::newRow("upper case field") << QStringLiteral("%TITLE%") << all << posix << QStringLiteral("Title") << none;

    // The album's artist, or the artist where the file has none.
    QTest::newRow("albumartist falls back to the artist")
        << QStringLiteral("%albumartist%") << TagValues(full().albumArtist(QString())) << posix
        << QStringLiteral("Artist") << none;
    QTest::newRow("albumartist of dots alone falls back to the artist")
        << QStringLiteral("%albumartist%") << TagValues(full().albumArtist(QStringLiteral(" . "))) << posix
        << QStringLiteral("Artist") << none;
    QTest::newRow("albumartist missing when the artist is too")
        << QStringLiteral("%albumartist%") << TagValues(full().albumArtist(QString()).artist(QString())) << posix
        << QString() << QStringLiteral("albumartist");

    // Track numbers: two digits at least, or as many as the total has.
    const auto track = [&](const char *row, const QString &raw, const QString &expected) {
        // An empty expected text means the number cannot be used, so the row then asks for a
        // refusal that names the track. The disc and year helpers below work the same way.
        QTest::newRow(row) << QStringLiteral("%track%") << TagValues(full().track(raw)) << posix << expected
                           << (expected.isEmpty() ? QStringLiteral("track") : QString());
    };
    track("track 1/12", QStringLiteral("1/12"), QStringLiteral("01"));
    // The total 120 has three digits, so 3 becomes 003. The width is the larger of two and the
    // total's digits, and pads only: a bare 123 stays whole.
    track("track 3/120 takes the total's width", QStringLiteral("3/120"), QStringLiteral("003"));
    track("track 7", QStringLiteral("7"), QStringLiteral("07"));
    track("track 12", QStringLiteral("12"), QStringLiteral("12"));
    track("track 123 without a total", QStringLiteral("123"), QStringLiteral("123"));
    track("track 03/12 stored padded", QStringLiteral("03/12"), QStringLiteral("03"));
    // The total counts by its value, 12, so the width is two digits and not the three that were
    // typed.
    track("track 3/012: the total's zeros do not count", QStringLiteral("3/012"), QStringLiteral("03"));
    track("track with spaces around", QStringLiteral(" 4 / 10 "), QStringLiteral("04"));
    // An unusable total is ignored and the least width applies; only an unusable track number
    // itself makes the field missing.
    track("track with a total that is no number", QStringLiteral("5/x"), QStringLiteral("05"));
    track("track abc is missing", QStringLiteral("abc"), QString());
    track("track 3a is missing", QStringLiteral("3a"), QString());
    track("track -3 is missing", QStringLiteral("-3"), QString());
    track("track 0 is missing", QStringLiteral("0"), QString());
    track("track /12 is missing", QStringLiteral("/12"), QString());
    track("track empty is missing", QString(), QString());
    // Unicode counts this as a digit, so a test such as QChar::isDigit would accept it. Only 0 to
    // 9 may.
    track("track in other digits is missing", QStringLiteral("\u0663"), QString()); // ARABIC-INDIC THREE

    const auto disc = [&](const char *row, const QString &raw, const QString &expected) {
        QTest::newRow(row) << QStringLiteral("%disc%") << TagValues(full().disc(raw)) << posix << expected
                           << (expected.isEmpty() ? QStringLiteral("disc") : QString());
    };
    disc("disc 1/2", QStringLiteral("1/2"), QStringLiteral("1"));
    // Discs are written by value and never padded, unlike tracks.
    disc("disc 01 loses its zero", QStringLiteral("01"), QStringLiteral("1"));
    disc("disc 12", QStringLiteral("12"), QStringLiteral("12"));
    disc("disc A is missing", QStringLiteral("A"), QString());
    disc("disc 0 is missing", QStringLiteral("0/2"), QString());

    const auto year = [&](const char *row, const QString &date, const QString &expected) {
        QTest::newRow(row) << QStringLiteral("%year%") << TagValues(full().date(date)) << posix << expected
                           << (expected.isEmpty() ? QStringLiteral("year") : QString());
    };
    year("year of 2019-05-03", QStringLiteral("2019-05-03"), QStringLiteral("2019"));
    year("year of 1999", QStringLiteral("1999"), QStringLiteral("1999"));
    // The year is four digits standing together, wherever they are in the date, so day-first dates
    // work as well.
    year("year of 03.05.2019", QStringLiteral("03.05.2019"), QStringLiteral("2019"));
    year("year of 2019-05-03T10:00", QStringLiteral("2019-05-03T10:00"), QStringLiteral("2019"));
    year("year of 99 is missing", QStringLiteral("99"), QString());
    // There are four digits here, but the dash splits them; they must not be joined into 1999.
    year("year of 19-99 is missing", QStringLiteral("19-99"), QString());
    year("year 0000 is missing", QStringLiteral("0000"), QString());
    year("year of no date is missing", QString(), QString());

    // A file without a field the pattern uses is refused, naming the field, never named " - ".
    QTest::newRow("missing title") << QStringLiteral("%artist% - %title%") << TagValues(full().title(QString()))
                                   << posix << QString() << QStringLiteral("title");
    QTest::newRow("title of spaces alone is missing")
        << QStringLiteral("%artist% - %title%") << TagValues(full().title(QStringLiteral("   "))) << posix << QString()
        << QStringLiteral("title");
    // Both fields are missing from these tags. The pattern's order decides which is named, so it
    // is the title, not the artist.
    QTest::newRow("the first missing field in the pattern is named")
        << QStringLiteral("%title% - %artist%") << TagValues(Tags().album(QStringLiteral("Album"))) << posix
        << QString() << QStringLiteral("title");
    QTest::newRow("a missing field the pattern does not use is no matter")
        << QStringLiteral("%artist% - %title%") << TagValues(full().album(QString()).genre(QString())) << posix
        << QStringLiteral("Artist - Title") << none;
    // An old name whose bytes were not UTF-8 carries each such byte as a lone surrogate.
    QTest::newRow("name with a byte that was not UTF-8")
        << QStringLiteral("%name%") << TagValues(full().name(QStringLiteral("Caf") + QChar(0xDCE9))) << posix
        << QStringLiteral("Caf\uFFFD") << none;
    QTest::newRow("missing name") << QStringLiteral("%name%") << TagValues(full().name(QString())) << posix << QString()
                                  << QStringLiteral("name");

    // The values are cleaned; the text typed into the pattern is the user's own.
    QTest::newRow("a value is cleaned for Windows")
        << QStringLiteral("%title%") << TagValues(full().title(QStringLiteral("Why? Because: <live>"))) << windows
        << QStringLiteral("Why_ Because_ _live_") << none;
    // Only / is barred in a Posix name, so the same title passes unchanged apart from the rules
    // common to both systems.
    QTest::newRow("the same value kept as it is elsewhere")
        << QStringLiteral("%title%") << TagValues(full().title(QStringLiteral("Why? Because: <live>"))) << posix
        << QStringLiteral("Why? Because: <live>") << none;
    // The colon, the outer spaces and the final dot would each be changed in a tag value. They
    // survive because cleaning is applied to each value before it is put in, not to the finished
    // name.
    QTest::newRow("the pattern's own text is not cleaned")
        << QStringLiteral(" Disc: %disc%. ") << all << windows << QStringLiteral(" Disc: 1. ") << none;
    // Values go in once and are not read again as a pattern; otherwise this title would turn into
    // the artist's name.
    QTest::newRow("a value that looks like a field stays text")
        << QStringLiteral("%artist% - %title%") << TagValues(full().title(QStringLiteral("%artist%"))) << posix
        << QStringLiteral("Artist - %artist%") << none;
    QTest::newRow("each value is trimmed, the text between is not")
        << QStringLiteral("%artist% - %title%")
        << TagValues(full().artist(QStringLiteral(" Artist ")).title(QStringLiteral("Title..."))) << posix
        << QStringLiteral("Artist - Title") << none;

    QTest::newRow("folders from fields") << QStringLiteral("%albumartist%/%album%/%track% - %title%") << all << posix
                                         << QStringLiteral("Album Artist/Album/03 - Title") << none;
    // The value is cleaned before it joins the path, so its slash is already a dash and the path
    // keeps one folder.
    QTest::newRow("a / in a tag makes no folder")
        << QStringLiteral("%artist%/%title%") << TagValues(full().artist(QStringLiteral("AC/DC"))) << posix
        << QStringLiteral("AC-DC/Title") << none;
    // The album is nothing but dots, so cleaning leaves it empty and it counts as missing. The
    // file is refused rather than given a path with a level left out.
    QTest::newRow("a tag of .. makes no folder")
        << QStringLiteral("%artist%/%album%/%title%")
        << TagValues(full().album(QStringLiteral("..")).title(QStringLiteral("../../x"))) << posix << QString()
        << QStringLiteral("album");
    // The slashes become dashes, giving "..-..-x", and then the leading dots are trimmed, giving
    // "-..-x". The dots left inside the name have no meaning to a file system.
    QTest::newRow("a tag climbing up stays in its folder")
        << QStringLiteral("%album%/%title%") << TagValues(full().album(QStringLiteral("../../x"))) << posix
        << QStringLiteral("-..-x/Title") << none;
    QTest::newRow("a Windows path in a tag is one folder")
        << QStringLiteral("%album%/%title%") << TagValues(full().album(QStringLiteral("..\\..\\x"))) << windows
        << QStringLiteral("_.._x/Title") << none;
    QTest::newRow("a missing field in a folder refuses the file")
        << QStringLiteral("%genre%/%title%") << TagValues(full().genre(QString())) << posix << QString()
        << QStringLiteral("genre");
}

// A refused file must give no folders and no text either: splitting the empty expected cell yields
// a list of one empty text, which matches only an empty folder list with an empty title added. A /
// left in a value fails too, since the expected path would split there and the result would not.
void TestTagPattern::expand()
{
    QFETCH(QString, pattern);
    QFETCH(TagValues, values);
    QFETCH(NamesFor, names);
    QFETCH(QString, expected);
    QFETCH(QString, missing);

    TagPatternError error;
    const std::optional<TagPattern> parsed = TagPattern::parse(pattern, error);
    // Stops the row here if the pattern is faulty, before the optional is read.
    QVERIFY(parsed);
    const TagExpansion out = parsed->expand(values, names);
    QCOMPARE(out.missing ? TagFieldName(*out.missing).toString() : QString(), missing);
    QCOMPARE(out.ok(), missing.isEmpty());
    // The folders, then the title, as a path.
    QCOMPARE(QStringList(out.folders) << out.text, expected.split(u'/'));
}

void TestTagPattern::clean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<NamesFor>("names");
    QTest::addColumn<QString>("expected");

    const NamesFor posix = NamesFor::Posix;
    const NamesFor windows = NamesFor::Windows;

    QTest::newRow("plain text stays") << QStringLiteral("Sigur Rós: Hoppípolla") << posix
                                      << QStringLiteral("Sigur Rós: Hoppípolla");
    // A whole surrogate pair must pass untouched; only halves without a partner are replaced.
    QTest::newRow("other scripts and pairs stay")
        << (QStringLiteral("東京 ") + emoji()) << windows << (QStringLiteral("東京 ") + emoji());
    QTest::newRow("/ reads as a dash") << QStringLiteral("AC/DC") << posix << QStringLiteral("AC-DC");
    QTest::newRow("/ reads as a dash on Windows too") << QStringLiteral("AC/DC") << windows << QStringLiteral("AC-DC");
    // Each of the eight characters becomes one "_", so the length stays the same.
    QTest::newRow("Windows' reserved characters")
        << QStringLiteral("a\\b:c*d?e\"f<g>h|i") << windows << QStringLiteral("a_b_c_d_e_f_g_h_i");
    QTest::newRow("kept where the names allow them")
        << QStringLiteral("a\\b:c*d?e\"f<g>h|i") << posix << QStringLiteral("a\\b:c*d?e\"f<g>h|i");
    QTest::newRow("NUL") << (QStringLiteral("a") + nul() + QStringLiteral("b")) << posix << QStringLiteral("a_b");
    // The literal is broken in two because d is a hexadecimal digit and would be read as part of
    // the \x7F escape. Two controls in a row give two underscores, not one.
    QTest::newRow("C0 controls and DEL") << QStringLiteral("a\tb\nc\x1B\x7F"
                                                           "d")
                                         << posix << QStringLiteral("a_b_c__d");
    QTest::newRow("C1 controls") << QStringLiteral("a\u0080b\u0085c\u009F") << posix << QStringLiteral("a_b_c_");
    // Space and ! follow directly on the C0 range, U+00A0 and U+00A1 on the C1 range, so a bound
    // that is one too high fails here.
    QTest::newRow("characters just past the control ranges stay")
        << QStringLiteral("a !\u00A0\u00A1") << posix << QStringLiteral("a !\u00A0\u00A1");

    // Every character ShownName marks as hidden, each between two letters.
    QString hidden = QStringLiteral("a");
    // Starting from one a and adding another after each of the 17 characters gives 18 in all.
    // Fewer or more in the result means a letter was lost, or a hidden character was replaced
    // instead of dropped.
    for (const QChar c : QStringView(u"\u061C\u200B\u200C\u200D\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2060"
                                     u"\u2066\u2067\u2068\u2069\uFEFF")) {
        hidden.append(c);
        hidden.append(u'a');
    }
    QTest::newRow("hidden and bidi characters are dropped") << hidden << posix << QString(18, u'a');
    // Hair space, hyphen, narrow no-break space, superscript zero: next to the hidden ones, but seen.
    QTest::newRow("neighbours of the hidden characters stay")
        << QStringLiteral("\u200A\u2010\u202F\u2070") << posix << QStringLiteral("\u200A\u2010\u202F\u2070");

    QTest::newRow("lone high surrogate") << QStringLiteral("a\xD800"
                                                           "b")
                                         << posix << QStringLiteral("a\uFFFDb");
    QTest::newRow("lone low surrogate at the end") << QStringLiteral("a\xDC00") << posix << QStringLiteral("a\uFFFD");
    // Low half first, then high: the two do not make a character in this order, so each is
    // replaced on its own.
    QTest::newRow("halves of a pair in the wrong order")
        << (QStringLiteral("x") + emoji().at(1) + emoji().at(0) + QStringLiteral("y")) << posix
        << QStringLiteral("x\uFFFD\uFFFDy");

    QTest::newRow("spaces at both ends") << QStringLiteral("  Song  ") << posix << QStringLiteral("Song");
    QTest::newRow("dots at both ends") << QStringLiteral("..Song...") << posix << QStringLiteral("Song");
    QTest::newRow("dots and spaces inside stay")
        << QStringLiteral("Mr. Jones . Live") << posix << QStringLiteral("Mr. Jones . Live");
    // Trimming the leading dot keeps a title from making a hidden file.
    QTest::newRow("a hidden file's dot") << QStringLiteral(".hidden") << posix << QStringLiteral("hidden");
    // The order of the two steps matters. Trimming first would find U+FEFF and U+200B at the ends,
    // stop there, and leave ".Song " once they were dropped.
    QTest::newRow("trimmed after hidden characters are dropped")
        << QStringLiteral("\uFEFF.Song \u200B") << posix << QStringLiteral("Song");
    QTest::newRow("dot dot") << QStringLiteral("..") << posix << QString();
    QTest::newRow("dots and spaces alone") << QStringLiteral(" . . ") << posix << QString();
    QTest::newRow("empty") << QString() << posix << QString();
    // A control at an end is replaced, not trimmed: "_" shows that something was there.
    QTest::newRow("control at the end") << QStringLiteral("Song\n") << posix << QStringLiteral("Song_");
}

void TestTagPattern::clean()
{
    QFETCH(QString, text);
    QFETCH(NamesFor, names);
    QFETCH(QString, expected);
    QCOMPARE(CleanTagText(text, names), expected);
}

// The limit covers the whole name, extension included. The extension is kept whole and only the
// title gives way; when nothing usable is left of the title there is no name at all.
void TestTagPattern::fitName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("limit");
    QTest::addColumn<LengthIn>("measure");
    QTest::addColumn<QString>("expected"); // empty: no name fits

    const LengthIn units = LengthIn::Utf16Units;
    const LengthIn bytes = LengthIn::Utf8Bytes;

    QTest::newRow("fits") << QStringLiteral("Song") << QStringLiteral(".mp3") << 255 << bytes
                          << QStringLiteral("Song.mp3");
    QTest::newRow("fits exactly") << QStringLiteral("abcd") << QStringLiteral(".mp3") << 8 << bytes
                                  << QStringLiteral("abcd.mp3");
    QTest::newRow("one over: the title loses one")
        << QStringLiteral("abcde") << QStringLiteral(".mp3") << 8 << units << QStringLiteral("abcd.mp3");
    QTest::newRow("no extension") << QStringLiteral("abcdef") << QString() << 3 << units << QStringLiteral("abc");
    // One byte for a, two for é and two for ".x" make five, one over the limit. Half a letter
    // cannot be kept, so the whole é goes.
    QTest::newRow("two-byte letter counts two bytes")
        << QStringLiteral("aé") << QStringLiteral(".x") << 4 << bytes << QStringLiteral("a.x");
    QTest::newRow("two-byte letter counts one unit")
        << QStringLiteral("aé") << QStringLiteral(".x") << 4 << units << QStringLiteral("aé.x");
    // The three letters take nine bytes. Eight leave room for two whole letters, six bytes, and
    // the two spare bytes stay unused.
    QTest::newRow("three-byte letters are not split")
        << QStringLiteral("日本語") << QString() << 8 << bytes << QStringLiteral("日本");
    // The extension takes four bytes, one for the dot and three for its letter, which leaves one
    // for the title.
    QTest::newRow("the extension's bytes count too")
        << QStringLiteral("abc") << QStringLiteral(".日") << 5 << bytes << QStringLiteral("a.日");
    // The extension leaves three units, which would end between the halves of the pair, so the cut
    // moves back to before it.
    QTest::newRow("a pair is not split in units")
        << (QStringLiteral("ab") + emoji()) << QStringLiteral(".x") << 5 << units << QStringLiteral("ab.x");
    QTest::newRow("a pair fits in units") << (QStringLiteral("ab") + emoji()) << QStringLiteral(".x") << 6 << units
                                          << (QStringLiteral("ab") + emoji() + QStringLiteral(".x"));
    QTest::newRow("a pair is not split in bytes")
        << (QStringLiteral("ab") + emoji()) << QStringLiteral(".x") << 7 << bytes << QStringLiteral("ab.x");
    QTest::newRow("a pair takes four bytes") << (QStringLiteral("ab") + emoji()) << QStringLiteral(".x") << 8 << bytes
                                             << (QStringLiteral("ab") + emoji() + QStringLiteral(".x"));
    // The lone half is kept as it is: replacing it is the work of CleanTagText, not of the cut.
    // One byte and three fill the limit of four, so only the b is lost.
    QTest::newRow("a lone surrogate counts three bytes") << QStringLiteral("a\xDCFF"
                                                                           "b")
                                                         << QString() << 4 << bytes << QStringLiteral("a\xDCFF");
    // The extension leaves nine units, "Song ... " with its last space, and the spaces and dots at
    // that end are then trimmed away.
    QTest::newRow("a cut leaves no space or dot at the end")
        << QStringLiteral("Song ... Part two") << QStringLiteral(".mp3") << 13 << units << QStringLiteral("Song.mp3");
    // Nothing is cut here, so nothing is trimmed: the ending is tidied only where the cut made it.
    QTest::newRow("a title that fits keeps its own ending")
        << QStringLiteral("Song ") << QStringLiteral(".mp3") << 13 << units << QStringLiteral("Song .mp3");
    QTest::newRow("no room beside the extension")
        << QStringLiteral("Song") << QStringLiteral(".mp3") << 4 << units << QString();
    QTest::newRow("the extension alone is too long")
        << QStringLiteral("Song") << QStringLiteral(".flac") << 4 << bytes << QString();
    // Three bytes are free and the first character needs four. The cut keeps a beginning of the
    // title, so it does not skip ahead to the a that would fit.
    QTest::newRow("no character fits in the room left")
        << (emoji() + QStringLiteral("a")) << QStringLiteral(".x") << 5 << bytes << QString();
    // The three units left are ". .", which trims to nothing. A name made of the extension alone
    // is not an answer.
    QTest::newRow("cut down to dots and spaces")
        << QStringLiteral(". .Song") << QStringLiteral(".x") << 5 << units << QString();
    QTest::newRow("empty title") << QString() << QStringLiteral(".mp3") << 255 << units << QString();
}

void TestTagPattern::fitName()
{
    QFETCH(QString, title);
    QFETCH(QString, extension);
    QFETCH(int, limit);
    QFETCH(LengthIn, measure);
    QFETCH(QString, expected);

    const std::optional<QString> name = FitName(title, extension, limit, measure);
    // An empty expected text stands for no name. A bare ".mp3" would not equal it, so such a
    // result fails as it should.
    QCOMPARE(name.value_or(QString()), expected);
}

void TestTagPattern::hostileTags_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<NamesFor>("names");
    QTest::addColumn<QString>("expected"); // what %title% makes; empty: the title counts as missing

    const NamesFor posix = NamesFor::Posix;
    const NamesFor windows = NamesFor::Windows;

    // Ten kilobytes of UTF-8 in letters of one to four bytes, so a cut can fall inside any of them.
    QString huge;
    // Each round adds 16 bytes in 11 UTF-16 units, so the loop stops after 640 rounds at 10240
    // bytes. The text ends in a space, which cleaning removes; hence the trimmed text in the row
    // below.
    while (huge.toUtf8().size() < 10 * 1024)
        huge += QStringLiteral("Ωmega 日 ") + emoji() + u' ';
    QTest::newRow("10 KB title") << huge << posix << huge.trimmed();
    QTest::newRow("NUL inside") << (QStringLiteral("Ti") + nul() + QStringLiteral("tle")) << posix
                                << QStringLiteral("Ti_tle");
    // The override makes what follows display from right to left, so the raw title would look like
    // "Songexe.mp3". With it dropped, the name reads as it is stored.
    QTest::newRow("right-to-left override inside")
        << QStringLiteral("Song\u202E3pm.exe") << posix << QStringLiteral("Song3pm.exe");
    QTest::newRow("a path up and out") << QStringLiteral("../../x") << posix << QStringLiteral("-..-x");
    // The colon and the two kinds of backslash positions each become "_", giving ".._.._C__x", and
    // the leading dots are then trimmed.
    QTest::newRow("a Windows path") << QStringLiteral("..\\..\\C:\\x") << windows << QStringLiteral("_.._C__x");
    QTest::newRow("only dots") << QStringLiteral("...") << posix << QString();
    QTest::newRow("dot dot") << QStringLiteral("..") << windows << QString();
    QTest::newRow("only spaces") << QStringLiteral("     ") << posix << QString();
    // Dropping the characters leaves an empty text, so the title counts as missing just as an
    // absent one does.
    QTest::newRow("only hidden characters") << QStringLiteral("\u200B\u202E\uFEFF") << posix << QString();
    QTest::newRow("unpaired surrogates") << (emoji().at(1) + QStringLiteral("ab") + emoji().at(0)) << posix
                                         << QStringLiteral("\uFFFDab\uFFFD");
    // Latin-1 bytes read as UTF-8, as the reader gives them: each byte that is not UTF-8 comes as
    // U+FFFD, and goes into the name as that.
    QTest::newRow("Latin-1 read as UTF-8")
        << QString::fromUtf8(QByteArray("Bj\xF6rk \xE9t\xE9")) << posix << QStringLiteral("Bj\uFFFDrk \uFFFDt\uFFFD");
    // Carriage return and line feed are replaced one by one, hence the double underscore. Without
    // its escape character, "[31m" is plain text and stays.
    QTest::newRow("terminal controls") << QStringLiteral("Line 1\r\nLine 2\x1B[31m") << posix
                                       << QStringLiteral("Line 1__Line 2_[31m");
    // Cleaning leaves a device name alone: it is a fine title on Linux, and where Windows names
    // apply the rename plan's device-name check (WindowsNames::isDeviceName) refuses the file.
    QTest::newRow("device name") << QStringLiteral("CON") << windows << QStringLiteral("CON");
}

// Takes a title the whole way: expanded by a pattern that is only %title%, compared, searched for
// faults, then cut to a name under both measures. A title with nothing usable in it must be
// reported as missing and goes no further.
void TestTagPattern::hostileTags()
{
    QFETCH(QString, title);
    QFETCH(NamesFor, names);
    QFETCH(QString, expected);

    TagPatternError error;
    const std::optional<TagPattern> pattern = TagPattern::parse(u"%title%", error);
    QVERIFY(pattern);
    const TagExpansion out = pattern->expand(full().title(title), names);
    QCOMPARE(out.text, expected);
    if (expected.isEmpty()) {
        QVERIFY(out.missing);
        QCOMPARE(*out.missing, TagField::Title);
        return;
    }
    // Checked before the cut, so that a fault found in the cut name below can only come from the
    // cutting.
    QCOMPARE(faultIn(out.text), QString());

    // However long the tag, the name fits the system's limit by either count, with its extension,
    // and the cut neither splits a character nor leaves a space or dot at the end.
    for (const LengthIn measure : {LengthIn::Utf8Bytes, LengthIn::Utf16Units}) {
        // For the 10 KB title 251 places are left beside the extension. In bytes that is 15 rounds
        // of 16 and 11 more, ending on a space, which is trimmed: 250 are kept. In units it is 22
        // rounds of 11 and 9 more, ending inside the musical note; stepping back before it and
        // trimming the space keeps 249.
        const std::optional<QString> name = FitName(out.text, u".mp3", 255, measure);
        QVERIFY(name);
        QVERIFY2(lengthIn(*name, measure) <= 255, qPrintable(QString::number(lengthIn(*name, measure))));
        QVERIFY(name->endsWith(QLatin1StringView(".mp3")));
        const QString kept = name->chopped(4);
        // The cut may only shorten the title, so what is left has to be its beginning, unchanged.
        QVERIFY(out.text.startsWith(kept));
        QCOMPARE(faultIn(kept), QString());
        // Applies only when something was cut off, since a title that fits keeps the ending it
        // has.
        if (kept.size() < out.text.size())
            QVERIFY(!kept.endsWith(u' ') && !kept.endsWith(u'.'));
    }
}

// Makes a main() with no application object, which these tests can do without as they work on
// texts alone. The .moc file is included after it because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_APPLESS_MAIN(TestTagPattern)
#include "tst_tagpattern.moc"
