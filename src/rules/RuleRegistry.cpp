// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleRegistry.h"

#include "rules/ReadCount.h"
#include "rules/TextRules.h"

namespace {

constexpr RuleParam count[] = {{ParamKind::Count, QLatin1StringView("COUNT")}};
constexpr RuleParam text[] = {{ParamKind::Text, QLatin1StringView("TEXT")}};

template <typename R> std::unique_ptr<const Rule> plain(const QStringList &)
{
    return std::make_unique<R>();
}

// One row per rule, in the order they run. A new rule is a class, a row here and its texts.
constexpr RuleDescriptor registry[] = {
    {u"remove-start", QLatin1StringView("--remove-start"),
     QLatin1StringView("remove COUNT characters at the start of the name"), count,
     [](const QStringList &v) -> std::unique_ptr<const Rule> {
         return std::make_unique<Rule1RemoveLeading>(ReadCount(v.value(0)));
     }},
    {u"remove-end", QLatin1StringView("--remove-end"),
     QLatin1StringView("remove COUNT characters at the end of the title"), count,
     [](const QStringList &v) -> std::unique_ptr<const Rule> {
         return std::make_unique<Rule2RemoveTrailing>(ReadCount(v.value(0)));
     }},
    {u"prefix", QLatin1StringView("--prefix"), QLatin1StringView("add TEXT at the start of the name"), text,
     [](const QStringList &v) -> std::unique_ptr<const Rule> { return std::make_unique<Rule3AddPrefix>(v.value(0)); }},
    {u"suffix", QLatin1StringView("--suffix"), QLatin1StringView("add TEXT at the end of the title"), text,
     [](const QStringList &v) -> std::unique_ptr<const Rule> { return std::make_unique<Rule4AddSuffix>(v.value(0)); }},
    {u"underscores",
     QLatin1StringView("--underscores"),
     QLatin1StringView("change underscores to spaces"),
     {},
     plain<Rule5UnderscoresToSpaces>},
    {u"dash-spaces",
     QLatin1StringView("--dash-spaces"),
     QLatin1StringView("put spaces around the first dash"),
     {},
     plain<Rule6SpaceAroundDash>},
    {u"capitalise",
     QLatin1StringView("--capitalise"),
     QLatin1StringView("a capital at the start of each word"),
     {},
     plain<Rule7CapitaliseWords>},
    {u"collapse-spaces",
     QLatin1StringView("--collapse-spaces"),
     QLatin1StringView("remove double spaces"),
     {},
     plain<Rule8CollapseDoubleSpaces>},
};

} // namespace

std::span<const RuleDescriptor> RuleRegistry()
{
    return registry;
}

const RuleDescriptor *FindRule(QStringView id)
{
    for (const RuleDescriptor &rule : registry) {
        if (id == rule.id)
            return &rule;
    }
    return nullptr;
}
