// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/Texts.h"

#include <QStringView>

#include <span>

// What a screen reader says of a rule's field: its name and what it holds.
struct RuleFieldTexts
{
    Text name;
    Text description;
};

// The texts of one rule of the registry, by its id: the caption of its check box (also its
// accessible name), the description of what it does, and one entry per parameter, in order.
struct RuleTextKeys
{
    QStringView rule;
    Text caption;
    Text description;
    std::span<const RuleFieldTexts> fields;
};

// The texts of the rule `id`; null for a rule that has none.
const RuleTextKeys *RuleTexts(QStringView id);
