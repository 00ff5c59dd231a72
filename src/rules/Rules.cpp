#include "rules/Rules.h"

#include "rules/ReadCount.h"
#include "rules/SplitAtLastDot.h"

namespace Rules {

qsizetype characterCount(const QString &s)
{
    qsizetype count = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i, ++count) {
        if (s.at(i).isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
            ++i;
    }
    return count;
}

qsizetype unitIndexOfCharacter(const QString &s, qsizetype chars)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (qsizetype c = 0; c < chars && i < n; ++c) {
        if (s.at(i).isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
            i += 2;
        else
            i += 1;
    }
    return i;
}

QString rule1RemoveLeading(const QString &name, const QString &count)
{
    return rule1RemoveLeading(name, ReadCount(count));
}

QString rule2RemoveTrailing(const QString &name, const QString &count)
{
    return rule2RemoveTrailing(name, ReadCount(count));
}

QString rule1RemoveLeading(const QString &name, double count)
{
    const qint64 p = RoundHalfEven(count + 1);
    if (p <= 1)
        return name; // nothing to remove; a p below 1 keeps the whole name as well
    return name.mid(unitIndexOfCharacter(name, p - 1));
}

QString rule2RemoveTrailing(const QString &name, double count)
{
    const TitleAndExtension parts = SplitAtLastDot(name);
    const qsizetype titleLength = characterCount(parts.title);
    const qint64 k = RoundHalfEven(static_cast<double>(titleLength) - count);
    if (k >= titleLength)
        return name;
    if (k <= 0)
        return parts.extension;
    return parts.title.left(unitIndexOfCharacter(parts.title, k)) + parts.extension;
}

QString rule3AddPrefix(const QString &name, const QString &text)
{
    return text + name;
}

QString rule4AddSuffix(const QString &name, const QString &text)
{
    const TitleAndExtension parts = SplitAtLastDot(name);
    return parts.title + text + parts.extension;
}

QString rule5UnderscoresToSpaces(const QString &name)
{
    if (!name.contains(u'_'))
        return name;
    QString result = name;
    result.replace(u'_', u' ');
    return result;
}

QString rule6SpaceAroundDash(const QString &name)
{
    const qsizetype dash = name.indexOf(u'-');
    if (dash < 0)
        return name;
    QString result = name;
    result.replace(dash, 1, QStringLiteral(" - "));
    return result;
}

namespace {

// Upper-cases the character starting at unit index i, by code point.
void upperCaseAt(QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        const char32_t code = QChar::surrogateToUcs4(c, s.at(i + 1));
        const char32_t upper = QChar::toUpper(code);
        if (upper != code && QChar::requiresSurrogates(upper)) {
            s[i] = QChar(QChar::highSurrogate(upper));
            s[i + 1] = QChar(QChar::lowSurrogate(upper));
        }
        return;
    }
    if (c.isSurrogate())
        return; // a lone surrogate has no case
    const char32_t upper = QChar::toUpper(char32_t(c.unicode()));
    // A mapping that leaves the Basic Multilingual Plane would change the name's length; no
    // such mapping exists today, but keep the character rather than grow the string.
    if (!QChar::requiresSurrogates(upper))
        s[i] = QChar(char16_t(upper));
}

} // namespace

QString rule7CapitaliseWords(const QString &name)
{
    if (name.isEmpty())
        return name;
    QString result = name;
    upperCaseAt(result, 0);
    qsizetype start = 0;
    for (;;) {
        const qsizetype space = result.indexOf(u' ', start);
        if (space < 0)
            break;
        if (space + 1 < result.size())
            upperCaseAt(result, space + 1);
        start = space + 1;
    }
    return result;
}

QString rule8CollapseDoubleSpaces(const QString &name)
{
    if (!name.contains(QLatin1StringView("  ")))
        return name;
    // One pass, left to right, without overlap: a run of m spaces becomes ceil(m / 2).
    QString result;
    result.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        result.append(name.at(i));
        if (name.at(i) == u' ' && i + 1 < n && name.at(i + 1) == u' ')
            ++i;
    }
    return result;
}

} // namespace Rules
