// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/StoredRuleSets.h"

#include <QSettings>

#include <algorithm>

namespace {

const QString group = QStringLiteral("RuleSets");
// nameOf passes over keys in the group that do not start with this.
const QString prefix = QStringLiteral("set-");

// "A/b" gives "set-412f62" and "a/b" gives "set-612f62": the keys differ by more than letter case
// and hold no slash.
QString keyOf(const QString &name)
{
    return prefix + QString::fromLatin1(name.toUtf8().toHex());
}

// The name a key was made from; empty for a key no name makes.
QString nameOf(const QString &key)
{
    if (!key.startsWith(prefix))
        return {};
    const QByteArray hex = key.mid(prefix.size()).toLatin1();
    // fromHex skips characters that are not hex digits and fromUtf8 replaces bad bytes, so
    // decoding alone would accept "set-4G1" as "A". Encoding again gives "set-41", which differs,
    // and the key is passed over.
    const QByteArray utf8 = QByteArray::fromHex(hex);
    const QString name = QString::fromUtf8(utf8);
    // Only a key written here names a set: the same name must give the same key back.
    return keyOf(name) == key ? name : QString();
}

} // namespace

StoredRuleSets::StoredRuleSets(QSettings &settings) : m_settings(settings) {}

QStringList StoredRuleSets::names() const
{
    // The open group is state of the shared settings object: it must be closed before returning,
    // or the full paths used by read, write and remove would resolve inside it.
    m_settings.beginGroup(group);
    const QStringList keys = m_settings.childKeys();
    m_settings.endGroup();
    QStringList names;
    for (const QString &key : keys) {
        const QString name = nameOf(key);
        if (!name.isEmpty())
            names.append(name);
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    return names;
}

std::optional<RuleSettings> StoredRuleSets::read(const QString &name, QString &error) const
{
    // An absent key comes back as an invalid QVariant.
    const QVariant value = m_settings.value(group + u'/' + keyOf(name));
    if (!value.isValid() || name.isEmpty()) {
        error = QStringLiteral("no rule set is called \"%1\"").arg(name);
        return std::nullopt;
    }
    // The store is outside input: a value edited by hand is read as any other, and refused whole.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) {
        // An INI value with unquoted commas ends up here, since QSettings returns it as a string
        // list.
        error = QStringLiteral("the rule set \"%1\" cannot be read: it is not text").arg(name);
        return std::nullopt;
    }
    // Kept apart from `error` so that the parser's reason can be wrapped with the set's name;
    // `error` is left alone on success.
    QString why;
    std::optional<RuleSettings> rules = RuleSettings::fromJson(value.toString().toUtf8(), why);
    if (!rules)
        error = QStringLiteral("the rule set \"%1\" cannot be read: %2").arg(name, why);
    return rules;
}

bool StoredRuleSets::write(const QString &name, const RuleSettings &rules, QString &error)
{
    if (name.isEmpty()) {
        error = QStringLiteral("a rule set needs a name");
        return false;
    }
    m_settings.setValue(group + u'/' + keyOf(name), QString::fromUtf8(rules.toJson()));
    // setValue only changes the copy in memory; sync writes it out now, so that status can report
    // a failed write before this returns.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError) {
        error = QStringLiteral("the rule set \"%1\" could not be stored").arg(name);
        return false;
    }
    return true;
}

bool StoredRuleSets::remove(const QString &name)
{
    const QString key = group + u'/' + keyOf(name);
    // QSettings::remove returns nothing, so whether the set existed has to be asked first.
    if (name.isEmpty() || !m_settings.contains(key))
        return false;
    m_settings.remove(key);
    m_settings.sync();
    return true;
}
