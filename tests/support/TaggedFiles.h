// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small music files made byte by byte, as the tests of names from tags need them: just enough of
// each format for TagLib to know it by its content, and the tags.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace TaggedFiles {

using Fields = QList<std::pair<QByteArray, QString>>;

inline QByteArray be32(quint32 v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

inline QByteArray le32(quint32 v)
{
    const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return QByteArray(bytes, 4);
}

inline QByteArray synchsafe(quint32 v)
{
    const char bytes[] = {char((v >> 21) & 0x7f), char((v >> 14) & 0x7f), char((v >> 7) & 0x7f), char(v & 0x7f)};
    return QByteArray(bytes, 4);
}

// An ID3v2.4 frame: its id, its data exactly as stored (a text frame's data starts with its
// encoding: 0 Latin-1, 1 UTF-16 with a byte order mark, 3 UTF-8) and its flags.
struct RawFrame
{
    QByteArray id;
    QByteArray data;
    quint16 flags = 0;
};

// A frame whose data is stored compressed, as ID3v2.4 allows: the flags say so (0x0008), and that
// the data's length before compression comes first (0x0001, which compression needs), then a zlib
// stream. qCompress gives that stream after its own four bytes of length.
inline RawFrame compressedFrame(const QByteArray &id, const QByteArray &data)
{
    return {id, synchsafe(quint32(data.size())) + qCompress(data).mid(4), 0x0009};
}

// An ID3v2.4 tag of those frames, then two MPEG-1 Layer III frames.
using RawFrames = QList<RawFrame>;
inline QByteArray mp3Raw(const RawFrames &frames)
{
    QByteArray body;
    for (const auto &[id, data, flags] : frames)
        body += id + synchsafe(quint32(data.size())) + char(flags >> 8) + char(flags & 0xff) + data;
    const QByteArray frame = QByteArray("\xff\xfb\x18\xc0", 4) + QByteArray(140, '\0');
    return QByteArray("ID3\x04\0\0", 6) + synchsafe(quint32(body.size())) + body + frame + frame;
}

// The same with UTF-8 text frames (TPE1, TIT2, TRCK...).
inline QByteArray mp3(const Fields &frames)
{
    RawFrames raw;
    for (const auto &[id, text] : frames)
        raw.append({id, '\x03' + text.toUtf8()});
    return mp3Raw(raw);
}

// "fLaC", STREAMINFO and a Vorbis comment of the fields (ARTIST, TITLE, TRACKNUMBER...).
inline QByteArray flac(const Fields &fields)
{
    const QByteArray vendor = "velmora test";
    QByteArray comment = le32(quint32(vendor.size())) + vendor + le32(quint32(fields.size()));
    for (const auto &[key, text] : fields) {
        const QByteArray field = key + '=' + text.toUtf8();
        comment += le32(quint32(field.size())) + field;
    }
    const QByteArray streamInfo = QByteArray("\x10\x00\x10\x00", 4) + QByteArray(6, '\0') +
                                  QByteArray("\x0a\xc4\x42\xf0\x00\x00\x00\x00", 8) + QByteArray(16, '\0');
    const auto block = [](int type, const QByteArray &data, bool last) -> QByteArray {
        return char(type | (last ? 0x80 : 0)) + be32(quint32(data.size())).mid(1) + data;
    };
    return "fLaC" + block(0, streamInfo, false) + block(4, comment, true);
}

} // namespace TaggedFiles
