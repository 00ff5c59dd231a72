// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/Characters.h"

#include "common/Utf16.h"

namespace Characters {

// Walks UTF-16 units, stepping two over a surrogate pair and one otherwise.
qsizetype count(QStringView s)
{
    qsizetype count = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i, ++count) {
        if (Utf16::isPairAt(s, i))
            ++i;
    }
    return count;
}

// In "a", an emoji, "b", character 2 starts at unit 3. Zero or less gives 0.
qsizetype unitIndexOf(QStringView s, qsizetype chars)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (qsizetype c = 0; c < chars && i < n; ++c) {
        if (Utf16::isPairAt(s, i))
            i += 2;
        else
            i += 1;
    }
    return i;
}

} // namespace Characters
