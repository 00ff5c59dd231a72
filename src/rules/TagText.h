// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Tag text on its way into a file name. A tag is written by whoever made the file: it may hold a
// path ("../../x"), controls, characters that hide or reorder the text, or halves of broken UTF-16.
// None of that may reach a name. Pure functions: the caller says what the folder's names must suit.

// The names a folder takes. Windows names are those of Windows itself, and of FAT, exFAT and NTFS on
// any system: they hold no \ : * ? " < > | either.
enum class NamesFor { Posix, Windows };

// How a file system counts a name's length against its limit.
enum class LengthIn {
    Utf16Units, // Windows: 255 units, a character beyond the Basic Multilingual Plane taking two
    Utf8Bytes,  // Linux: 255 bytes of UTF-8, a character taking one to four
};

// A tag's text made fit to be part of a file name:
// - "/" becomes "-", so "AC/DC" reads "AC-DC" and a tag can never name another folder;
// - NUL, the other C0 controls, DEL and the C1 controls become "_";
// - for Windows names, \ : * ? " < > | become "_" too;
// - the characters that hide or reorder text (HiddenCharacters::isHidden) are dropped: they would
//   make the name read as something it is not;
// - a surrogate without its partner (a tag written as broken UTF-16) becomes U+FFFD, so the gap
//   stays visible where a word was damaged;
// - spaces and dots are trimmed at both ends: a value never hides a file behind a leading dot,
//   never becomes "." or "..", and never leaves a name ending in a dot or a space.
// Everything else is kept as it is, letter case and all. The result may be empty: a value made of
// dots and spaces alone is no value.
QString CleanTagText(QString text, NamesFor names);

// `title` + `extension` as a name of at most `limit` units of `measure`, the title cut at its end
// if it must be, never the extension. The cut falls between characters: a surrogate pair is never
// split, and so neither is a character's UTF-8 form. Spaces and dots left at the end of a cut title
// are trimmed too. In UTF-8 bytes a lone surrogate counts three, the most any form of it takes on
// disk, so the name fits however it is written. An empty optional when the extension leaves no
// room for a single character of the title, or the title is empty (once cut) to begin with.
std::optional<QString> FitName(QStringView title, QStringView extension, qsizetype limit, LengthIn measure);
