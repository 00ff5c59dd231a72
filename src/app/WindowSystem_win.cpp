// SPDX-License-Identifier: GPL-3.0-or-later
// The window program on Windows: a program of the windows subsystem, started without a console.
#include "app/WindowSystem.h"

#include <QCoreApplication>

#include <cstdio>

#include <windows.h>

namespace WindowSystem {

void useStartingConsole()
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        std::freopen("CONOUT$", "w", stdout);
}

QStringList arguments(const QStringList &)
{
    return QCoreApplication::arguments();
}

} // namespace WindowSystem
