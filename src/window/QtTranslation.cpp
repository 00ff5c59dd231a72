// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Keeps at most one Qt translator installed on the application, chosen by language code. use()
// drops the one before ahead of loading the next, so a failed load leaves neither and Qt's texts
// fall back to English.
QtTranslation::QtTranslation() = default;

// The translator takes itself off the application when it goes.
QtTranslation::~QtTranslation() = default;

QString QtTranslation::qtLanguage(Language language)
{
    switch (language) {
    case Language::En:
        return {};
    case Language::Nl:
    case Language::Fr:
        break;
    }
    return QStringLiteral("nl");
}

bool QtTranslation::use(Language language)
{
    const QString code = qtLanguage(language);
    // Only a loaded translator counts as a match: after a failed load the same language is tried
    // again.
    if (m_translator && code == m_code)
        return true;
    m_translator.reset();
    m_code.clear();
    if (code.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    m_code = code;
    return true;
}
