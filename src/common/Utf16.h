// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Walking UTF-16 text one code point at a time: the pieces the rules, the file names and the
// wildcard matching share.

#include <QChar>
#include <QStringView>

namespace Utf16 {

// True when the units at i and i + 1 of `s` (n units long) are a surrogate pair, one code point.
inline bool isPairAt(const char16_t *s, qsizetype n, qsizetype i)
{
    return QChar::isHighSurrogate(s[i]) && i + 1 < n && QChar::isLowSurrogate(s[i + 1]);
}
inline bool isPairAt(QStringView s, qsizetype i)
{
    return isPairAt(s.utf16(), s.size(), i);
}

// The upper case of one code point, where it takes as many UTF-16 units as the code point itself;
// otherwise the code point unchanged (no such mapping exists today, but a name never changes
// length by it). ASCII skips the Unicode tables.
inline char32_t upperKeepingLength(char32_t code)
{
    if (code < 0x80)
        return code >= U'a' && code <= U'z' ? code - (U'a' - U'A') : code;
    const char32_t upper = QChar::toUpper(code);
    return QChar::requiresSurrogates(upper) == QChar::requiresSurrogates(code) ? upper : code;
}

} // namespace Utf16
