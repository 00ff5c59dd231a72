// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/Rules.h"

#include "common/Utf16.h"
#include "rules/ReadCount.h"
#include "rules/SplitAtLastDot.h"

namespace Rules {

qsizetype characterCount(QStringView s)
{
    qsizetype count = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i, ++count) {
        if (Utf16::isPairAt(s, i))
            ++i;
    }
    return count;
}

qsizetype unitIndexOfCharacter(QStringView s, qsizetype chars)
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

QString rule1RemoveLeading(QString name, const QString &count)
{
    return rule1RemoveLeading(std::move(name), ReadCount(count));
}

QString rule2RemoveTrailing(QString name, const QString &count)
{
    return rule2RemoveTrailing(std::move(name), ReadCount(count));
}

QString rule1RemoveLeading(QString name, double count)
{
    const qint64 p = RoundHalfEven(count + 1);
    if (p <= 1)
        return name; // nothing to remove; a p below 1 keeps the whole name as well
    name.remove(0, unitIndexOfCharacter(name, p - 1));
    return name;
}

QString rule2RemoveTrailing(QString name, double count)
{
    const qsizetype end = TitleLength(name);
    const QStringView title = QStringView(name).left(end);
    const qsizetype titleLength = characterCount(title);
    const qint64 k = RoundHalfEven(static_cast<double>(titleLength) - count);
    if (k >= titleLength)
        return name;
    // k below 0 removes the whole title; the extension stays.
    const qsizetype keep = k <= 0 ? 0 : unitIndexOfCharacter(title, k);
    name.remove(keep, end - keep);
    return name;
}

QString rule3AddPrefix(QString name, const QString &text)
{
    name.prepend(text);
    return name;
}

QString rule4AddSuffix(QString name, const QString &text)
{
    name.insert(TitleLength(name), text);
    return name;
}

QString rule5UnderscoresToSpaces(QString name)
{
    if (name.contains(u'_'))
        name.replace(u'_', u' ');
    return name;
}

QString rule6SpaceAroundDash(QString name)
{
    const qsizetype dash = name.indexOf(u'-');
    if (dash >= 0)
        name.replace(dash, 1, QStringLiteral(" - "));
    return name;
}

namespace {

// Upper-cases the character starting at unit index i, by code point.
void upperCaseAt(QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    if (Utf16::isPairAt(s, i)) {
        const char32_t code = QChar::surrogateToUcs4(c, s.at(i + 1));
        const char32_t upper = Utf16::upperKeepingLength(code);
        if (upper != code) {
            s[i] = QChar(QChar::highSurrogate(upper));
            s[i + 1] = QChar(QChar::lowSurrogate(upper));
        }
        return;
    }
    if (c.isSurrogate())
        return; // a lone surrogate has no case
    // Written only when it changes, so a name that needs no capital is not copied.
    const char32_t upper = Utf16::upperKeepingLength(c.unicode());
    if (upper != c.unicode())
        s[i] = QChar(char16_t(upper));
}

} // namespace

QString rule7CapitaliseWords(QString name)
{
    if (name.isEmpty())
        return name;
    // The first character, and every character just after a space; a space at the very end has
    // nothing after it.
    upperCaseAt(name, 0);
    const qsizetype n = name.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (name.constData()[i] == u' ')
            upperCaseAt(name, i + 1);
    }
    return name;
}

QString rule8CollapseDoubleSpaces(QString name)
{
    // One pass, left to right, without overlap: a run of m spaces becomes ceil(m / 2).
    const qsizetype n = name.size();
    const auto *in = reinterpret_cast<const char16_t *>(name.constData());
    qsizetype first = -1;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (in[i] == u' ' && in[i + 1] == u' ') {
            first = i;
            break;
        }
    }
    if (first < 0)
        return name;
    auto *p = reinterpret_cast<char16_t *>(name.data());
    qsizetype o = first;
    for (qsizetype i = first; i < n; ++i) {
        p[o++] = p[i];
        if (p[i] == u' ' && i + 1 < n && p[i + 1] == u' ')
            ++i;
    }
    name.truncate(o);
    return name;
}

} // namespace Rules
