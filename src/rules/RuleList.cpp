// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleList.h"

#include "rules/RuleRegistry.h"

#include <algorithm>

RuleList::RuleList(const RuleSettings &settings)
{
    for (const RuleDescriptor &rule : RuleRegistry()) {
        const RuleSetting *setting = settings.find(rule.id);
        if (setting && setting->on) {
            m_rules.push_back(rule.make(setting->values));
            m_growth += m_rules.back()->growth();
        }
    }
}

bool RuleList::readsFiles() const
{
    return std::any_of(m_rules.cbegin(), m_rules.cend(), [](const auto &rule) { return rule->readsFile(); });
}

bool RuleList::makesFolders() const
{
    return std::any_of(m_rules.cbegin(), m_rules.cend(), [](const auto &rule) { return rule->makesFolders(); });
}

// Applying the rules name by name gives the same result as applying each rule to the whole list
// before the next, because every rule looks at one file only.
QString RuleList::newName(QString name, const RuleContext &context) const
{
    // One buffer of the final size for the rules that lengthen a name, rather than one that grows
    // (and keeps its slack) at each of them: a preview holds every new name at once.
    if (m_growth > 0)
        name.reserve(name.size() + m_growth);
    for (const auto &rule : m_rules) {
        name = rule->apply(std::move(name), context);
        // A rule that cannot name the file leaves it for the plan to refuse; no later rule runs.
        if (context.refusal && *context.refusal)
            break;
    }
    return name;
}
