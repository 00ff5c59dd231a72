// SPDX-License-Identifier: GPL-3.0-or-later
// A folder read once, on a thread of its own, for the listing and the checks alike.
#include "files/rename/FolderReadAhead.h"

#include "files/ListFiles.h"
#include "files/rename/BatchRename.h"

QList<qint32> FolderReadAhead::plainFiles()
{
    QList<qint32> plain;
    plain.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const FolderEntries::Kind kind = m_entries.kind(i);
        if (kind == FolderEntries::Kind::Other)
            continue;
        if (kind == FolderEntries::Kind::Unsure && !m_folder.isPlainFile(m_entries.bytes(i)))
            continue;
        plain.append(qint32(i));
    }
    return plain;
}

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
    for (qint32 &row : listed)
        row = plain.at(row);
    return true;
}

std::shared_ptr<FolderReadAhead> ReadFolderAhead(const QString &folder, bool indexAhead)
{
    return std::make_shared<FolderReadAhead>(folder, indexAhead);
}
