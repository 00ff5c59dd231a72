// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Cue sheets and playlists name music files by their paths. A batch never edits them (they are the
// person's files, and a player may read them another way), but a person should know which ones name
// a file the batch renames, as those will no longer find it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

enum class PlaylistKind : quint8 { None, Cue, M3u };

// What a file is by its name: a cue sheet (.cue), a playlist (.m3u, .m3u8), or neither.
PlaylistKind PlaylistKindOf(QStringView name);

// The filter that lists the files PlaylistKindOf knows.
QString PlaylistFilter();

// A playlist is read only up to this size: it is outside input, and a real one is far smaller.
inline constexpr qsizetype PlaylistReadLimit = 1 << 20;

// The paths the playlist's text names, as written: a cue sheet's FILE lines, a playlist's lines
// that are not comments. Any bytes are taken; nothing is decoded.
QList<QByteArray> PlaylistEntries(QByteArrayView content, PlaylistKind kind);

// A path as a playlist in `folder` (a path from the tree's root, "/" between the parts) writes it,
// as the paths from the root it may mean: as UTF-8 (any bytes kept), and where it is not valid UTF-8,
// also as Latin-1, which older playlists use. Empty for a path outside the tree, or a URL. An
// absolute path counts where it is under `rootPath` (the tree's root, clean and absolute).
QStringList PlaylistTargets(const QString &folder, const QByteArray &written, const QString &rootPath);

// A playlist that names files the batch renames: the first one it names, and how many.
struct PlaylistMention
{
    QString playlist; // its path from the root
    QString named;    // the first file it names that the batch renames, by its path from the root
    qsizetype count = 0;
};

// What the playlists of a tree name, read once: then told of each file the batch renames, it says
// which playlists name one. It holds what the playlists name, not every file of the batch, so a
// library of a hundred thousand files costs no set of their paths.
class PlaylistReferences
{
public:
    // Reads each playlist (paths from `root`). One that cannot be read is passed over: it names
    // nothing the batch would need.
    PlaylistReferences(const QString &root, const QStringList &playlists);

    bool isEmpty() const { return m_byPath.isEmpty(); }
    // The file at `path` (from the root) is renamed by the batch.
    void renamed(const QString &path);
    // The playlists that name a file renamed, in the order they were given.
    QList<PlaylistMention> mentions() const;

private:
    struct Place
    {
        qint32 playlist;
        qint32 line; // where the playlist names the file, to tell its first
    };
    QHash<QString, QList<Place>> m_byPath;
    QList<PlaylistMention> m_mentions;
    QList<qint32> m_firstLine; // per playlist: the line of `named`
};
