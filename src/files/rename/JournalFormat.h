// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The layout of a journal file, shared by its writer (Journal.cpp) and its reader
// (JournalReader.cpp).
//
// The file, in order (names are exact bytes, each written as <length>:<bytes>, so any byte may be
// in a name):
//   velmora-journal <4 in one folder, 5 across a tree>
//   state <R|C|X>                 at a fixed place, so the state is read without the rest
//   kind <r|u>
//   batch <16 hex digits>
//   folder <name>
//   identity <name>               the folder's device and inode ("dev:ino"), or empty
//   entries <count>
//   <move> <row + 1> <file id> <stamp> <from> <head> <tail> <middle> <origin or "=">   one line per entry
//                                 (across a tree, <from folder> <to folder> follow <stamp>)
//   folders <count>               across a tree only: after the entries, so the header stays short
//   <path> <identity>             one line per folder, the root first (its path empty)
//   status <one character per entry>
//   claim <flag> <time> <length> <from> <length> <to>       of fixed size, see below
// <move> is the letter of the entry's MoveKind.
// <stamp> is "-" or <size>/<modification time in ns>; journals of version 2 have none.
// The new name is stored as what it shares with the old one: the first <head> and the last <tail>
// bytes of `from` around <middle>, which keeps the journal of a large batch small.
// Journals of versions 2 and 3 have neither identity nor claim line; they are still read.
// Across a tree, the claim line's names are "<folder index>/<name>".

#include "files/rename/Journal.h"

#include <QByteArrayView>

#include <optional>

namespace JournalFormat {

inline constexpr char magic[] = "velmora-journal 4\n";
inline constexpr char magicTree[] = "velmora-journal 5\n";
inline constexpr char magicV3[] = "velmora-journal 3\n";
inline constexpr char magicWithoutStamps[] = "velmora-journal 2\n";
inline constexpr qsizetype magicSize = sizeof(magic) - 1;
static_assert(sizeof(magic) == sizeof(magicWithoutStamps) && sizeof(magic) == sizeof(magicV3) &&
              sizeof(magic) == sizeof(magicTree));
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

// Reads a claim line; false when it is not one this program writes. `folders`: the number of folders
// of a journal across a tree (its names then start with a folder's index), 0 for one folder; -1 where
// that number is not known yet (any index is taken).
bool readClaimLine(QByteArrayView line, std::optional<JournalClaim> &claim, qsizetype folders = 0);

// A name of a claim across a tree: "<folder index>/<name>".
QByteArray treeClaimName(qint32 folder, QByteArrayView name);
// Splits one; false when it is not one, or its index is `folders` or more (with `folders` -1: any).
bool splitTreeClaimName(QByteArrayView text, qsizetype folders, qint32 &folder, QByteArray &name);

} // namespace JournalFormat
