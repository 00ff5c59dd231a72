// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

struct TitleAndExtension
{
    QString title;
    QString extension; // the last "." and everything after it; empty when the name has no "."
};

// "song.part1.mp3" -> {"song.part1", ".mp3"}; ".mp3" -> {"", ".mp3"}; "abc." -> {"abc", "."};
// a name without "." is all title.
TitleAndExtension SplitAtLastDot(const QString &name);

// The length of the title SplitAtLastDot gives, for rules that work on the name in place rather
// than on two new strings.
inline qsizetype TitleLength(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name.size() : dot;
}
