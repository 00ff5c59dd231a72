// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CliOptions.h"
#include "files/rename/BatchRename.h"
#include "files/tree/TreeReasons.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdio>

// Builds the tool's output in memory, a line or an entry at a time, and writes it out in large
// pieces: a hundred thousand names should not cost a hundred thousand writes. Text goes out as
// the stream shows it best (CliSystem::writeText: characters on a Windows console); a document for
// programs (JSON) as UTF-8 bytes, wherever it goes.
class OutputBuffer
{
public:
    enum class Kind { Text, Utf8Document };
    explicit OutputBuffer(FILE *out, Kind kind = Kind::Text) : m_out(out), m_kind(kind)
    {
        m_buffer.reserve(chunkSize + 4096);
    }
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

    void append(const QByteArray &bytes);
    void append(const char *text);
    void flush();

private:
    static constexpr qsizetype chunkSize = 1 << 16;
    FILE *m_out;
    Kind m_kind;
    QByteArray m_buffer;
};

// Empty when everything written to `out` so far reached it; otherwise the system's reason (a full
// disk, a closed pipe). Flushes first.
QString OutputError(FILE *out);

// Writes `bytes` to `out` as they are, and flushes it. Empty when they all went out; otherwise the
// system's reason.
QString WriteBytes(FILE *out, QByteArrayView bytes);

// A JSON string literal for `text`, UTF-8.
QByteArray JsonString(const QString &text);
// A JSON string literal for text that is already valid UTF-8.
QByteArray JsonUtf8(const QByteArray &utf8);
// A file name for text output: as UTF-8, undecodable bytes shown as U+FFFD.
QByteArray DisplayBytes(const QString &name);
// The same from the name's exact bytes: the bytes themselves when they are valid UTF-8, which
// spares a conversion per name in large batches.
QByteArray DisplayBytes(const QByteArray &raw);

// Every status, in the order of RenameStatus, and its word in the output.
inline constexpr RenameStatus AllStatuses[] = {RenameStatus::Rename, RenameStatus::Unchanged, RenameStatus::Refused,
                                               RenameStatus::Renamed, RenameStatus::Failed};
const char *StatusWord(RenameStatus status);
// True for an item whose status comes with a reason (refused, failed).
bool HasReason(const RenameItem &item);

// What a preview of files put in folders says beside the files. Paths are from FOLDER, "/" between
// the parts, or whole for those outside it (under the --to folder).
struct TreeReport
{
    QString to; // the --to folder, whole; empty without one
    QStringList made;
    QStringList removed;                  // the folders the batch empties, deepest first
    QStringList kept;                     // the folders the batch empties that stay all the same (--keep-folders)
    QHash<qsizetype, TreeReason> reasons; // the items refused for a reason of the tree's own
    QHash<qsizetype, QString> keptBy;     // the companions that stay, and a music file that went elsewhere
    QList<qsizetype> companions;          // the items that are companions, in order
    struct Album
    {
        QString albumArtist;
        QString album;
        QStringList folders;
    };
    QList<Album> splitAlbums;
    struct Playlist
    {
        QString playlist;
        QString named; // the first file it names that would be renamed
        qsizetype count = 0;
    };
    QList<Playlist> playlists;
};

// The items as text, one line per file, or as one JSON document (with --json): the folder, the
// filter, the action, each entry with its old and new name, status and reason, and a summary.
// `tree`, where files are put in folders: what the preview says beside them, given in JSON as
// "to", "folders": {"made", "removed", "kept"}, "split_albums" and "playlists", and per entry
// "companion" and "kept_by".
void WriteItems(FILE *file, const CliOptions &options, const QString &folder, const QList<RenameItem> &items,
                const TreeReport *tree = nullptr);
