// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What velmora-cli needs from the system it runs on, which POSIX and Windows give in their own
// ways (CliSystem_posix.cpp, CliSystem_win.cpp).
namespace CliSystem {

// The arguments as the system gave them, the program's name left out: names that are not valid
// UTF-8 must survive unchanged. Needs the QCoreApplication made.
QStringList arguments(int argc, char **argv);

// True when standard error is a terminal, with a person watching it.
bool stderrIsTerminal();

// Has `handler` called when the tool is asked to end: Ctrl-C, a polite kill, and where the system
// has one, a terminal closed.
void catchInterruptions(void (*handler)(int));
// The name of a signal catchInterruptions catches, for messages.
const char *signalName(int signal);

// True when `folder` is there and is a folder, checked by its exact bytes.
bool folderExists(const QString &folder);

} // namespace CliSystem
