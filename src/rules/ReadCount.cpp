// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/ReadCount.h"

#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// &H and &O: a whole number in base 16 or 8, as many digits as follow.
double readRadix(const QString &s, qsizetype i, int base)
{
    double value = 0;
    for (; i < s.size(); ++i) {
        const int digit = hexValue(s.at(i));
        if (digit < 0 || digit >= base)
            break;
        value = value * base + digit;
    }
    return value;
}

} // namespace

double ReadCount(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            s.append(c);
    }

    if (s.size() >= 2 && s.at(0) == u'&') {
        const QChar kind = s.at(1).toUpper();
        if (kind == u'H')
            return readRadix(s, 2, 16);
        if (kind == u'O')
            return readRadix(s, 2, 8);
        return 0;
    }

    // Collect the longest prefix that forms a number, in the C locale's form.
    QString number;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        number.append(s.at(i++));
    bool anyDigit = false;
    while (i < s.size() && isDigit(s.at(i))) {
        number.append(s.at(i++));
        anyDigit = true;
    }
    if (i < s.size() && s.at(i) == u'.') {
        number.append(s.at(i++));
        while (i < s.size() && isDigit(s.at(i))) {
            number.append(s.at(i++));
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e == u'E' || e == u'D') {
            qsizetype j = i + 1;
            QString exponent = QStringLiteral("e");
            if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
                exponent.append(s.at(j++));
            const qsizetype firstExponentDigit = j;
            while (j < s.size() && isDigit(s.at(j)))
                exponent.append(s.at(j++));
            if (j > firstExponentDigit)
                number.append(exponent);
        }
    }
    if (number.endsWith(u'.'))
        number.chop(1);

    // QString::toDouble reads in the C locale whatever the user's locale is, gives an infinity on
    // overflow and 0 on underflow, which is what a count wants.
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (std::isnan(value))
        return 0;
    return value;
}

qint64 RoundHalfEven(double value)
{
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    if (std::isnan(value))
        return 0;
    if (value <= lowest)
        return std::numeric_limits<qint32>::min();
    if (value >= highest)
        return std::numeric_limits<qint32>::max();
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<qint64>(std::nearbyint(value));
}
