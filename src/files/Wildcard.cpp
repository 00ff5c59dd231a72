// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/Wildcard.h"

#include "common/Utf16.h"

#include <cstring>

namespace Wildcard {

namespace {

// Unit length of the character at i: 2 for a surrogate pair, else 1.
qsizetype charLength(QStringView s, qsizetype i)
{
    return Utf16::isPairAt(s, i) ? 2 : 1;
}

} // namespace

namespace {

// Upper-cases one code point at a time. Lone surrogates (the bytes of a name that is not valid
// UTF-8) are left exactly as they are, so two names that differ in such a byte never compare equal.
QString upperByCodePoint(const QString &s)
{
    QString result(s);
    auto *q = reinterpret_cast<char16_t *>(result.data());
    const qsizetype n = result.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = q[i];
        if (Utf16::isPairAt(q, n, i)) {
            const char32_t upper = Utf16::upperKeepingLength(QChar::surrogateToUcs4(u, q[i + 1]));
            q[i] = QChar::highSurrogate(upper);
            q[i + 1] = QChar::lowSurrogate(upper);
            ++i;
        } else if (!QChar::isSurrogate(u)) {
            q[i] = char16_t(Utf16::upperKeepingLength(u));
        }
    }
    return result;
}

} // namespace

QString foldForMatch(const QString &s)
{
    // Names are compared in upper case, as the file systems that ignore letter case compare them;
    // that also gives the listing its order ("ab" before "a_b").
    // Most names are ASCII: those skip the Unicode tables, and the string is shared when it holds
    // no lower-case letter at all.
    const auto *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        if (p[i] >= 0x80)
            return upperByCodePoint(s);
        if (p[i] >= u'a' && p[i] <= u'z')
            break;
    }
    if (i == n)
        return s;
    QString result(s);
    auto *q = reinterpret_cast<char16_t *>(result.data());
    for (; i < n; ++i) {
        if (q[i] >= 0x80)
            return upperByCodePoint(s);
        if (q[i] >= u'a' && q[i] <= u'z')
            q[i] = char16_t(q[i] - (u'a' - u'A'));
    }
    return result;
}

void appendFolded(QStringView s, std::u16string &out)
{
    const auto *p = reinterpret_cast<const char16_t *>(s.data());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (Utf16::isPairAt(p, n, i)) {
            const char32_t upper = Utf16::upperKeepingLength(QChar::surrogateToUcs4(u, p[i + 1]));
            out.push_back(QChar::highSurrogate(upper));
            out.push_back(QChar::lowSurrogate(upper));
            ++i;
        } else {
            out.push_back(QChar::isSurrogate(u) ? u : char16_t(Utf16::upperKeepingLength(u)));
        }
    }
}

Pattern::Pattern(const QString &pattern) : m_folded(foldForMatch(pattern))
{
    const bool hasQuestion = m_folded.contains(u'?');
    const qsizetype stars = m_folded.count(u'*');
    if (m_folded.isEmpty() || m_folded == QLatin1StringView("*")) {
        m_kind = Kind::Everything;
    } else if (!hasQuestion && stars == 0) {
        m_kind = Kind::Exact;
        m_literal = m_folded;
    } else if (!hasQuestion && stars == 1 && m_folded.startsWith(u'*')) {
        m_kind = Kind::Suffix;
        m_literal = m_folded.mid(1);
    }
}

bool Pattern::matchesFolded(QStringView foldedName) const
{
    switch (m_kind) {
    case Kind::Everything:
        return true;
    case Kind::Exact:
        return foldedName == m_literal;
    case Kind::Suffix: {
        // Both sides are folded already, so code units compare as they are: a plain comparison of
        // the tail, rather than the general one, which weighs letter case (a folder's every name
        // goes through here once for each piece of the filter).
        const qsizetype n = m_literal.size();
        return foldedName.size() >= n && std::memcmp(foldedName.data() + (foldedName.size() - n), m_literal.constData(),
                                                     size_t(n) * sizeof(QChar)) == 0;
    }
    case Kind::General:
        break;
    }
    return matchFolded(m_folded, foldedName);
}

bool matchFolded(QStringView p, QStringView s)
{
    // Greedy matching with a single backtrack point on the last "*": linear for patterns with
    // one star, and never exponential.
    qsizetype pi = 0, si = 0;
    qsizetype starP = -1, starS = 0;
    const qsizetype pn = p.size(), sn = s.size();
    while (si < sn) {
        if (pi < pn && p.at(pi) == u'*') {
            starP = ++pi;
            starS = si;
            continue;
        }
        if (pi < pn && p.at(pi) == u'?') {
            si += charLength(s, si);
            ++pi;
            continue;
        }
        if (pi < pn && p.at(pi) == s.at(si)) {
            ++pi;
            ++si;
            continue;
        }
        if (starP < 0)
            return false;
        pi = starP;
        starS += charLength(s, starS);
        si = starS;
    }
    while (pi < pn && p.at(pi) == u'*')
        ++pi;
    return pi == pn;
}

bool match(const QString &pattern, const QString &name)
{
    return matchFolded(foldForMatch(pattern), foldForMatch(name));
}

} // namespace Wildcard
