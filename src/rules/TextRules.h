// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"

// The eight rules that work on the name's text alone, numbered as the window shows them.

class Rule1RemoveLeading final : public Rule
{
public:
    explicit Rule1RemoveLeading(double count) : m_count(count) {}
    QString apply(QString name, const RuleContext &context) const override;

private:
    double m_count;
};

// Works on the title: the extension stays.
class Rule2RemoveTrailing final : public Rule
{
public:
    explicit Rule2RemoveTrailing(double count) : m_count(count) {}
    QString apply(QString name, const RuleContext &context) const override;

private:
    double m_count;
};

class Rule3AddPrefix final : public Rule
{
public:
    explicit Rule3AddPrefix(QString text) : m_text(std::move(text)) {}
    QString apply(QString name, const RuleContext &context) const override;
    qsizetype growth() const override { return m_text.size(); }

private:
    QString m_text;
};

// Adds at the end of the title, before the extension.
class Rule4AddSuffix final : public Rule
{
public:
    explicit Rule4AddSuffix(QString text) : m_text(std::move(text)) {}
    QString apply(QString name, const RuleContext &context) const override;
    qsizetype growth() const override { return m_text.size(); }

private:
    QString m_text;
};

class Rule5UnderscoresToSpaces final : public Rule
{
public:
    QString apply(QString name, const RuleContext &context) const override;
};

// The first dash only.
class Rule6SpaceAroundDash final : public Rule
{
public:
    QString apply(QString name, const RuleContext &context) const override;
    qsizetype growth() const override { return 2; }
};

// Never lowers a letter.
class Rule7CapitaliseWords final : public Rule
{
public:
    QString apply(QString name, const RuleContext &context) const override;
};

// One pass, without overlap: a run of m spaces becomes ceil(m / 2).
class Rule8CollapseDoubleSpaces final : public Rule
{
public:
    QString apply(QString name, const RuleContext &context) const override;
};
