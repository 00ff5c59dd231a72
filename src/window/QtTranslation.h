// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lang/Texts.h"

#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts (the buttons of a message box, the menu of a text field) in the window's
// language, from the translations installed with Qt. English needs none.
class QtTranslation final
{
public:
    QtTranslation();
    ~QtTranslation();
    QtTranslation(const QtTranslation &) = delete;
    QtTranslation &operator=(const QtTranslation &) = delete;

    // Puts Qt's translation for `language` on the application in place of the one before.
    // Returns false when Qt has none installed for it (its texts are then English).
    bool use(Language language);

    // The language Qt's texts are given in for a window language: French has only a few texts
    // of its own and shows Dutch for the rest, so Qt speaks Dutch there too. Empty for English.
    static QString qtLanguage(Language language);

private:
    std::unique_ptr<QTranslator> m_translator;
    QString m_code;
};
