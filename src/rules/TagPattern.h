// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/TagText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// A name made from a file's tags by a pattern such as "%artist% - %title%": the pattern is read
// once, then filled in for each file from its tags. Touches no file: the caller reads the tags.

// The fields a pattern may hold, each written between two %.
enum class TagField : quint8 {
    Artist,      // %artist%
    Album,       // %album%
    Title,       // %title%
    Genre,       // %genre%
    AlbumArtist, // %albumartist%: the album's artist, or the artist where the file names none
    Track,       // %track%: the number alone ("3/12" gives 3), two digits at least, or as many as
                 // the total has ("3/120" gives "003")
    Disc,        // %disc%: the number alone ("1/2" gives "1")
    Year,        // %year%: the first four digits in a row of the date ("2019-05-03" gives "2019")
    Name,        // %name%: the file's name as it was, without its extension, cleaned as a tag is
                 // (a byte of the old name that was not UTF-8 comes out as U+FFFD)
};

// The field's name as a pattern writes it, in lower case and without the %: "albumartist".
QStringView TagFieldName(TagField field);

// What was wrong with a pattern, for the message that tells the user.
struct TagPatternError
{
    enum class Kind : quint8 {
        None,
        Empty,        // the pattern is empty
        UnknownField, // %name% holds no field this program knows; `field` says which
        LonePercent,  // a % that opens no field and is not written %%
        EmptyFolder,  // a "/" with nothing but dots and spaces (or nothing) before or after it
        HiddenFolder, // a folder whose own text starts with a dot: its files would be hidden
    };
    Kind kind = Kind::None;
    QString field;          // the unknown field's name as typed, without the %
    qsizetype position = 0; // where the % at fault is, in UTF-16 units from the pattern's start
};

// A file's tags as the reader found them, as raw text: empty where the file has no such tag.
struct TagValues
{
    QString artist;
    QString album;
    QString title;
    QString genre;
    QString albumArtist;
    QString track; // as stored: "3", "03", "3/12"
    QString disc;  // as stored: "1", "1/2"
    QString date;  // as stored: "1999", "2019-05-03"
    QString name;  // the file's old name without its extension, given by the caller
};

// The key of the album a file belongs to: its album artist (or, where it names none, its artist)
// and its album, apart by AlbumKeySeparator. Empty for a file without an album tag.
inline constexpr char16_t AlbumKeySeparator = u'\x1f';
QString AlbumKey(const TagValues &values);

// A pattern filled in for one file: the new title, or the first field (in the pattern's order)
// that the file has no value for.
struct TagExpansion
{
    QString text;                    // the new title when nothing is missing; empty otherwise
    QStringList folders;             // the folders the pattern puts the file in, outermost first
    std::optional<TagField> missing; // set when the file cannot be named by this pattern

    bool ok() const { return !missing.has_value(); }
};

// A "/" in the pattern's own text puts the file in a folder ("%albumartist%/%album%/%title%"): the
// text after the last one is the title, each part before it a folder. A "/" that a tag holds never
// makes a folder (see CleanTagText). A part whose own text is empty, or dots and spaces alone, is an
// error, and so is a folder whose own text starts with a dot, as no folder listing would show it.
//
// Field names are read without regard to letter case: %Artist%, %ARTIST% and %artist% are one
// field. A field's name is made of letters, digits and "_" between two %; "%%" writes one %.
// Any other % is an error, so "100% - %title%" must be written "100%% - %title%": a pattern means
// exactly what it says or is refused before a file is touched.
class TagPattern
{
public:
    // The pattern read from `text`; an empty optional with the reason in `error` when it cannot be
    // read (the first fault, by position).
    static std::optional<TagPattern> parse(QStringView text, TagPatternError &error);

    // The new title of a file with these tags. Each field's value goes in cleaned by CleanTagText
    // for `names`; the pattern's own text goes in as typed. A field whose value is empty, or
    // becomes empty once cleaned (a title of dots alone), is missing: the file is refused rather
    // than named " - " or after a part of its tags. A track or disc number that is not a number,
    // or is 0, and a date without four digits in a row, or year 0000, are missing as well: tag
    // writers put those where there is no value.
    TagExpansion expand(const TagValues &values, NamesFor names) const;

    // The fields the pattern uses, each once, in the order they first appear: the tags a reader
    // must fetch.
    const QList<TagField> &fields() const { return m_fields; }

    // True when the pattern puts files in folders.
    bool makesFolders() const { return m_folders > 0; }

private:
    // One piece of the pattern: text as typed, a field, or the "/" that ends a folder.
    struct Piece
    {
        QString text;
        std::optional<TagField> field;
        bool endsFolder = false;
    };

    QList<Piece> m_pieces;
    QList<TagField> m_fields;
    qsizetype m_folders = 0;
};
