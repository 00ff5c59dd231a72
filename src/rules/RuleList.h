// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Rule.h"
#include "rules/RuleSettings.h"

#include <memory>
#include <vector>

// The rules that are on, in their fixed order, each made once from the settings as they stand (the
// counts typed in read once), for new names one at a time. Touches no file itself; a rule may read
// the file its context names.
class RuleList
{
public:
    explicit RuleList(const RuleSettings &settings);

    QString newName(QString name, const RuleContext &context) const;
    // No rule is on: every name stays as it is.
    bool isEmpty() const { return m_rules.empty(); }
    qsizetype size() const { return qsizetype(m_rules.size()); }
    // Whether a rule that is on looks inside the files.
    bool readsFiles() const;
    // Whether a rule that is on may put files in other folders.
    bool makesFolders() const;

private:
    std::vector<std::unique_ptr<const Rule>> m_rules;
    qsizetype m_growth = 0;
};
