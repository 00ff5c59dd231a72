// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Albums whose files a plan puts in more than one folder: a sign of a tag that differs between the
// tracks (a year, a disc number, an artist spelled two ways), which the person will want to see
// before the library is moved.

#include "rules/TagPattern.h"

#include <QList>
#include <QString>

#include <utility>

struct SplitAlbum
{
    QString albumArtist;
    QString album;
    QList<qint32> folders; // in the order the files first reach them
};

// The albums among `files` (each file's album key (AlbumKey) and the folder it ends up in) whose files end up
// in more than one folder, in the order they are first met.
QList<SplitAlbum> SplitAlbums(const QList<std::pair<QString, qint32>> &files);
