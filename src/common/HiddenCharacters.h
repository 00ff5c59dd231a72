// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The characters that reorder the text around them or show as nothing: one list for the names the
// program shows (they are marked there) and for the tag text it puts into names (they are dropped
// there), so a character the screen would hide can never be written into a name unnoticed.
namespace HiddenCharacters {

// True for the bidirectional controls (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069)
// and the characters that take no room (U+200B..U+200D, U+2060, U+FEFF). Each is a single UTF-16
// unit.
constexpr bool isHidden(char32_t code)
{
    return code == 0x061C || (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
           code == 0x2060 || (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
}

} // namespace HiddenCharacters
