// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleRegistry.h"

#include "rules/FindReplace.h"
#include "rules/NameFromTags.h"
#include "rules/Numbering.h"
#include "rules/ReadCount.h"
#include "rules/TextRules.h"

namespace {

// Holds the fixed table of rename rules and finds a rule's row by its id. Each row ties an id and
// a command-line option to a parameter list, a maker and, for some rules, a check. Row order is
// run order: RuleList walks the span front to back, and RuleSettings sorts its entries by row
// index. Makers and checks read values by position, so a parameter array and the indexes used in
// its row must change together.
constexpr RuleParam count[] = {{ParamKind::Count, QLatin1StringView("COUNT")}};
constexpr RuleParam text[] = {{ParamKind::Text, QLatin1StringView("TEXT")}};
// The last member is the initial value, which InitialValues() hands to a rule set without values;
// an empty pattern would fail NameFromTags::check().
constexpr RuleParam pattern[] = {{ParamKind::Text, QLatin1StringView("PATTERN"), {}, {}, u"%artist% - %title%"}};
// replaceOptions() reads these as 0 to 3, and saved settings store values by position too, so a
// parameter put in the middle would shift the values already saved.
constexpr RuleParam replace[] = {
    {ParamKind::Text, QLatin1StringView("FROM")},
    {ParamKind::Text, QLatin1StringView("TO")},
    {ParamKind::Flag, QLatin1StringView(), QLatin1StringView("--regex"),
     QLatin1StringView("with --replace: FROM is a regular expression, and TO may name its groups as \\1 to \\9")},
    {ParamKind::Flag, QLatin1StringView(), QLatin1StringView("--ignore-case"),
     QLatin1StringView("with --replace: find FROM whatever its letter case")},
};
// START stays first because Numbering::check() reports its problems against parameter 0. With both
// initial values, 12 files get "01 - " to "12 - ".
constexpr RuleParam number[] = {
    {ParamKind::Number, QLatin1StringView("START"), {}, {}, u"1"},
    {ParamKind::Text, QLatin1StringView("TEXT"), QLatin1StringView("--number-sep"),
     QLatin1StringView("with --number: the text between the number and the name (default \" - \")"), u" - "},
};

// Shared by the row's maker and its check, so both judge the same reading of the values.
FindReplace::Options replaceOptions(const QStringList &v)
{
    // value() gives an empty string past the end, so a short list leaves the flags off. Any text
    // that is not empty turns a flag on, even "0".
    return {v.value(0), v.value(1), !v.value(2).isEmpty(), !v.value(3).isEmpty()};
}

// Maker for rules without parameters: it has the signature RuleDescriptor::make wants and ignores
// the values. R must be default-constructible.
template <typename R> std::unique_ptr<const Rule> plain(const QStringList &)
{
    return std::make_unique<R>();
}

// One row per rule, in the order they run. A new rule is a class, a row here and its texts.
constexpr RuleDescriptor registry[] = {
    {u"tags", QLatin1StringView("--tags"),
     QLatin1StringView("name each file from its tags by PATTERN, such as \"%artist% - %title%\" (fields: "
                       "%artist% %album% %title% %genre% %albumartist% %track% %disc% %year% %name%; "
                       "%% is a %); a file lacking a field the pattern uses keeps its name"),
     pattern,
     [](const QStringList &v) -> std::unique_ptr<const Rule> { return std::make_unique<NameFromTags>(v.value(0)); },
     [](const QStringList &v) { return NameFromTags::check(v.value(0)); }},
    {u"replace", QLatin1StringView("--replace"), QLatin1StringView("replace every FROM in the title with TO"), replace,
     [](const QStringList &v) -> std::unique_ptr<const Rule> {
         return std::make_unique<FindReplace>(replaceOptions(v));
     },
     [](const QStringList &v) { return FindReplace::check(replaceOptions(v)); }},
    {u"remove-start", QLatin1StringView("--remove-start"),
     QLatin1StringView("remove COUNT characters at the start of the name"), count,
     [](const QStringList &v) -> std::unique_ptr<const Rule> {
         // The count is read once, when the rule is made. ReadCount() takes any text ("abc" is 0,
         // "1e1" is 10), so the row needs no check.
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
    {u"number", QLatin1StringView("--number"),
     QLatin1StringView("number the files in list order, from START, at the start of the name"), number,
     [](const QStringList &v) -> std::unique_ptr<const Rule> {
         // Only START is checked; the separator may be any text. A START such as "-5" is refused
         // by the check at offset 0, while a rule made from it anyway counts from 1.
         return std::make_unique<Numbering>(v.value(0), v.value(1));
     },
     [](const QStringList &v) { return Numbering::check(v.value(0)); }},
};

} // namespace

std::span<const RuleDescriptor> RuleRegistry()
{
    // The array has static storage, so spans and row pointers handed out stay valid while the
    // program runs.
    return registry;
}

const RuleDescriptor *FindRule(QStringView id)
{
    // Ids are compared exactly, letter case included.
    for (const RuleDescriptor &rule : registry) {
        if (id == rule.id)
            return &rule;
    }
    return nullptr;
}

// Gives one string per parameter, so the list's length always equals params.size(); a parameter
// without an initial value gives an empty string, which for a flag means off.
QStringList InitialValues(const RuleDescriptor &rule)
{
    QStringList values;
    values.reserve(qsizetype(rule.params.size()));
    for (const RuleParam &param : rule.params)
        values.append(param.initial.toString());
    return values;
}
