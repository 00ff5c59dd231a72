// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"
#include "rules/RuleProblem.h"
#include "rules/TagPattern.h"

#include <optional>

// Names the file from its tags by a pattern such as "%artist% - %title%": the pattern's text
// becomes the title, the extension stays as it was. A file whose tags cannot be read, or lack a
// field the pattern uses, is refused (RuleRefusal) and keeps its name.
class NameFromTags final : public Rule
{
public:
    // What keeps `pattern` from being read: empty, an unknown field, a lone %.
    static RuleProblem check(const QString &pattern);
    // From a pattern that check() passed; any other names no file.
    explicit NameFromTags(const QString &pattern);

    QString apply(QString name, const RuleContext &context) const override;
    bool readsFile() const override { return true; }
    bool makesFolders() const override { return m_pattern && m_pattern->makesFolders(); }

private:
    std::optional<TagPattern> m_pattern;
};
