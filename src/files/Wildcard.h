#pragma once

#include <QString>

// Wildcard matching of a file name against one filter piece: "*" is any run of characters, "?"
// exactly one character (a surrogate pair counts once), every other character stands for itself.
// Letter case is ignored. Both arguments must already be case-folded with foldForMatch.
namespace Wildcard {

QString foldForMatch(const QString &s);
bool matchFolded(const QString &foldedPattern, const QString &foldedName);
bool match(const QString &pattern, const QString &name);

} // namespace Wildcard
