// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rules.h"

#include <QString>

// One name rule with its own settings, read once: new names are made by running the rules that
// are on, in order, each on the name the one before left (see RuleList).
class Rule
{
public:
    virtual ~Rule() = default;
    // The name as this rule leaves it. Taken by value, so a caller that moves its name in lets the
    // rule edit it in place.
    virtual QString apply(QString name) const = 0;
    // How many UTF-16 units the rule may add to a name, so that a name's room is made once.
    virtual qsizetype growth() const { return 0; }
};

// The eight rules, numbered as the window shows them.

class Rule1RemoveLeading final : public Rule
{
public:
    explicit Rule1RemoveLeading(double count) : m_count(count) {}
    QString apply(QString name) const override { return Rules::rule1RemoveLeading(std::move(name), m_count); }

private:
    double m_count;
};

class Rule2RemoveTrailing final : public Rule
{
public:
    explicit Rule2RemoveTrailing(double count) : m_count(count) {}
    QString apply(QString name) const override { return Rules::rule2RemoveTrailing(std::move(name), m_count); }

private:
    double m_count;
};

class Rule3AddPrefix final : public Rule
{
public:
    explicit Rule3AddPrefix(QString text) : m_text(std::move(text)) {}
    QString apply(QString name) const override { return Rules::rule3AddPrefix(std::move(name), m_text); }
    qsizetype growth() const override { return m_text.size(); }

private:
    QString m_text;
};

class Rule4AddSuffix final : public Rule
{
public:
    explicit Rule4AddSuffix(QString text) : m_text(std::move(text)) {}
    QString apply(QString name) const override { return Rules::rule4AddSuffix(std::move(name), m_text); }
    qsizetype growth() const override { return m_text.size(); }

private:
    QString m_text;
};

class Rule5UnderscoresToSpaces final : public Rule
{
public:
    QString apply(QString name) const override { return Rules::rule5UnderscoresToSpaces(std::move(name)); }
};

class Rule6SpaceAroundDash final : public Rule
{
public:
    QString apply(QString name) const override { return Rules::rule6SpaceAroundDash(std::move(name)); }
    qsizetype growth() const override { return 2; }
};

class Rule7CapitaliseWords final : public Rule
{
public:
    QString apply(QString name) const override { return Rules::rule7CapitaliseWords(std::move(name)); }
};

class Rule8CollapseDoubleSpaces final : public Rule
{
public:
    QString apply(QString name) const override { return Rules::rule8CollapseDoubleSpaces(std::move(name)); }
};
