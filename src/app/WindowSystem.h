// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// What the window program needs from the system it runs on, which POSIX and Windows give in their
// own ways (WindowSystem_posix.cpp, WindowSystem_win.cpp).
namespace WindowSystem {

// Sends the help and the version to where a person can read them. A program of the windows
// subsystem starts without a console: there they go to the console it was started from. Output
// sent to a pipe or a file stays there.
void useStartingConsole();

// The command line once the application is made, from `given` (argv as it came). On Windows the
// 8-bit arguments cannot hold every name, and Qt's own list, from the wide command line, is taken.
QStringList arguments(const QStringList &given);

} // namespace WindowSystem
