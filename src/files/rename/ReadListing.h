// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Listing a folder from the read the checks make anyway (FolderReadAhead), so one user action
// reads the folder once. The listing starts as soon as the names are in, while the read's other
// thread makes them searchable. Which entries a listing shows is the read's own rule
// (FolderReadAhead::plainFiles), the one the checks go by too.

#include "files/ListFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

class FolderReadAhead;

// The listing of ListNames, of the folder's plain, visible files.
ListResult ListFiles(FolderReadAhead &readAhead, const QString &filterText);
// The same listing, as the folder's entries listed (their indices in the read, in listing order),
// with no copy of any name: false, with the system's reason, when the folder could not be read.
bool ListEntries(FolderReadAhead &readAhead, const QString &filterText, QList<qint32> &listed,
                 QStringList &refusedPieces, QString &error);
