// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/StoredLanguage.h"

#include <QFileInfo>
#include <QSettings>

namespace {
// Keeps one language code in a QSettings store under "Options/Lang", where the slash separates the
// section from the key. read() and write() build the same path from these two names, so a change
// here moves both, and a code stored under the old path would no longer be found. The code is
// passed through as plain text; whether it names a known language is not checked here.
const QString groupName = QStringLiteral("Options");
const QString keyName = QStringLiteral("Lang");
} // namespace

// Only a reference is kept, so the settings object must outlive this one.
StoredLanguage::StoredLanguage(QSettings &settings) : m_settings(settings) {}

QString StoredLanguage::read() const
{
    const QString key = groupName + QLatin1Char('/') + keyName;
    // For a missing key value() returns an invalid QVariant, whose toString() is an empty text.
    return m_settings.value(key).toString();
}

void StoredLanguage::write(const QString &code)
{
    m_settings.setValue(groupName + QLatin1Char('/') + keyName, code);
    // QSettings would otherwise write at a later moment of its own choosing; sync() writes now and
    // also takes in changes other programs made to the store.
    m_settings.sync();
}

QString StoredLanguage::applicationName(const QString &programPath)
{
    // completeBaseName() drops the folder and only what follows the last dot: "/opt/velmora.exe"
    // gives "velmora" and "velmora-a.b.exe" gives "velmora-a.b". A path ending in "/" has no file
    // name and gives an empty text, which leads to the fixed name below.
    const QString name = QFileInfo(programPath).completeBaseName();
    return name.isEmpty() ? QStringLiteral("velmora") : name;
}
