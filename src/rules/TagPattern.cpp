// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/TagPattern.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<TagField, QStringView>, 9> fieldNames{{
    {TagField::Artist, u"artist"},
    {TagField::Album, u"album"},
    {TagField::Title, u"title"},
    {TagField::Genre, u"genre"},
    {TagField::AlbumArtist, u"albumartist"},
    {TagField::Track, u"track"},
    {TagField::Disc, u"disc"},
    {TagField::Year, u"year"},
    {TagField::Name, u"name"},
}};

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

char16_t asciiLower(char16_t u)
{
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// The field `name` stands for, its letter case aside. Only ASCII letters fold: a name never
// matches through a look-alike such as the Kelvin sign folding to "k".
std::optional<TagField> fieldNamed(QStringView name)
{
    for (const auto &[field, known] : fieldNames) {
        if (name.size() != known.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < name.size() && same; ++i)
            same = asciiLower(name[i].unicode()) == known[i].unicode();
        if (same)
            return field;
    }
    return std::nullopt;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

QStringView withoutLeadingZeros(QStringView digits)
{
    while (!digits.isEmpty() && digits.front() == u'0')
        digits = digits.sliced(1);
    return digits;
}

// A track or disc number as tags store it: "3", "03" or "3/12", spaces allowed around either
// number. Gives the number's digits without leading zeros (empty when it is not a number or is 0)
// and how many digits the total has (0 when there is none, or it is no number).
QStringView numberOf(QStringView raw, qsizetype &totalWidth)
{
    totalWidth = 0;
    const QStringView text = raw.trimmed();
    const qsizetype slash = text.indexOf(u'/');
    const QStringView number = slash < 0 ? text : text.left(slash).trimmed();
    if (!allDigits(number))
        return {};
    if (slash >= 0) {
        const QStringView total = text.sliced(slash + 1).trimmed();
        if (allDigits(total))
            totalWidth = withoutLeadingZeros(total).size();
    }
    return withoutLeadingZeros(number);
}

QString track(const QString &raw)
{
    qsizetype totalWidth = 0;
    const QStringView number = numberOf(raw, totalWidth);
    if (number.isEmpty())
        return {};
    // Two digits at least, so that tracks 1 to 99 sort in order by name; as many as the total
    // has when an album has more.
    const qsizetype width = std::max<qsizetype>(2, totalWidth);
    QString out(std::max(width - number.size(), qsizetype(0)), u'0');
    out.append(number);
    return out;
}

QString disc(const QString &raw)
{
    qsizetype totalWidth = 0;
    return numberOf(raw, totalWidth).toString();
}

// The first four digits in a row: the year of "2019-05-03", of "1999" and of "03.05.2019".
QString year(const QString &date)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < date.size(); ++i) {
        run = isDigit(date[i]) ? run + 1 : 0;
        if (run == 4) {
            const QString year = date.sliced(i - 3, 4);
            return year == QLatin1StringView("0000") ? QString() : year;
        }
    }
    return {};
}

QString valueOf(TagField field, const TagValues &values, NamesFor names)
{
    switch (field) {
    case TagField::Artist:
        return CleanTagText(values.artist, names);
    case TagField::Album:
        return CleanTagText(values.album, names);
    case TagField::Title:
        return CleanTagText(values.title, names);
    case TagField::Genre:
        return CleanTagText(values.genre, names);
    case TagField::AlbumArtist: {
        QString albumArtist = CleanTagText(values.albumArtist, names);
        return albumArtist.isEmpty() ? CleanTagText(values.artist, names) : albumArtist;
    }
    case TagField::Track:
        return track(values.track);
    case TagField::Disc:
        return disc(values.disc);
    case TagField::Year:
        return year(values.date);
    case TagField::Name:
        return CleanTagText(values.name, names);
    }
    return {};
}

} // namespace

QString AlbumKey(const TagValues &values)
{
    const QString album = values.album.trimmed();
    if (album.isEmpty())
        return {};
    const QString albumArtist = values.albumArtist.trimmed();
    return (albumArtist.isEmpty() ? values.artist.trimmed() : albumArtist) + AlbumKeySeparator + album;
}

QStringView TagFieldName(TagField field)
{
    for (const auto &[known, name] : fieldNames) {
        if (known == field)
            return name;
    }
    return {};
}

namespace {

// The field whose % is at `at`, with `at` moved past its closing %; none, with the fault in
// `error`, when the % opens no field this program knows.
std::optional<TagField> fieldAt(QStringView text, qsizetype &at, TagPatternError &error)
{
    const qsizetype start = at;
    qsizetype end = start + 1;
    while (end < text.size() && isNameCharacter(text[end]))
        ++end;
    if (end == start + 1 || end == text.size() || text[end] != u'%') {
        error.kind = TagPatternError::Kind::LonePercent;
        error.position = start;
        return std::nullopt;
    }
    const QStringView name = text.sliced(start + 1, end - start - 1);
    const std::optional<TagField> field = fieldNamed(name);
    if (!field) {
        error.kind = TagPatternError::Kind::UnknownField;
        error.field = name.toString();
        error.position = start;
        return std::nullopt;
    }
    at = end + 1;
    return field;
}

bool onlyDotsAndSpaces(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'.' || c == u' '; });
}

} // namespace

std::optional<TagPattern> TagPattern::parse(QStringView text, TagPatternError &error)
{
    error = {};
    if (text.isEmpty()) {
        error.kind = TagPatternError::Kind::Empty;
        return std::nullopt;
    }
    TagPattern pattern;
    QString literal;
    // The part being read, checked when it ends (at a "/", and at the end of the pattern): where it
    // starts, its own text, and whether a field is in it.
    qsizetype partStart = 0;
    QString partText;
    bool partHasField = false;
    const auto partIsSound = [&](bool isFolder) {
        if (!partHasField && onlyDotsAndSpaces(partText))
            error.kind = TagPatternError::Kind::EmptyFolder;
        else if (isFolder && text.sliced(partStart).startsWith(u'.'))
            error.kind = TagPatternError::Kind::HiddenFolder;
        else
            return true;
        error.position = partStart;
        return false;
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == u'/') {
            if (!partIsSound(true))
                return std::nullopt;
            if (!literal.isEmpty())
                pattern.m_pieces.append(Piece{std::exchange(literal, {}), std::nullopt});
            pattern.m_pieces.append(Piece{{}, std::nullopt, true});
            ++pattern.m_folders;
            ++i;
            partStart = i;
            partText.clear();
            partHasField = false;
            continue;
        }
        if (text[i] != u'%') {
            literal.append(text[i]);
            partText.append(text[i]);
            ++i;
            continue;
        }
        if (i + 1 < n && text[i + 1] == u'%') {
            literal.append(u'%');
            partText.append(u'%');
            i += 2;
            continue;
        }
        qsizetype end = i;
        const std::optional<TagField> field = fieldAt(text, end, error);
        if (!field)
            return std::nullopt;
        if (!literal.isEmpty())
            pattern.m_pieces.append(Piece{std::exchange(literal, {}), std::nullopt});
        pattern.m_pieces.append(Piece{{}, field});
        if (!pattern.m_fields.contains(*field))
            pattern.m_fields.append(*field);
        partHasField = true;
        i = end;
    }
    // The title needs text of its own only where the pattern makes folders: "..." alone names
    // files "....mp3", as it always has.
    if (pattern.m_folders > 0 && !partIsSound(false))
        return std::nullopt;
    if (!literal.isEmpty())
        pattern.m_pieces.append(Piece{std::move(literal), std::nullopt});
    return pattern;
}

TagExpansion TagPattern::expand(const TagValues &values, NamesFor names) const
{
    TagExpansion out;
    if (m_folders > 0)
        out.folders.reserve(m_folders);
    QString text;
    for (const Piece &piece : m_pieces) {
        if (piece.endsFolder) {
            out.folders.append(std::exchange(text, {}));
            continue;
        }
        if (!piece.field) {
            text.append(piece.text);
            continue;
        }
        const QString value = valueOf(*piece.field, values, names);
        if (value.isEmpty()) {
            out.missing = piece.field;
            out.folders.clear();
            return out;
        }
        text.append(value);
    }
    out.text = std::move(text);
    return out;
}
