// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// Rules count characters as code points: a surrogate pair (an emoji, say) is one character and is
// never cut in two.
namespace Characters {

// Number of characters in s, a surrogate pair counting once.
qsizetype count(QStringView s);
// Index in UTF-16 units where character number `chars` (0-based) starts; s.size() past the end.
qsizetype unitIndexOf(QStringView s, qsizetype chars);

} // namespace Characters
