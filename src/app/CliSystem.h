// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdio>

// What velmora-cli needs from the system it runs on, which POSIX and Windows give in their own
// ways (CliSystem_posix.cpp, CliSystem_win.cpp).
namespace CliSystem {

// The arguments as the system gave them, the program's name left out: names that are not valid
// UTF-8 must survive unchanged. Needs the QCoreApplication made.
QStringList arguments(int argc, char **argv);

// True when standard error is a terminal, with a person watching it.
bool stderrIsTerminal();

// How text reaches the person behind one of the tool's streams. A Windows console is given the
// characters themselves, in UTF-16 (WriteConsoleW): bytes would be read in its code page, which
// holds only a few scripts. A file, a pipe, and on POSIX a terminal too, get UTF-8 bytes.
enum class TextWay { Characters, Utf8Bytes };
// The way for `stream`: Characters only for a Windows console (GetConsoleMode accepts its handle).
TextWay textWay(std::FILE *stream);
// Writes `utf8` to `stream` the way textWay says, and flushes it: what is written before it on the
// stream goes out first. Empty when it all went out; otherwise the system's reason.
QString writeText(std::FILE *stream, QByteArrayView utf8);

// Has `handler` called when the tool is asked to end: Ctrl-C, a polite kill, and where the system
// has one, a terminal closed.
void catchInterruptions(void (*handler)(int));
// The name of a signal catchInterruptions catches, for messages.
const char *signalName(int signal);

// True when `folder` is there and is a folder, checked by its exact bytes.
bool folderExists(const QString &folder);

} // namespace CliSystem
