// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileList.h"

#include <QString>
#include <QStringList>

#include <functional>

// The default filter text, written back into an empty filter.
QString DefaultFilter();

// Cuts a filter text at every ";" into pieces, used as typed; empty pieces are kept.
QStringList FilterPieces(const QString &filterText);

// True when a piece could reach outside the folder ("/", "\" or ".."): such a piece matches nothing.
bool IsUnsafePiece(const QString &piece);

struct ListResult
{
    bool ok = false;
    QString reason;            // why the folder could not be listed, as the system gave it
    FileList files;            // matches in listing order, every entry unchecked
    QStringList refusedPieces; // pieces that were ignored because they name another folder
};

// A folder's listing as the window shows it: the filter actually used (an empty one is replaced by
// the default, which the caller shows in its field) and the listing, every file in it checked.
// FolderJob makes it, from the folder's one read.
struct FolderListing
{
    QString filterText;
    ListResult listing;
};

// Lists the names of a folder's plain, visible files (`raw`, read beforehand) that match the
// pieces of `filterText`: pieces in filter order; within a piece, matches sorted by name without
// regard to case (ties by exact name). A file that matches two pieces appears twice.
ListResult ListNames(const QList<QByteArray> &raw, const QString &filterText);
// The listing itself, of `count` names given by `nameAt` (exact bytes): the index of each name
// listed, in listing order (an index twice for a name that matches two pieces). The pieces that name
// another folder are added to `refusedPieces`.
QList<qint32> ListIndices(qsizetype count, const std::function<QByteArrayView(qsizetype)> &nameAt,
                          const QString &filterText, QStringList &refusedPieces);
// The listing of a folder that cannot be read, with the system's reason (the words
// around it are the caller's, in its language).
ListResult ListingFailed(const QString &reason);
