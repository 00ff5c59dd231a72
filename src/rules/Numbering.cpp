// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/Numbering.h"

#include <algorithm>

namespace {

qsizetype digits(qint64 number)
{
    qsizetype count = 1;
    while (number >= 10) {
        number /= 10;
        ++count;
    }
    return count;
}

} // namespace

RuleProblem Numbering::check(const QString &start)
{
    if (start.isEmpty())
        return {RuleProblem::Kind::Empty, 0, -1, {}};
    for (qsizetype i = 0; i < start.size(); ++i) {
        // ASCII digits only: a sign, a space or another script's digits would be read differently
        // by different people.
        if (start.at(i) < u'0' || start.at(i) > u'9')
            return {RuleProblem::Kind::NotANumber, 0, i, {}};
    }
    if (start.size() > maxStartDigits)
        return {RuleProblem::Kind::TooLarge, 0, maxStartDigits, {}};
    return {};
}

Numbering::Numbering(const QString &start, QString separator) : m_separator(std::move(separator))
{
    // A start check() refuses counts from 1, so that no number can run past what it can hold.
    if (!check(start))
        m_start = start.toLongLong();
}

QString Numbering::apply(QString name, const RuleContext &context) const
{
    const qint64 last = m_start + std::max<qsizetype>(context.count, 1) - 1;
    const qsizetype width = std::max<qsizetype>(2, digits(last));
    name.prepend(QString::number(m_start + context.position).rightJustified(width, u'0') + m_separator);
    return name;
}

qsizetype Numbering::growth() const
{
    // The widest number a batch can have: the start's digits and a few more for the count.
    return maxStartDigits + 10 + m_separator.size();
}
