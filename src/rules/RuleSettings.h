// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One rule as it stands when a preview starts: switched on or not, and its parameters' values
// exactly as typed (counts are read with ReadCount when the rule runs).
struct RuleSetting
{
    QString id;
    bool on = false;
    QStringList values; // one per parameter of the rule, in the registry's order

    friend bool operator==(const RuleSetting &, const RuleSetting &) = default;
};

// The rules as data: an ordered list of (rule id, on, values), in the order the rules run, that can
// be stored and read back. A rule that has no entry is off.
class RuleSettings
{
public:
    // Switches the rule `id` on or off, with its values (missing ones at the end take their
    // initial values, extra ones are dropped). Returns false, changing nothing, for an id no rule
    // has.
    bool set(QStringView id, bool on, QStringList values = {});
    // Sets one value of a rule, keeping whether it is on; false for an id or index no rule has.
    bool setValue(QStringView id, qsizetype index, const QString &value);

    const QList<RuleSetting> &entries() const { return m_entries; }
    const RuleSetting *find(QStringView id) const;
    bool isOn(QStringView id) const;
    bool anyOn() const;

    // The stored form: a JSON array of {"rule", "on", "values"}.
    QByteArray toJson() const;
    // Reads the stored form back. Whatever was stored is checked first: a rule no longer known, a
    // value that is not text, too many values or a rule given twice refuses the whole of it, with
    // the reason in `error`; nothing is ever half taken.
    static std::optional<RuleSettings> fromJson(const QByteArray &json, QString &error);

    friend bool operator==(const RuleSettings &, const RuleSettings &) = default;

private:
    RuleSetting &entry(qsizetype registryIndex, QStringView id);

    QList<RuleSetting> m_entries;
};
