// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QSettings;

// The language code kept from one run to the next: section "Options", key "Lang" of the settings
// store it is given. The program passes the user's store for the application "velmora"; tests
// pass a temporary file.
class StoredLanguage final
{
public:
    explicit StoredLanguage(QSettings &settings);

    // The stored code, or an empty text when nothing is stored.
    QString read() const;
    void write(const QString &code);

    // The application name the store is kept under: the program's file name without its folder
    // and extension ("velmora"), or "velmora" when that cannot be found.
    static QString applicationName(const QString &programPath);

private:
    QSettings &m_settings;
};
