// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the window program is asked to do: open its window, or only print its help or version.
enum class CommandLineRequest { OpenWindow, Help, Version };

// --help/-h or --version/-V, given as the only argument; anything else opens the window.
CommandLineRequest CommandLineRequestOf(const QStringList &arguments);

// The folder given on the command line: every argument after the program's name (and after a
// first "--", which ends the options), joined with single spaces, with every double quote removed.
// A file given there stands for the folder that holds it. Empty when nothing is left.
QString CommandLineFolder(const QStringList &arguments);

// The text --help prints.
QString CommandLineUsage();
