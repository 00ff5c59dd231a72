// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"
#include "rules/RuleProblem.h"

// Puts a number at the start of the name: the file's place among the files being renamed, counted
// from `start`, then `separator`. Every number has as many digits as the largest, and at least
// two: 1 to 12 gives 01 to 12, 1 to 150 gives 001 to 150.
class Numbering final : public Rule
{
public:
    // The most digits a start may have.
    static constexpr qsizetype maxStartDigits = 9;

    // What keeps `start` from being a start: it must be a whole number from 0, in digits.
    static RuleProblem check(const QString &start);
    // A start that check() passed; from any other, the numbers start at 1.
    Numbering(const QString &start, QString separator);

    QString apply(QString name, const RuleContext &context) const override;
    qsizetype growth() const override;

private:
    qint64 m_start = 1;
    QString m_separator;
};
