// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// File names as bytes on disk and as text in the program.
//
// Bytes that are not part of valid UTF-8 are carried as lone surrogates U+DC80..U+DCFF (one per
// byte), so decode() then encode() gives back the exact bytes, and the name rules can still work
// on the rest of the name as text.
namespace FileName {

QString decode(const QByteArray &bytes);
QByteArray encode(const QString &name);

// True when `name` is the text of exactly `bytes`, that is encode(name) == bytes, found without
// encoding or decoding as long as both are ASCII (a name and its new name usually part early).
bool isTextOf(const QString &name, const QByteArray &bytes);

// True when `bytes` is valid UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(const QByteArray &bytes);
// True when `name` carries undecodable bytes, that is, encode(name) is not valid UTF-8.
bool hasRawBytes(const QString &name);

// A readable form for the screen and for text output: each undecodable byte shows as U+FFFD.
QString display(const QString &name);

} // namespace FileName
