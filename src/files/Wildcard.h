// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <string>

// Wildcard matching of a file name against one filter piece: "*" is any run of characters, "?"
// exactly one character (a surrogate pair counts once), every other character stands for itself.
// Letter case is ignored: both sides are compared in upper case, one code point at a time.
// matchFolded's arguments must already have gone through foldForMatch.
namespace Wildcard {

QString foldForMatch(const QString &s);
// The same folding, appended to `out`: many names folded into one buffer, with no allocation each.
void appendFolded(QStringView s, std::u16string &out);
bool matchFolded(QStringView foldedPattern, QStringView foldedName);
bool match(const QString &pattern, const QString &name);

// A filter piece prepared once for matching many names: the common shapes ("*", "*.mp3", a plain
// name) skip the general matcher. An empty piece matches every name, as a folder search whose
// path ends in the separator lists every file.
class Pattern
{
public:
    explicit Pattern(const QString &pattern);
    bool matchesFolded(QStringView foldedName) const;

private:
    enum class Kind { Everything, Suffix, Exact, General };
    Kind m_kind = Kind::General;
    QString m_folded;  // the whole folded pattern
    QString m_literal; // the literal part for Suffix and Exact
};

} // namespace Wildcard
