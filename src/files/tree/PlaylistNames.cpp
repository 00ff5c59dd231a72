// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/PlaylistNames.h"

#include "files/FileName.h"
#include "files/tree/ListTree.h"
#include "files/tree/TreeRoots.h"

#include <QDir>
#include <QFile>

// Finds which playlists name files that are being renamed. PlaylistEntries cuts a cue sheet or M3U
// into the file names written in it, and PlaylistTargets turns each into paths relative to the
// root. The PlaylistReferences constructor reads the playlists once and indexes their entries by
// those paths. Each later renamed() call looks a path up there and updates the counts, so
// mentions() is of use only after those calls.
PlaylistKind PlaylistKindOf(QStringView name)
{
    if (name.endsWith(u".cue", Qt::CaseInsensitive))
        return PlaylistKind::Cue;
    if (name.endsWith(u".m3u", Qt::CaseInsensitive) || name.endsWith(u".m3u8", Qt::CaseInsensitive))
        return PlaylistKind::M3u;
    return PlaylistKind::None;
}

QString PlaylistFilter()
{
    return QStringLiteral("*.cue;*.m3u;*.m3u8");
}

namespace {

// A cue sheet's FILE line: FILE "name with spaces.flac" WAVE, or FILE name.flac WAVE.
QByteArray cueFile(QByteArrayView line)
{
    line = line.trimmed();
    // The size check comes first because at(4) and sliced(5) need five bytes.
    if (line.size() < 5 || QByteArrayView(line.first(4)).compare("FILE", Qt::CaseInsensitive) != 0 ||
        (line.at(4) != ' ' && line.at(4) != '\t'))
        return {};
    line = line.sliced(5).trimmed();
    if (line.startsWith('"')) {
        const qsizetype end = line.indexOf('"', 1);
        // An empty name (end is 1) and a missing closing quote (end is -1) both give nothing, and
        // the caller drops the line.
        return end > 1 ? line.sliced(1, end - 1).toByteArray() : QByteArray();
    }
    // Unquoted, the name ends where its type begins.
    const qsizetype space = line.lastIndexOf(' ');
    return (space > 0 ? line.first(space) : line).toByteArray();
}

} // namespace

QList<QByteArray> PlaylistEntries(QByteArrayView content, PlaylistKind kind)
{
    QList<QByteArray> entries;
    // Left in, the byte order mark would hide a FILE or a # at the start of the first line.
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        // Trimming also takes the carriage return off lines that end in CRLF.
        const QByteArrayView line = content.sliced(start, end - start).trimmed();
        // Must come before the blank-line continue, or the loop would never get past that line.
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (kind == PlaylistKind::Cue) {
            if (QByteArray file = cueFile(line); !file.isEmpty())
                entries.append(std::move(file));
        } else if (kind == PlaylistKind::M3u && !line.startsWith('#')) {
            entries.append(line.toByteArray());
        }
    }
    return entries;
}

namespace {

bool isAbsolute(const QString &path)
{
    // Expects forward slashes: "C:/Music" is absolute, "C:Music" is not.
    return path.startsWith(u'/') || (path.size() > 2 && path.at(1) == u':' && path.at(2) == u'/');
}

// The path from the root that `text`, written in a playlist in `folder`, means; empty if none.
QString fromRoot(const QString &folder, QString text, const QString &rootPath)
{
    text.replace(u'\\', u'/'); // playlists made on Windows
    if (text.contains(QStringLiteral("://")))
        return {};
    QString path;
    if (isAbsolute(text)) {
        if (!PathUnder(rootPath, QDir::cleanPath(text), path))
            return {};
    } else {
        // With folder "Rock/Lists", "../a.flac" becomes "Rock/a.flac".
        path = QDir::cleanPath(folder.isEmpty() ? text : QString(folder + u'/' + text));
    }
    // After cleaning, a ".." can only be left at the front, where it means the path climbs out of
    // the root.
    if (path.isEmpty() || path == u".." || path.startsWith(QStringLiteral("../")) || isAbsolute(path))
        return {};
    return path;
}

} // namespace

QStringList PlaylistTargets(const QString &folder, const QByteArray &written, const QString &rootPath)
{
    QStringList targets;
    if (const QString path = fromRoot(folder, FileName::decode(written), rootPath); !path.isEmpty())
        targets.append(path);
    // Bytes that are not UTF-8 have a second reading, as Latin-1, so one entry can give two
    // targets.
    if (!FileName::isValidUtf8(written)) {
        if (const QString path = fromRoot(folder, QString::fromLatin1(written), rootPath); !path.isEmpty())
            targets.append(path);
    }
    return targets;
}

PlaylistReferences::PlaylistReferences(const QString &root, const QStringList &playlists)
    : m_mentions(playlists.size()), m_firstLine(playlists.size(), -1)
{
    const QString rootPath = QDir::cleanPath(QDir(root).absolutePath());
    for (qint32 p = 0; p < playlists.size(); ++p) {
        const QString &playlist = playlists.at(p);
        // Set before opening, so indices stay in step with `playlists`; one that can't be opened
        // keeps a count of 0.
        m_mentions[p].playlist = playlist;
        QFile file(TreePath(root, playlist));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.read(PlaylistReadLimit);
        const qsizetype cut = playlist.lastIndexOf(u'/');
        const QString folder = cut < 0 ? QString() : playlist.left(cut);
        const QList<QByteArray> entries = PlaylistEntries(content, PlaylistKindOf(playlist));
        // `line` counts entries, not lines of the file: blank lines and comments are left out.
        for (qint32 line = 0; line < entries.size(); ++line) {
            for (const QString &target : PlaylistTargets(folder, entries.at(line), rootPath))
                m_byPath[target].append({p, line});
        }
    }
}

void PlaylistReferences::renamed(const QString &path)
{
    const auto found = m_byPath.constFind(path);
    if (found == m_byPath.cend())
        return;
    qint32 counted = -1; // a playlist that names the file twice, or in two spellings, counts it once
    for (const Place &place : *found) {
        PlaylistMention &mention = m_mentions[place.playlist];
        // The constructor adds places playlist by playlist, so those of one playlist are adjacent
        // and comparing with the last is enough.
        if (place.playlist != counted)
            ++mention.count;
        counted = place.playlist;
        // Keeps the renamed file that stands earliest in the playlist, whatever the order of
        // calls: entry 7, then 2, then 5 leaves entry 2.
        if (m_firstLine.at(place.playlist) < 0 || place.line < m_firstLine.at(place.playlist)) {
            m_firstLine[place.playlist] = place.line;
            mention.named = path;
        }
    }
}

QList<PlaylistMention> PlaylistReferences::mentions() const
{
    QList<PlaylistMention> naming;
    for (const PlaylistMention &mention : m_mentions) {
        if (mention.count > 0)
            naming.append(mention);
    }
    return naming;
}
