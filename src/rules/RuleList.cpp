// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleList.h"

#include "rules/ReadCount.h"

namespace {

// One row per rule, in the order they run: whether the settings switch it on, and the rule made
// from them. A new rule is a class in Rule.h and a row here.
struct RuleRow
{
    bool RuleSettings::*on;
    std::unique_ptr<const Rule> (*make)(const RuleSettings &);
};

const RuleRow ruleTable[] = {
    {&RuleSettings::removeLeading,
     [](const RuleSettings &s) -> std::unique_ptr<const Rule> {
         return std::make_unique<Rule1RemoveLeading>(ReadCount(s.leadingCount));
     }},
    {&RuleSettings::removeTrailing,
     [](const RuleSettings &s) -> std::unique_ptr<const Rule> {
         return std::make_unique<Rule2RemoveTrailing>(ReadCount(s.trailingCount));
     }},
    {&RuleSettings::addPrefix,
     [](const RuleSettings &s) -> std::unique_ptr<const Rule> {
         return std::make_unique<Rule3AddPrefix>(s.prefixText);
     }},
    {&RuleSettings::addSuffix,
     [](const RuleSettings &s) -> std::unique_ptr<const Rule> {
         return std::make_unique<Rule4AddSuffix>(s.suffixText);
     }},
    {&RuleSettings::underscoresToSpaces,
     [](const RuleSettings &) -> std::unique_ptr<const Rule> { return std::make_unique<Rule5UnderscoresToSpaces>(); }},
    {&RuleSettings::spaceAroundDash,
     [](const RuleSettings &) -> std::unique_ptr<const Rule> { return std::make_unique<Rule6SpaceAroundDash>(); }},
    {&RuleSettings::capitaliseWords,
     [](const RuleSettings &) -> std::unique_ptr<const Rule> { return std::make_unique<Rule7CapitaliseWords>(); }},
    {&RuleSettings::collapseDoubleSpaces,
     [](const RuleSettings &) -> std::unique_ptr<const Rule> { return std::make_unique<Rule8CollapseDoubleSpaces>(); }},
};

} // namespace

RuleList::RuleList(const RuleSettings &settings)
{
    for (const RuleRow &row : ruleTable) {
        if (settings.*row.on) {
            m_rules.push_back(row.make(settings));
            m_growth += m_rules.back()->growth();
        }
    }
}

// Applying the rules name by name gives the same result as applying each rule to the whole list
// before the next, because every rule looks at one name only.
QString RuleList::newName(QString name) const
{
    // One buffer of the final size for the rules that lengthen a name, rather than one that grows
    // (and keeps its slack) at each of them: a preview holds every new name at once.
    if (m_growth > 0)
        name.reserve(name.size() + m_growth);
    for (const auto &rule : m_rules)
        name = rule->apply(std::move(name));
    return name;
}
