// SPDX-License-Identifier: GPL-3.0-or-later
// The listing from the folder's one read: ListIndices over the files the read found.
#include "files/rename/ReadListing.h"

#include "files/rename/FolderReadAhead.h"

// Lists a folder from a read already under way, as copied names or as indices into that read, once
// the wait for its names alone has succeeded.
ListResult ListFiles(FolderReadAhead &readAhead, const QString &filterText)
{
    QString error;
    if (!readAhead.waitForNames(error))
        return ListingFailed(error);
    const FolderEntries &entries = readAhead.entries();
    QList<QByteArray> names;
    for (const qint32 i : readAhead.plainFiles())
        names.append(entries.name(i).toByteArray());
    return ListNames(names, filterText);
}

bool ListEntries(FolderReadAhead &readAhead, const QString &filterText, QList<qint32> &listed,
                 QStringList &refusedPieces, QString &error)
{
    if (!readAhead.waitForNames(error))
        return false;
    const FolderEntries &entries = readAhead.entries();
    const QList<qint32> plain = readAhead.plainFiles();
    listed = ListIndices(
        plain.size(), [&](qsizetype k) { return entries.name(plain.at(k)); }, filterText, refusedPieces);
    // ListIndices gives positions in `plain`, which are swapped here for entry indices: with
    // `plain` = {2, 5, 9}, a listed 1 becomes 5.
    for (qint32 &row : listed)
        row = plain.at(row);
    return true;
}
