// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"
#include "rules/RuleProblem.h"

#include <QLatin1StringView>
#include <QStringList>

#include <memory>
#include <span>

// What a rule's parameter holds, so a control or an option can be made for it.
enum class ParamKind {
    Count,  // a number of characters, read with ReadCount when the rule runs
    Text,   // text used as typed
    Number, // a whole number from 0, checked before the rule runs
    Flag,   // on ("1") or off (empty): a choice that changes how the rule works
};

struct RuleParam
{
    ParamKind kind;
    QLatin1StringView name; // how the usage text names its value: COUNT, TEXT
    // An option of its own, beside the rule's; empty for a value that follows the rule's option.
    QLatin1StringView option = {};
    QLatin1StringView help = {}; // what that option does, for the usage text
    QStringView initial = {};    // the value until one is given
};

// One rule as the program knows it: made from its row, its texts looked up by its id (RuleTexts in
// the language table), its controls and its option built from the row.
struct RuleDescriptor
{
    QStringView id;           // stable: stored with saved settings; never renamed
    QLatin1StringView option; // velmora-cli's option; it takes the parameters' values in order
    QLatin1StringView help;   // what the option does, for the usage text
    std::span<const RuleParam> params;
    // The rule made from its parameters' values (as many as params, as typed).
    std::unique_ptr<const Rule> (*make)(const QStringList &values);
    // What keeps the values from making the rule; none when it can be made from them. Null for a
    // rule that takes any values.
    RuleProblem (*check)(const QStringList &values) = nullptr;
};

// Every rule, in the order they run.
std::span<const RuleDescriptor> RuleRegistry();

// The row of a rule id; null for an id no rule has.
const RuleDescriptor *FindRule(QStringView id);

// The values a rule holds until others are given: each parameter's initial value.
QStringList InitialValues(const RuleDescriptor &rule);
