#pragma once

#include <QString>
#include <QStringList>

// The folder given on the command line: every argument after the program's name, joined with
// single spaces, with every double quote removed. Empty when nothing is left.
QString CommandLineFolder(const QStringList &arguments);
