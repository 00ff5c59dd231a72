// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The layout of a journal file, shared by its writer (Journal.cpp) and its reader
// (JournalReader.cpp).
//
// The file, in order (names are exact bytes, each written as <length>:<bytes>, so any byte may be
// in a name):
//   velmora-journal 4
//   state <R|C|X>                 at a fixed place, so the state is read without the rest
//   kind <r|u>
//   batch <16 hex digits>
//   folder <name>
//   identity <name>               the folder's device and inode ("dev:ino"), or empty
//   entries <count>
//   <move> <row + 1> <file id> <stamp> <from> <head> <tail> <middle> <origin or "=">   one line per entry
//   status <one character per entry>
//   claim <flag> <time> <length> <from> <length> <to>       of fixed size, see below
// <move> is the letter of the entry's MoveKind.
// <stamp> is "-" or <size>/<modification time in ns>; journals of version 2 have none.
// The new name is stored as what it shares with the old one: the first <head> and the last <tail>
// bytes of `from` around <middle>, which keeps the journal of a large batch small.
// Journals of versions 2 and 3 have neither identity nor claim line; they are still read.

#include "files/rename/Journal.h"

#include <QByteArrayView>

#include <optional>

namespace JournalFormat {

inline constexpr char magic[] = "velmora-journal 4\n";
inline constexpr char magicV3[] = "velmora-journal 3\n";
inline constexpr char magicWithoutStamps[] = "velmora-journal 2\n";
inline constexpr qsizetype magicSize = sizeof(magic) - 1;
static_assert(sizeof(magic) == sizeof(magicWithoutStamps) && sizeof(magic) == sizeof(magicV3));
inline constexpr qsizetype stateAt = magicSize + 6; // "state X"

// The claim line: "claim " <'c' or '-'> ' ' <20 digits> ' ' <4 digits> ' ' <1024 bytes> ' ' <4 digits>
// ' ' <1024 bytes> '\n'. Its fields are written in place through the memory map, the flag last.
inline constexpr qsizetype claimNameRoom = 1024;
inline constexpr qsizetype claimFlagAt = 6;
inline constexpr qsizetype claimTimeAt = 8;
inline constexpr qsizetype claimFromLengthAt = 29;
inline constexpr qsizetype claimFromAt = 34;
inline constexpr qsizetype claimToLengthAt = claimFromAt + claimNameRoom + 1;
inline constexpr qsizetype claimToAt = claimToLengthAt + 5;
inline constexpr qsizetype claimLineSize = claimToAt + claimNameRoom + 1;

// Reads a claim line; false when it is not one this program writes.
bool readClaimLine(QByteArrayView line, std::optional<JournalClaim> &claim);

} // namespace JournalFormat
