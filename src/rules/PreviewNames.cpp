// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/PreviewNames.h"

#include "rules/InTwoHalves.h"
#include "rules/ReadCount.h"
#include "rules/Rules.h"

namespace {

// The counts are read once for a whole list, not once a name.
double leadingCount(const RuleSettings &s)
{
    return s.removeLeading ? ReadCount(s.leadingCount) : 0;
}

double trailingCount(const RuleSettings &s)
{
    return s.removeTrailing ? ReadCount(s.trailingCount) : 0;
}

} // namespace

PreviewRules::PreviewRules(const RuleSettings &settings)
    : m_settings(settings), m_leading(leadingCount(settings)), m_trailing(trailingCount(settings))
{
}

bool PreviewRules::noneOn() const
{
    const RuleSettings &s = m_settings;
    return !(s.removeLeading || s.removeTrailing || s.addPrefix || s.addSuffix || s.underscoresToSpaces ||
             s.spaceAroundDash || s.capitaliseWords || s.collapseDoubleSpaces);
}

// Applying the rules name by name gives the same result as applying each rule to the whole list
// before the next, because every rule looks at one name only.
QString PreviewRules::newName(QString name) const
{
    const RuleSettings &s = m_settings;
    // One buffer of the final size for the rules that lengthen a name, rather than one that
    // grows (and keeps its slack) at each of them: a preview holds every new name at once.
    const qsizetype growth =
        (s.addPrefix ? s.prefixText.size() : 0) + (s.addSuffix ? s.suffixText.size() : 0) + (s.spaceAroundDash ? 2 : 0);
    if (growth > 0)
        name.reserve(name.size() + growth);
    if (s.removeLeading)
        name = Rules::rule1RemoveLeading(std::move(name), m_leading);
    if (s.removeTrailing)
        name = Rules::rule2RemoveTrailing(std::move(name), m_trailing);
    if (s.addPrefix)
        name = Rules::rule3AddPrefix(std::move(name), s.prefixText);
    if (s.addSuffix)
        name = Rules::rule4AddSuffix(std::move(name), s.suffixText);
    if (s.underscoresToSpaces)
        name = Rules::rule5UnderscoresToSpaces(std::move(name));
    if (s.spaceAroundDash)
        name = Rules::rule6SpaceAroundDash(std::move(name));
    if (s.capitaliseWords)
        name = Rules::rule7CapitaliseWords(std::move(name));
    if (s.collapseDoubleSpaces)
        name = Rules::rule8CollapseDoubleSpaces(std::move(name));
    return name;
}

PreviewList PreviewNames(const FileList &files, const RuleSettings &settings)
{
    QList<qsizetype> rows;
    rows.reserve(files.size());
    for (qsizetype row = 0; row < files.size(); ++row) {
        if (files.at(row).checked)
            rows.append(row);
    }
    // The rules are pure functions of one name each, so a long list is shared between two threads.
    const PreviewRules rules(settings);
    PreviewList result(rows.size());
    QString *out = result.data();
    InTwoHalves(rows.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            out[k] = rules.newName(files.at(rows.at(k)).name);
    });
    return result;
}
