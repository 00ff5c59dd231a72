#include "files/Wildcard.h"

namespace Wildcard {

namespace {

// Unit length of the character at i: 2 for a surrogate pair, else 1.
qsizetype charLength(const QString &s, qsizetype i)
{
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

} // namespace

QString foldForMatch(const QString &s)
{
    return s.toCaseFolded();
}

bool matchFolded(const QString &p, const QString &s)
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
