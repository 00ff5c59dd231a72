// SPDX-License-Identifier: GPL-3.0-or-later
// A folder read once, on a thread of its own, for the listing and the checks alike: which of its
// entries are files a listing shows.
#include "files/rename/FolderReadAhead.h"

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

std::shared_ptr<FolderReadAhead> ReadFolderAhead(const QString &folder, bool indexAhead)
{
    return std::make_shared<FolderReadAhead>(folder, indexAhead);
}
