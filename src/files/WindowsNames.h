// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Names as Windows has them, and as the engine keeps them. Windows names are UTF-16 and may hold
// a surrogate without its partner (NTFS takes any 16-bit units); the engine keeps every name as
// bytes. A Windows name's bytes are its UTF-8 form, where an unpaired surrogate takes the three
// bytes UTF-8 would give any other code point of its value (the form known as WTF-8), so every
// name goes from the system to the engine and back unchanged. Pure functions, built everywhere.
namespace WindowsNames {

// The bytes the engine keeps for a Windows name.
QByteArray toBytes(QStringView name);
// The Windows name of `bytes`; false when the bytes are not the form toBytes gives (a byte that
// is not part of a sequence, an overlong form, a surrogate pair split into two sequences).
bool fromBytes(QByteArrayView bytes, QString &name);

// The path as Windows' calls take it beyond 260 characters: "\\?\C:\x" for a drive path,
// "\\?\UNC\server\share\x" for a network share. Separators become backslashes; a path already
// in that form is left as it is. The path must be whole already: longPathIn makes it so.
QString longPath(const QString &path);

// The long path of `name` in `folder`, for every call that opens a file, or a folder, by its name.
// `folder` is made whole first, as the system makes a path whole (GetFullPathNameW), so that every
// form a person may type keeps its drive or share: "\Music" and "/Music" (the current drive's),
// "Music" and ".\Music" (the current folder's), "C:Music" (drive C's current folder), "C:\Music"
// and "\\server\share\Music". Then comes `name`, as it is, after one backslash: the system does
// not read it as a path, so a name is never trimmed or taken for "..". Without a name, the
// folder's own long path; a folder already in the long form is kept as it is. Windows only
// (WindowsNames_win.cpp): it asks the system, whose current folders these are.
QString longPathIn(const QString &folder, QStringView name = {});

// True for the names Windows keeps for devices, with or without an extension: CON, PRN, AUX, NUL,
// COM1 to COM9 and LPT1 to LPT9 (also with the superscript digits ¹ ² ³), in any letter case,
// and with spaces before the dot. A file cannot be given such a name.
bool isDeviceName(QStringView name);

// True when `name` (a journal's bytes) is a name of a file within a folder on Windows: not empty,
// not "." or "..", no \ / : or control character, no device name, no dot or space at the end,
// and the form toBytes gives.
bool isPlainName(QByteArrayView name);

} // namespace WindowsNames
