// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"

#include <QLatin1StringView>
#include <QStringList>

#include <memory>
#include <span>

// What a rule's parameter holds, so a control or an option can be made for it.
enum class ParamKind {
    Count, // a number of characters, read with ReadCount when the rule runs
    Text,  // text used as typed
};

struct RuleParam
{
    ParamKind kind;
    QLatin1StringView name; // how the usage text names its value: COUNT, TEXT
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
};

// Every rule, in the order they run.
std::span<const RuleDescriptor> RuleRegistry();

// The row of a rule id; null for an id no rule has.
const RuleDescriptor *FindRule(QStringView id);
