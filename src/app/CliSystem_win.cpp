// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli on Windows: names are UTF-16, and Ctrl-C and a kill come as C signals.
#include "app/CliSystem.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <io.h>

namespace CliSystem {

QStringList arguments(int, char **)
{
    // The 8-bit argv is in the ANSI code page, which cannot hold every name; Qt's own list comes
    // from the wide command line.
    return QCoreApplication::arguments().mid(1);
}

bool stderrIsTerminal()
{
    return _isatty(_fileno(stderr));
}

void catchInterruptions(void (*handler)(int))
{
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

bool folderExists(const QString &folder)
{
    return QFileInfo(folder).isDir();
}

} // namespace CliSystem
