// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/SplitAlbums.h"

#include <QHash>
#include <QSet>

// Gathers the distinct folders each non-empty key turns up in and returns the keys found in two or
// more, with keys and folders both in the order first met.
QList<SplitAlbum> SplitAlbums(const QList<std::pair<QString, qint32>> &files)
{
    struct Album
    {
        QString key;
        QList<qint32> folders;
    };
    QList<Album> albums;
    QHash<QString, qsizetype> byKey;
    QSet<quint64> seen; // an album's index and a folder, once each
    for (const auto &[key, folder] : files) {
        if (key.isEmpty())
            continue;
        qsizetype index = byKey.value(key, -1);
        if (index < 0) {
            index = albums.size();
            byKey.insert(key, index);
            albums.append({key, {}});
        }
        // Index in the high half, folder in the low: album 2 in folder 5 gives 0x200000005. The
        // quint32 cast keeps a negative folder's sign bits out of the index.
        const quint64 pair = (quint64(index) << 32) | quint32(folder);
        if (seen.contains(pair))
            continue;
        seen.insert(pair);
        albums[index].folders.append(folder);
    }
    QList<SplitAlbum> split;
    for (const Album &album : std::as_const(albums)) {
        if (album.folders.size() < 2)
            continue;
        // The key is cut at its first separator; a later one stays in the second part.
        const qsizetype cut = album.key.indexOf(AlbumKeySeparator);
        split.append({album.key.left(cut), album.key.mid(cut + 1), album.folders});
    }
    return split;
}
