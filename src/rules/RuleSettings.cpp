// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleSettings.h"

#include "rules/RuleRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The rule's place in the registry, or -1.
qsizetype registryIndex(QStringView id)
{
    // The index serves as the rule's rank in the running order, which entry() sorts by.
    const std::span<const RuleDescriptor> rules = RuleRegistry();
    for (size_t i = 0; i < rules.size(); ++i) {
        if (id == rules[i].id)
            return qsizetype(i);
    }
    return -1;
}

} // namespace

// Finds the rule's entry or inserts one. `index` must be a valid row and `id` that row's id, which
// both callers make sure of first. The reference holds only until the next insertion.
RuleSetting &RuleSettings::entry(qsizetype index, QStringView id)
{
    // Entries stay in the registry's order, so the stored form lists the rules as they run.
    qsizetype at = 0;
    // With replace (row 1) and number (row 10) present, prefix (row 4) passes the first, stops at
    // the second and goes in between them.
    for (; at < m_entries.size(); ++at) {
        const qsizetype other = registryIndex(m_entries.at(at).id);
        if (other == index)
            return m_entries[at];
        if (other > index)
            break;
    }
    RuleSetting made;
    made.id = id.toString();
    // Starting with a full list of values lets setValue() write to any parameter's place at once.
    made.values = InitialValues(RuleRegistry()[size_t(index)]);
    return *m_entries.insert(at, std::move(made));
}

// An unknown id returns false and changes nothing.
bool RuleSettings::set(QStringView id, bool on, QStringList values)
{
    const qsizetype index = registryIndex(id);
    if (index < 0)
        return false;
    const RuleDescriptor &rule = RuleRegistry()[size_t(index)];
    RuleSetting &setting = entry(index, rule.id);
    setting.on = on;
    // Values missing at the end take their initial ones; extra ones go.
    const QStringList initial = InitialValues(rule);
    // Taken before the resize, which would hide how many values came from the caller. For number,
    // {"5"} gives 1, so the second place is filled with " - "; a value given as empty text is
    // kept.
    const qsizetype given = std::min(values.size(), initial.size());
    values.resize(initial.size());
    for (qsizetype i = given; i < values.size(); ++i)
        values[i] = initial.at(i);
    setting.values = std::move(values);
    return true;
}

// Changes one value and leaves the on state alone; a rule without an entry gets one with its
// initial values first.
bool RuleSettings::setValue(QStringView id, qsizetype index, const QString &value)
{
    const qsizetype rule = registryIndex(id);
    // The rule's index is tested first because the last test uses it to reach the row.
    if (rule < 0 || index < 0 || index >= qsizetype(RuleRegistry()[size_t(rule)].params.size()))
        return false;
    entry(rule, RuleRegistry()[size_t(rule)].id).values[index] = value;
    return true;
}

// Null means the rule was never set, which differs from an entry that is off. The pointer is into
// the list, so a later change to the settings can invalidate it.
const RuleSetting *RuleSettings::find(QStringView id) const
{
    for (const RuleSetting &setting : m_entries) {
        if (setting.id == id)
            return &setting;
    }
    return nullptr;
}

bool RuleSettings::isOn(QStringView id) const
{
    const RuleSetting *setting = find(id);
    return setting && setting->on;
}

bool RuleSettings::anyOn() const
{
    // Rules that are off keep their entries, so a list with entries does not prove that one is on.
    for (const RuleSetting &setting : m_entries) {
        if (setting.on)
            return true;
    }
    return false;
}

QByteArray RuleSettings::toJson() const
{
    QJsonArray rules;
    // Rules that are off are written too, so their values survive saving and loading.
    for (const RuleSetting &setting : m_entries) {
        rules.append(QJsonObject{{QStringLiteral("rule"), setting.id},
                                 {QStringLiteral("on"), setting.on},
                                 {QStringLiteral("values"), QJsonArray::fromStringList(setting.values)}});
    }
    return QJsonDocument(rules).toJson(QJsonDocument::Compact);
}

// All or nothing: the first fault fills `error` and returns no settings; on success `error` is
// left untouched.
std::optional<RuleSettings> RuleSettings::fromJson(const QByteArray &json, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("not readable at byte %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return std::nullopt;
    }
    if (!document.isArray()) {
        error = QStringLiteral("not a list of rules");
        return std::nullopt;
    }
    RuleSettings settings;
    const QJsonArray rules = document.array();
    for (qsizetype i = 0; i < rules.size(); ++i) {
        // toObject() gives an empty object for any other JSON type, so the lookups are harmless
        // before the isObject() test below.
        const QJsonObject object = rules.at(i).toObject();
        const QJsonValue id = object.value(QStringLiteral("rule"));
        const QJsonValue on = object.value(QStringLiteral("on"));
        const QJsonValue values = object.value(QStringLiteral("values"));
        // "values" may be left out: it then reads as an empty array, and set() fills in the
        // initial values.
        if (!rules.at(i).isObject() || !id.isString() || !on.isBool() || !(values.isArray() || values.isUndefined())) {
            error = QStringLiteral("rule %1 is not a rule with an id, on or off, and its values").arg(i + 1);
            return std::nullopt;
        }
        const RuleDescriptor *rule = FindRule(id.toString());
        if (!rule) {
            error = QStringLiteral("no rule is called \"%1\"").arg(id.toString());
            return std::nullopt;
        }
        // set() would let the second entry overwrite the first without a word, so a repeat is
        // refused here.
        if (settings.find(rule->id)) {
            error = QStringLiteral("the rule \"%1\" is given twice").arg(rule->id);
            return std::nullopt;
        }
        QStringList texts;
        for (const QJsonValue &value : values.toArray()) {
            if (!value.isString()) {
                error = QStringLiteral("a value of the rule \"%1\" is not text").arg(rule->id);
                return std::nullopt;
            }
            texts.append(value.toString());
        }
        // Too many values are an error here because set() would drop the extras; too few are
        // accepted and filled up.
        if (texts.size() > qsizetype(rule->params.size())) {
            error = QStringLiteral("the rule \"%1\" takes %2 values, not %3")
                        .arg(rule->id)
                        .arg(rule->params.size())
                        .arg(texts.size());
            return std::nullopt;
        }
        // The id is known by now, so set() cannot refuse it. The order in the JSON does not
        // matter, since entry() puts each rule in registry order.
        settings.set(rule->id, on.toBool(), std::move(texts));
    }
    return settings;
}
