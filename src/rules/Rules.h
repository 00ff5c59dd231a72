// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The eight name rules, each a pure function of one name. Characters are counted as code points:
// a surrogate pair (an emoji, say) is one character and is never cut in two.
//
// Names are taken by value: a caller that moves its name in lets the rule edit it in place, which
// keeps a preview of a hundred thousand names from allocating at every step.
namespace Rules {

QString rule1RemoveLeading(QString name, const QString &count);
QString rule2RemoveTrailing(QString name, const QString &count);
// The same with the count already read, so a batch reads each count field once.
QString rule1RemoveLeading(QString name, double count);
QString rule2RemoveTrailing(QString name, double count);
QString rule3AddPrefix(QString name, const QString &text);
QString rule4AddSuffix(QString name, const QString &text);
QString rule5UnderscoresToSpaces(QString name);
QString rule6SpaceAroundDash(QString name);
QString rule7CapitaliseWords(QString name);
QString rule8CollapseDoubleSpaces(QString name);

// Number of characters (code points) in s, a surrogate pair counting once.
qsizetype characterCount(QStringView s);
// Index in UTF-16 units where character number `chars` (0-based) starts; s.size() past the end.
qsizetype unitIndexOfCharacter(QStringView s, qsizetype chars);

} // namespace Rules
