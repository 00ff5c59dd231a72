// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// Reads the names of the plain, visible files of one folder, exactly as the file system gives
// them. Folders, hidden files, sockets, pipes and devices are left out; a symbolic link to a
// plain file counts as a file. Returns false with a reason readable by a person when the folder
// cannot be read.
bool ReadPlainFileNames(const QString &folder, QList<QByteArray> &names, QString &error);
