// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliOutput.h"

#include "app/CliSystem.h"
#include "files/FileName.h"
#include "files/ShownName.h"
#include "lang/ReasonText.h"
#include "lang/TreeReasonText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Turns a list of rename items into the tool's text lines or its single JSON document, and
// remembers when writing them failed. WriteItems picks writeJson or writeText; both append small
// pieces to an OutputBuffer, which hands them to the stream in chunks. Names arrive as raw bytes
// and are made printable on the way, by JSON escaping or by shell quoting. A failed flush does not
// stop the output: its reason goes into a string shared by every buffer, and OutputError reads it
// later, so that call belongs after the last flush.
void OutputBuffer::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    // Tested after the append, so the buffer may pass chunkSize by one piece, but a piece is never
    // split between two writes. Text depends on this: a Windows console decodes each write on its
    // own, and half a UTF-8 character at its end would be lost.
    if (m_buffer.size() >= chunkSize)
        flush();
}

void OutputBuffer::append(const char *text)
{
    m_buffer.append(text);
    if (m_buffer.size() >= chunkSize)
        flush();
}

namespace {
// Kept here because flush returns nothing, and it is not reset once set.
QString firstWriteError; // the system's reason for the first write through an OutputBuffer that failed
}

void OutputBuffer::flush()
{
    // A failed write is reported by OutputError at the end.
    const QString error = m_kind == Kind::Text ? CliSystem::writeText(m_out, m_buffer) : WriteBytes(m_out, m_buffer);
    if (!error.isEmpty() && firstWriteError.isEmpty())
        firstWriteError = error;
    // Emptied after a failure too, so the same bytes are not tried again and the buffer cannot
    // grow without end. A second flush, such as the destructor's, then finds nothing left to
    // write.
    m_buffer.clear();
}

QString OutputError(FILE *out)
{
    errno = 0;
    // Three places can hold a failure: bytes the C library still has (fflush), an earlier error
    // marked on the stream (ferror), and a write made through an OutputBuffer. A Windows console
    // write bypasses the C stream, so only the last one shows it.
    if (std::fflush(out) == 0 && !std::ferror(out) && firstWriteError.isEmpty())
        return {};
    // The recorded reason comes first, since errno here can only tell about the fflush above.
    if (!firstWriteError.isEmpty())
        return firstWriteError;
    // errno is still 0 when the stream was marked bad earlier but this fflush succeeded; the plain
    // words stand in then.
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("write error");
}

QString WriteBytes(FILE *out, QByteArrayView bytes)
{
    // Marks a failure for which errno was left at 0, so that it is not taken for success, which is
    // 0 in `error`.
    constexpr int unknown = -1;
    int error = 0;
    errno = 0;
    // An empty view may have no data at all, and fwrite's buffer may not be null: nothing is
    // written then, and the stream is only flushed.
    if (!bytes.isEmpty() &&
        std::fwrite(bytes.data(), 1, static_cast<size_t>(bytes.size()), out) != static_cast<size_t>(bytes.size()))
        error = errno != 0 ? errno : unknown;
    // Cleared again so that a failed flush reports its own reason. The flush runs even after a
    // short write, but does not replace that write's reason.
    errno = 0;
    if (std::fflush(out) != 0 && error == 0)
        error = errno != 0 ? errno : unknown;
    if (error == 0)
        return {};
    return error != unknown ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("write error");
}

QByteArray JsonString(const QString &text)
{
    return JsonUtf8(FileName::display(text).toUtf8());
}

QByteArray JsonUtf8(const QByteArray &utf8)
{
    QByteArray out;
    // Room for the text and its two quotes; escapes make it grow further.
    out.reserve(utf8.size() + 2);
    out.append('"');
    for (char c : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // controls below. As unsigned it is 195 and is copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (u < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                out.append(escaped);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
    return out;
}

QByteArray DisplayBytes(const QString &name)
{
    return FileName::hasRawBytes(name) ? FileName::display(name).toUtf8() : name.toUtf8();
}

QByteArray DisplayBytes(const QByteArray &raw)
{
    return FileName::isValidUtf8(raw) ? raw : DisplayBytes(FileName::decode(raw));
}

namespace {

// JSON field for a name: "key": display text, plus "key_base64" with the exact bytes when the
// name is not valid UTF-8, so a script loses nothing.
void appendNameFields(OutputBuffer &out, const char *key, const QByteArray &raw)
{
    out.append("\"");
    out.append(key);
    out.append("\": ");
    // A valid name gives one field. The bytes 61 FF under the key "old" give two: "old" with the
    // display text, and "old_base64" with "Yf8=". The key is written unescaped, so it must need no
    // escaping.
    if (FileName::isValidUtf8(raw)) {
        out.append(JsonUtf8(raw));
        return;
    }
    out.append(JsonString(FileName::decode(raw)));
    out.append(", \"");
    out.append(key);
    out.append("_base64\": \"");
    out.append(raw.toBase64());
    out.append("\"");
}

const char *actionWord(CliAction action)
{
    switch (action) {
    case CliAction::Preview:
        return "preview";
    case CliAction::Rename:
        return "rename";
    case CliAction::Undo:
        return "undo";
    case CliAction::RecoverFinish:
        return "recover-finish";
    case CliAction::RecoverRollback:
        return "recover-rollback";
    }
    return "";
}

} // namespace

// These words are both the status values and the summary's keys in JSON, and appear in the text
// output too, so changing one changes what scripts read.
const char *StatusWord(RenameStatus status)
{
    switch (status) {
    case RenameStatus::Rename:
        return "rename";
    case RenameStatus::Unchanged:
        return "unchanged";
    case RenameStatus::Refused:
        return "refused";
    case RenameStatus::Renamed:
        return "renamed";
    case RenameStatus::Failed:
        return "failed";
    }
    return "unknown";
}

bool HasReason(const RenameItem &item)
{
    // Also decides the exit status in cli_main.cpp, through exitFor, not just whether a reason is
    // printed.
    return item.status == RenameStatus::Refused || item.status == RenameStatus::Failed;
}

namespace {

// Why an item was refused or failed, in English: the tree's own reason where it has one.
QString reasonOf(const RenameItem &item, qsizetype index, const TreeReport *tree)
{
    if (tree) {
        // Keyed by the item's position in the list given to WriteItems, so that list must not be
        // sorted or filtered after the report is built.
        if (const auto own = tree->reasons.constFind(index); own != tree->reasons.cend())
            return TreeReasonText(Language::En, *own, item.detail.text());
    }
    return ReasonText(Language::En, item.reason, item.detail);
}

void appendStringList(OutputBuffer &out, const QStringList &list)
{
    out.append("[");
    for (qsizetype i = 0; i < list.size(); ++i) {
        out.append(i == 0 ? "" : ", ");
        out.append(JsonString(list.at(i)));
    }
    out.append("]");
}

// Writes only the fields; the caller adds the braces. `companion` may be true only with a tree,
// because `tree` is then dereferenced without a test.
void appendEntry(OutputBuffer &out, const RenameItem &item, qsizetype index, const TreeReport *tree, bool companion)
{
    appendNameFields(out, "old", item.from);
    out.append(", ");
    appendNameFields(out, "new", item.to);
    out.append(", \"status\": \"");
    out.append(StatusWord(item.status));
    out.append("\"");
    if (HasReason(item)) {
        out.append(", \"reason\": ");
        out.append(JsonString(reasonOf(item, index, tree)));
    }
    if (companion) {
        out.append(", \"companion\": true");
        if (const auto keptBy = tree->keptBy.constFind(index); keptBy != tree->keptBy.cend()) {
            out.append(", \"kept_by\": ");
            out.append(JsonString(*keptBy));
        }
    }
}

// The fields of a preview of files put in folders, after the entries.
void appendTreeFields(OutputBuffer &out, const TreeReport &tree)
{
    // Starts with a comma because it follows the entries array. Empty lists are still written, as
    // [], so the keys are there whenever a tree is given.
    out.append(", \"folders\": {\"made\": ");
    appendStringList(out, tree.made);
    out.append(", \"removed\": ");
    appendStringList(out, tree.removed);
    out.append(", \"kept\": ");
    appendStringList(out, tree.kept);
    out.append("}, \"split_albums\": [");
    for (qsizetype i = 0; i < tree.splitAlbums.size(); ++i) {
        const TreeReport::Album &album = tree.splitAlbums.at(i);
        out.append(i == 0 ? "{\"album_artist\": " : ", {\"album_artist\": ");
        out.append(JsonString(album.albumArtist));
        out.append(", \"album\": ");
        out.append(JsonString(album.album));
        out.append(", \"folders\": ");
        appendStringList(out, album.folders);
        out.append("}");
    }
    out.append("], \"playlists\": [");
    for (qsizetype i = 0; i < tree.playlists.size(); ++i) {
        const TreeReport::Playlist &playlist = tree.playlists.at(i);
        out.append(i == 0 ? "{\"playlist\": " : ", {\"playlist\": ");
        out.append(JsonString(playlist.playlist));
        out.append(", \"names\": ");
        out.append(JsonString(playlist.named));
        out.append(", \"count\": ");
        out.append(QByteArray::number(playlist.count));
        out.append("}");
    }
    out.append("]");
}

void writeJson(OutputBuffer &out, const CliOptions &options, const QString &folder, const QList<RenameItem> &items,
               const TreeReport *tree)
{
    // Indexed by the status's numeric value, while the summary below reads it by position in
    // AllStatuses. The two must keep the same order and length, or counts land under the wrong
    // word or outside the array.
    qsizetype counts[std::size(AllStatuses)] = {};
    for (const RenameItem &item : items)
        ++counts[static_cast<int>(item.status)];
    out.append("{");
    // Encoded back to bytes so that a folder whose name is not valid UTF-8 gets its base64 field
    // as well.
    appendNameFields(out, "folder", FileName::encode(folder));
    if (tree && !tree->to.isEmpty()) {
        out.append(", ");
        appendNameFields(out, "to", FileName::encode(tree->to));
    }
    out.append(", \"filter\": ");
    out.append(JsonString(options.filter));
    out.append(", \"action\": \"");
    out.append(actionWord(options.action));
    out.append("\", \"entries\": [");
    // A cursor into the ascending companions list, which avoids a search per item. With companions
    // 2 and 5 it matches at i = 2, moves on, and waits for 5; an index out of order would leave it
    // stuck.
    qsizetype nextCompanion = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const bool companion =
            tree && nextCompanion < tree->companions.size() && tree->companions.at(nextCompanion) == i;
        nextCompanion += companion ? 1 : 0;
        out.append(i == 0 ? "\n  {" : ",\n  {");
        appendEntry(out, items.at(i), i, tree, companion);
        out.append("}");
    }
    out.append(items.isEmpty() ? "]" : "\n]");
    if (tree)
        appendTreeFields(out, *tree);
    out.append(", \"summary\": {");
    for (qsizetype s = 0; s < qsizetype(std::size(AllStatuses)); ++s) {
        out.append(s == 0 ? "\"" : ", \"");
        out.append(StatusWord(AllStatuses[s]));
        out.append("\": ");
        out.append(QByteArray::number(counts[s]));
    }
    out.append("}}\n");
}

void writeText(OutputBuffer &out, const QList<RenameItem> &items, const TreeReport *tree)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const RenameItem &item = items.at(i);
        // Controls and hidden characters escaped, so a name neither breaks its line nor passes for
        // another; the reason below quotes names the same way.
        const QByteArray from = ShownName::shellQuoted(DisplayBytes(item.from));
        out.append(from);
        out.append(" -> ");
        // A name left as it is is the same bytes: written as they are, not worked out again.
        out.append(item.to.isSharedWith(item.from) ? from : ShownName::shellQuoted(DisplayBytes(item.to)));
        out.append("  [");
        out.append(StatusWord(item.status));
        if (HasReason(item)) {
            out.append(": ");
            // Escaped as a whole, since a reason can quote a name and a line break in it would
            // split the item's line.
            out.append(ShownName::escaped(reasonOf(item, i, tree).toUtf8()));
        }
        out.append("]\n");
    }
}

} // namespace

void WriteItems(FILE *file, const CliOptions &options, const QString &folder, const QList<RenameItem> &items,
                const TreeReport *tree)
{
    // The kind settles how flush writes: JSON stays UTF-8 bytes even on a Windows console, while
    // text may go there as characters.
    OutputBuffer out(file, options.json ? OutputBuffer::Kind::Utf8Document : OutputBuffer::Kind::Text);
    if (options.json)
        writeJson(out, options, folder, items, tree);
    else
        writeText(out, items, tree);
    out.flush();
}
