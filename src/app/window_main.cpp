// SPDX-License-Identifier: GPL-3.0-or-later
// The window program: takes the folder from the command line, opens FrmMain; or prints its help
// or version and ends, without a window (and so without needing a display).

#include "app/WindowSystem.h"
#include "lang/StoredLanguage.h"
#include "window/CommandLine.h"
#include "window/FrmMain.h"
#include "window/QuitSignals.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The command line as given: QApplication takes out the options it knows, and a folder name
    // must not lose a word that happens to look like one. (On Windows the 8-bit arguments cannot
    // hold every name, and Qt's own list comes from the wide command line.)
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    switch (CommandLineRequestOf(arguments)) {
    case CommandLineRequest::Help:
        WindowSystem::useStartingConsole();
        std::fputs(CommandLineUsage().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Version:
        WindowSystem::useStartingConsole();
        std::printf("velmora %s\n", VELMORA_VERSION_STRING);
        return 0;
    case CommandLineRequest::OpenWindow:
        break;
    }

    QApplication app(argc, argv);
    arguments = WindowSystem::arguments(arguments);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION_STRING));
    // Ties the window to its installed .desktop file, so a desktop shows the right name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.velmora"));

    // The stored language lives under the program's own name, in the user's settings.
    const QString appName = StoredLanguage::applicationName(QCoreApplication::applicationFilePath());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, appName, appName);

    FrmMain window(settings, JournalStore::standard());
    window.Form_Load(CommandLineFolder(arguments));
    window.show();
    // Asked to end from outside, the window closes as its Close button would: a running batch is
    // finished first.
    const QuitSignals quit([&window] { window.close(); });
    return QApplication::exec();
}
