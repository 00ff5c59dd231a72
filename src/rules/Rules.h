#pragma once

#include <QString>

// The eight name rules, each a pure function of one name. Characters are counted as code points:
// a surrogate pair (an emoji, say) is one character and is never cut in two.
namespace Rules {

QString rule1RemoveLeading(const QString &name, const QString &count);
QString rule2RemoveTrailing(const QString &name, const QString &count);
// The same with the count already read, so a batch reads each count field once.
QString rule1RemoveLeading(const QString &name, double count);
QString rule2RemoveTrailing(const QString &name, double count);
QString rule3AddPrefix(const QString &name, const QString &text);
QString rule4AddSuffix(const QString &name, const QString &text);
QString rule5UnderscoresToSpaces(const QString &name);
QString rule6SpaceAroundDash(const QString &name);
QString rule7CapitaliseWords(const QString &name);
QString rule8CollapseDoubleSpaces(const QString &name);

// Number of characters (code points) in s, a surrogate pair counting once.
qsizetype characterCount(const QString &s);
// Index in UTF-16 units where character number `chars` (0-based) starts; s.size() past the end.
qsizetype unitIndexOfCharacter(const QString &s, qsizetype chars);

} // namespace Rules
