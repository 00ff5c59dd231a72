// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/TextRules.h"

#include "common/Utf16.h"
#include "rules/Characters.h"
#include "rules/ReadCount.h"
#include "rules/SplitAtLastDot.h"

QString Rule1RemoveLeading::apply(QString name, const RuleContext &) const
{
    const qint64 p = RoundHalfEven(m_count + 1);
    if (p <= 1)
        return name; // nothing to remove; a p below 1 keeps the whole name as well
    name.remove(0, Characters::unitIndexOf(name, p - 1));
    return name;
}

QString Rule2RemoveTrailing::apply(QString name, const RuleContext &) const
{
    const qsizetype end = TitleLength(name);
    const QStringView title = QStringView(name).left(end);
    const qsizetype titleLength = Characters::count(title);
    const qint64 k = RoundHalfEven(static_cast<double>(titleLength) - m_count);
    if (k >= titleLength)
        return name;
    // k below 0 removes the whole title; the extension stays.
    const qsizetype keep = k <= 0 ? 0 : Characters::unitIndexOf(title, k);
    name.remove(keep, end - keep);
    return name;
}

QString Rule3AddPrefix::apply(QString name, const RuleContext &) const
{
    name.prepend(m_text);
    return name;
}

QString Rule4AddSuffix::apply(QString name, const RuleContext &) const
{
    name.insert(TitleLength(name), m_text);
    return name;
}

QString Rule5UnderscoresToSpaces::apply(QString name, const RuleContext &) const
{
    if (name.contains(u'_'))
        name.replace(u'_', u' ');
    return name;
}

QString Rule6SpaceAroundDash::apply(QString name, const RuleContext &) const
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

QString Rule7CapitaliseWords::apply(QString name, const RuleContext &) const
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

QString Rule8CollapseDoubleSpaces::apply(QString name, const RuleContext &) const
{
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
