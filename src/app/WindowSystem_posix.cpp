// SPDX-License-Identifier: GPL-3.0-or-later
// The window program on a POSIX system: its standard streams are the terminal's, its arguments
// the bytes it was given.
#include "app/WindowSystem.h"

namespace WindowSystem {

void useStartingConsole() {}

QStringList arguments(const QStringList &given)
{
    return given;
}

} // namespace WindowSystem
