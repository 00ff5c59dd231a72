// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"
#include "rules/TagPattern.h"

#include <QByteArrayView>
#include <QStringView>

#include <optional>

// A file's tags as a rule gets them: the values, or why there are none.
struct TagRead
{
    std::optional<TagValues> values;
    RuleRefusal refusal; // set when there are no values
};

// Where the rules get a file's tags: read when a rule first asks for them, so a list whose rules
// need no tags never opens a file. Safe to ask from two threads at once.
class TagSource
{
public:
    virtual ~TagSource() = default;
    // The tags of `fileName` in `folder`; the old name (TagValues::name) is left for the caller.
    virtual TagRead tagsOf(QStringView folder, QByteArrayView fileName) const = 0;
};
