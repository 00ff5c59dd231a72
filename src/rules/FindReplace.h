// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"
#include "rules/RuleProblem.h"

#include <QRegularExpression>

// Replaces every occurrence of a text in the title, the extension left as it is: plain text, or a
// regular expression whose replacement may name its groups as \1 to \9; with or without regard to
// letter case.
class FindReplace final : public Rule
{
public:
    struct Options
    {
        QString find;
        QString replaceWith;
        bool expression = false;
        bool ignoreCase = false;
    };

    // What keeps the options from making the rule: an empty text to find, or an expression that
    // does not compile (with the place it fails at). Param numbers count find as 0.
    static RuleProblem check(const Options &options);
    // Options that check() passed.
    explicit FindReplace(Options options);

    QString apply(QString name, const RuleContext &context) const override;

private:
    Options m_options;
    QRegularExpression m_expression;
};
