// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/RuleSettings.h"

#include <QStringList>

#include <optional>

class QSettings;

// Rule sets kept by name from one run to the next, in section "RuleSets" of the settings store
// given: the window and the command-line tool share them. Each set is kept in the rules' stored
// form (RuleSettings::toJson) under a key made from its name's UTF-8 in hexadecimal, so any name
// can be kept, letter case and slashes included, in an INI file and in the Windows registry alike.
class StoredRuleSets final
{
public:
    explicit StoredRuleSets(QSettings &settings);

    // The names of the kept sets, sorted.
    QStringList names() const;
    // The set called `name`, read whole; nothing, with the reason, for a name no set has or a set
    // that cannot be read (it is never applied in part).
    std::optional<RuleSettings> read(const QString &name, QString &error) const;
    // Keeps `rules` as `name`, replacing a set of that name. False, with the reason, for an empty
    // name or a store that cannot be written.
    bool write(const QString &name, const RuleSettings &rules, QString &error);
    // Forgets the set; false when there was none.
    bool remove(const QString &name);

private:
    QSettings &m_settings;
};
