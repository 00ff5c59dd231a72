// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct TitleAndExtension
{
    QString title;
    QString extension; // the last "." and everything after it; empty when the name has no "."
};

// "song.part1.mp3" -> {"song.part1", ".mp3"}; ".mp3" -> {"", ".mp3"}; "abc." -> {"abc", "."};
// a name without "." is all title.
TitleAndExtension SplitAtLastDot(const QString &name);
