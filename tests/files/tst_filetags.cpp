// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/FileTags.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <utility>

#ifdef Q_OS_WIN
#include "files/WindowsNames.h"

#include <QFileInfo>
#else
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Every file here is made by the test, byte by byte, as small as each format allows: the tags a
// tagger would write, and just enough of the rest for the format to be known by its content.
using namespace Qt::StringLiterals;

namespace {

using Fields = QList<std::pair<QByteArray, QString>>;

// The length comes from the list, so zero bytes in it are kept; a plain C string would end at the
// first one.
QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}
QByteArray be16(quint16 v)
{
    return bytes({char(v >> 8), char(v)});
}
QByteArray be32(quint32 v)
{
    return bytes({char(v >> 24), char(v >> 16), char(v >> 8), char(v)});
}
QByteArray le16(quint16 v)
{
    return bytes({char(v), char(v >> 8)});
}
QByteArray le32(quint32 v)
{
    return bytes({char(v), char(v >> 8), char(v >> 16), char(v >> 24)});
}
QByteArray le64(quint64 v)
{
    return le32(quint32(v)) + le32(quint32(v >> 32));
}
// Seven bits go in each byte and the top bit stays clear, so a size can never look like the start
// of an MPEG frame. 300 is 2 * 128 + 44 and comes out as 00 00 02 2c. Only the low 28 bits of `v`
// are written.
QByteArray synchsafe(quint32 v)
{
    return bytes({char((v >> 21) & 0x7f), char((v >> 14) & 0x7f), char((v >> 7) & 0x7f), char(v & 0x7f)});
}
// Works by UTF-16 code unit, so a character such as 🎹 becomes a surrogate pair of four bytes. No
// byte order mark and no terminator are written: id3v2Tag adds the first, asfString the second.
QByteArray utf16le(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out += le16(c.unicode());
    return out;
}

// ID3v2 text frames: 2.2 has three-letter ids and three-byte sizes; 2.3 plain sizes, 2.4
// synchsafe ones. 2.4 carries UTF-8, the older two UTF-16 with a byte order mark.
QByteArray id3v2Tag(int version, const Fields &frames)
{
    QByteArray body;
    for (const auto &[id, text] : frames) {
        // The first byte names the encoding: 3 for UTF-8, 1 for UTF-16 with a byte order mark.
        // "1995" in a 2.3 tag is thus 1 + 2 + 8 = 11 bytes, and that is the size the frame states.
        const QByteArray data =
            version == 4 ? QByteArray('\x03' + text.toUtf8()) : QByteArray("\x01\xff\xfe", 3) + utf16le(text);
        // The three-byte size is the four-byte one without its top byte. Version 2.2 frames have
        // no flags, while the later versions put two flag bytes between size and data.
        if (version == 2)
            body += id + be32(quint32(data.size())).mid(1) + data;
        else
            body += id + (version == 4 ? synchsafe(quint32(data.size())) : be32(quint32(data.size()))) +
                    QByteArray(2, '\0') + data;
    }
    // The size in the tag header is synchsafe in all three versions, even where the frame sizes
    // are plain. It counts the frames but not the ten header bytes, which is why problems_data can
    // take `left(10)` as a header with nothing behind it.
    return "ID3" + bytes({char(version), '\0', '\0'}) + synchsafe(quint32(body.size())) + body;
}

// Two MPEG-1 Layer III frames (32 kbit/s, 32 kHz, mono: 144 bytes each), the least by which TagLib
// knows an MP3 by its content.
QByteArray mpegFrames()
{
    // The frame length follows from the bit rate and sample rate: 144 * 32000 / 32000 = 144 bytes.
    // The 140 zeros after the four header bytes put the second frame's header exactly where the
    // first frame ends.
    const QByteArray frame = QByteArray("\xff\xfb\x18\xc0", 4) + QByteArray(140, '\0');
    return frame + frame;
}

// Gives exactly `size` bytes: longer text is cut, shorter text is filled with zeros. "Nina" in a
// field of 30 gets 26 zeros. The count is in bytes, not characters.
QByteArray padded(const QByteArray &text, int size)
{
    return text.left(size) + QByteArray(size - qMin(size, int(text.size())), '\0');
}

// ID3v1.1: the last 128 bytes of the file, Latin-1, with a track number and a genre number.
QByteArray id3v1Tag(const QByteArray &title, const QByteArray &artist, const QByteArray &album, const QByteArray &year,
                    int track, int genre)
{
    // The parts add up to 3 + 30 + 30 + 30 + 4 + 28 + 3 = 128, the fixed size by which the tag is
    // found from the end of the file. The zero before the track number is what tells version 1.1
    // from 1.0, where the comment could fill all 30 bytes.
    return "TAG" + padded(title, 30) + padded(artist, 30) + padded(album, 30) + padded(year, 4) + QByteArray(28, '\0') +
           '\0' + char(track) + char(genre);
}

// APEv2, footer only, at the end of the file.
QByteArray apeTag(const Fields &items)
{
    QByteArray body;
    for (const auto &[key, text] : items) {
        const QByteArray value = text.toUtf8();
        // An item is the size of its value, its flags (zero for UTF-8 text), the key ended by a
        // zero byte, and the value, which has no terminator because its size is given.
        body += le32(quint32(value.size())) + le32(0) + key + '\0' + value;
    }
    // The size in the footer counts the items and the 32 bytes of the footer itself. A reader
    // steps back by that much from the end of the tag to reach the first item, so leaving out the
    // 32 would land it inside the items.
    return body + "APETAGEX" + le32(2000) + le32(quint32(body.size() + 32)) + le32(quint32(items.size())) + le32(0) +
           QByteArray(8, '\0');
}

// The comment block shared by FLAC, Ogg Vorbis and Opus. Fields are written in the order given and
// repeated keys are kept, which the test of a repeated ARTIST relies on. The closing byte that
// only Ogg Vorbis wants is added by vorbisFile.
QByteArray vorbisComment(const Fields &fields)
{
    const QByteArray vendor = "velmora test";
    QByteArray out = le32(quint32(vendor.size())) + vendor + le32(quint32(fields.size()));
    for (const auto &[key, text] : fields) {
        const QByteArray field = key + '=' + text.toUtf8();
        out += le32(quint32(field.size())) + field;
    }
    return out;
}

// The top bit of the first byte marks the last block and the low seven bits hold the type, so a
// closing Vorbis comment (type 4) begins with 0x84. The size has three bytes and leaves out the
// four-byte block header.
QByteArray flacBlock(int type, const QByteArray &data, bool last)
{
    return char(type | (last ? 0x80 : 0)) + be32(quint32(data.size())).mid(1) + data;
}

// "fLaC", STREAMINFO (4096-sample blocks, 44.1 kHz, stereo, 16 bits) and the Vorbis comment.
QByteArray flacFile(const Fields &fields)
{
    // STREAMINFO has a fixed size, met here by 2 + 2 + 6 + 8 + 16 = 34 bytes. The zeros stand
    // where frame sizes and the checksum of the audio go, which the format allows to be unknown.
    const QByteArray streamInfo = be16(4096) + be16(4096) + QByteArray(6, '\0') +
                                  QByteArray("\x0a\xc4\x42\xf0\x00\x00\x00\x00", 8) + QByteArray(16, '\0');
    return "fLaC" + flacBlock(0, streamInfo, false) + flacBlock(4, vorbisComment(fields), true);
}

// Ogg's own CRC-32: highest bit first, starting from zero and with no inversion at the end, so the
// usual zlib function would give another value. The page must hold zeros in its checksum field
// while this runs.
quint32 oggChecksum(const QByteArray &page)
{
    quint32 crc = 0;
    for (const char byte : page) {
        crc ^= quint32(quint8(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// One Ogg page per packet, as encoders lay out the header packets. The last page, which ends the
// stream, holds audio in every real file: TagLib reads no header packet from it.
QByteArray oggStream(const QList<QByteArray> &packets)
{
    QByteArray out;
    for (qsizetype i = 0; i < packets.size(); ++i) {
        const QByteArray &packet = packets.at(i);
        // A packet's length is written as a 255 for each full 255 bytes and then the remainder,
        // which must follow even when it is zero, because a value below 255 is what ends the
        // packet. 300 bytes give 255, 45; 510 give 255, 255, 0; an empty packet gives a single 0.
        QByteArray lacing(packet.size() / 255, '\xff');
        lacing += char(packet.size() % 255);
        // 0x02 marks the page that begins the stream and 0x04 the one that ends it. The first page
        // wins if there is just one packet, so a list needs at least two packets to get an end
        // page.
        const char flags = i == 0 ? 0x02 : (i == packets.size() - 1 ? 0x04 : 0x00);
        // The number of lacing values must fit in one byte, which limits a packet to 254 * 255 +
        // 254 = 65024 bytes on its single page. The page number counts up from 0, as a reader
        // expects of pages of one stream.
        QByteArray page = "OggS" + bytes({'\0', flags}) + QByteArray(8, '\0') + le32(0x7e57) + le32(quint32(i)) +
                          le32(0) + char(lacing.size()) + lacing + packet;
        const QByteArray crc = le32(oggChecksum(page));
        // The checksum lies after 4 + 1 + 1 + 8 + 4 + 4 = 22 bytes. It was worked out over the
        // page with zeros there and is put in afterwards; the other order would give a checksum
        // that does not match.
        page.replace(22, 4, crc);
        out += page;
    }
    return out;
}

QByteArray vorbisFile(const Fields &fields)
{
    // The first byte of each Vorbis header packet is its type: 1 for this one, 3 for the comment
    // and 5 for the setup. The 0x01 that closes this packet and the comment packet is the framing
    // bit, which lies outside the lengths stated in the comment.
    const QByteArray identification =
        "\x01vorbis" + le32(0) + '\x02' + le32(44100) + le32(0) + le32(128000) + le32(0) + '\xb8' + '\x01';
    // The setup header, empty here, and then a page of audio, one empty packet.
    return oggStream({identification, "\x03vorbis" + vorbisComment(fields) + '\x01', "\x05vorbis", QByteArray()});
}

QByteArray opusFile(const Fields &fields)
{
    // Opus headers are little-endian: version, channels, samples to skip at the start, input
    // sample rate, gain and channel mapping, 19 bytes in all. The comment packet that follows has
    // no framing byte, unlike the Vorbis one.
    const QByteArray head = "OpusHead" + bytes({'\x01', '\x02'}) + le16(312) + le32(48000) + le16(0) + '\0';
    // The last packet is one 20 ms frame of silence: a TOC byte with no data.
    return oggStream({head, "OpusTags" + vorbisComment(fields), QByteArray("\xf8", 1)});
}

// The size counts its own four bytes and the four of the name, so a payload of 16 bytes gives 24.
// Boxes are nested by passing finished ones as the payload; the inner sizes are therefore settled
// before the outer one is worked out.
QByteArray atom(const QByteArray &name, const QByteArray &payload)
{
    return be32(quint32(8 + payload.size())) + name + payload;
}
// iTunes' own item names begin with the byte 0xa9 (a copyright sign in Latin-1): "\xa9nam".
QByteArray copyrightSign(const char *name)
{
    // The sign is joined on as a separate character because in a literal such as "\xa9alb" the
    // letter a would be read as one more digit of the hex escape.
    return '\xa9' + QByteArray(name);
}
// An item wraps its value in a "data" box, which starts with a type (1 is UTF-8 text) and a locale
// (0). The text needs no terminator, since the box size ends it.
QByteArray mp4Text(const QByteArray &name, const QString &text)
{
    return atom(name, atom("data", be32(1) + be32(0) + text.toUtf8()));
}
// Type 0 marks a binary value. The number and the total are 16-bit and follow two zero bytes;
// "trkn" has two more zero bytes at the end, "disk" has none. Track 3 of 12 is 00 00 00 03 00 0c
// 00 00, which the M4A test expects back as "3/12".
QByteArray mp4Pair(const QByteArray &name, int first, int second)
{
    return atom(name, atom("data", be32(0) + be32(0) + be16(0) + be16(quint16(first)) + be16(quint16(second)) +
                                       (name == "trkn" ? be16(0) : QByteArray())));
}

// ftyp, then moov/udta/meta/ilst with iTunes' items, as an M4A file has them.
QByteArray mp4File(const QByteArray &items)
{
    const QByteArray handler = atom("hdlr", be32(0) + be32(0) + "mdir" + "appl" + QByteArray(9, '\0'));
    // Unlike the boxes around it, "meta" has four bytes of version and flags before its children.
    // Without them a reader would take the size of "hdlr" for those flags and lose its place.
    const QByteArray meta = atom("meta", be32(0) + handler + atom("ilst", items));
    return atom("ftyp", "M4A " + be32(0) + "M4A mp42isom") + atom("moov", atom("udta", meta)) +
           atom("mdat", QByteArray(16, '\0'));
}

// The size counts the whole object: 16 bytes of GUID, 8 of the size itself and the body. An object
// with an empty body therefore states 24.
QByteArray asfObject(const QByteArray &guid, const QByteArray &body)
{
    return guid + le64(quint64(24 + body.size())) + body;
}
// The two zero bytes are the terminator, and the lengths asfFile writes include them: "Jazz"
// counts as 10 bytes.
QByteArray asfString(const QString &text)
{
    return utf16le(text) + QByteArray(2, '\0');
}

// The length is given for each GUID because several of them hold zero bytes, at which a QByteArray
// made from the bare literal would end.
const QByteArray AsfHeader("\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16);
const QByteArray AsfFileProperties("\xa1\xdc\xab\x8c\x47\xa9\xcf\x11\x8e\xe4\x00\xc0\x0c\x20\x53\x65", 16);
const QByteArray AsfStreamProperties("\x91\x07\xdc\xb7\xb7\xa9\xcf\x11\x8e\xe6\x00\xc0\x0c\x20\x53\x65", 16);
const QByteArray AsfContentDescription("\x33\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16);
const QByteArray AsfExtendedContent("\x40\xa4\xd0\xd2\x07\xe3\xd2\x11\x97\xf0\x00\xa0\xc9\x5e\xa8\x50", 16);

// The ASF header object with the two objects every file has (left empty: the audio is not read),
// the title and author, and the WM/ attributes as text.
QByteArray asfFile(const QString &title, const QString &author, const Fields &attributes)
{
    const QByteArray titleBytes = asfString(title);
    const QByteArray authorBytes = asfString(author);
    // All five lengths come first and the texts after them in the same order. The three zeros are
    // for texts left out: they take up a length but no bytes further on.
    const QByteArray description =
        asfObject(AsfContentDescription, le16(quint16(titleBytes.size())) + le16(quint16(authorBytes.size())) +
                                             le16(0) + le16(0) + le16(0) + titleBytes + authorBytes);
    QByteArray extended = le16(quint16(attributes.size()));
    for (const auto &[name, text] : attributes) {
        const QByteArray nameBytes = asfString(QString::fromLatin1(name));
        const QByteArray value = asfString(text);
        // The number 0 between name and value is the type of the attribute, Unicode text. Both
        // lengths are in bytes and 16 bits wide, so a name or value may have at most 32766 UTF-16
        // units besides its terminator.
        extended += le16(quint16(nameBytes.size())) + nameBytes + le16(0) + le16(quint16(value.size())) + value;
    }
    const QByteArray objects = asfObject(AsfFileProperties, {}) + asfObject(AsfStreamProperties, {}) + description +
                               asfObject(AsfExtendedContent, extended);
    // The 30 is the header's own part: 16 for the GUID, 8 for the size, 4 for the number of
    // objects and 2 reserved bytes. The number 4 must match the objects joined above, so change it
    // when one is added or taken out.
    return AsfHeader + le64(quint64(30 + objects.size())) + le32(4) + QByteArray("\x01\x02", 2) + objects;
}

// A read's fields in one list, so a failed comparison shows all of them.
QStringList fieldsOf(const FileTags &tags)
{
    // The order is the same as in expect(): the two lists are compared by position, so a field
    // added or moved here must be added or moved there too.
    return {tags.artist, tags.album, tags.title, tags.genre, tags.albumArtist, tags.track, tags.disc, tags.date};
}

// An empty string stands for a field the file does not have. Null and empty strings compare as
// equal, so the tests do not tell the two apart.
QStringList expect(const char *artist, const char *album, const char *title, const char *genre, const char *albumArtist,
                   const char *track, const char *disc, const char *date)
{
    return {QString::fromUtf8(artist), QString::fromUtf8(album),       QString::fromUtf8(title),
            QString::fromUtf8(genre),  QString::fromUtf8(albumArtist), QString::fromUtf8(track),
            QString::fromUtf8(disc),   QString::fromUtf8(date)};
}

// A time long past, given to every file made here: a write by the reader would move it to now.
const QDateTime Then = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// The file `name` (its exact bytes; on Windows the UTF-16 name they stand for) with `content`,
// last modified Then.
bool makeFile(const QString &folder, const QByteArray &name, const QByteArray &content)
{
#ifdef Q_OS_WIN
    QString wide;
    if (!WindowsNames::fromBytes(name, wide))
        return false;
    QFile file(folder + u'/' + wide);
    // Flushed before the time is set: a write after it would set it to now.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() &&
           file.setFileTime(Then, QFileDevice::FileModificationTime);
#else
    // The path is put together as bytes. Passing `name` through a QString would lose bytes that
    // are not valid UTF-8, and one of the tests has such a name.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // Access and modification time are both set, in whole seconds, so that the time read back
    // equals Then exactly. It has to come after the write, which itself moves the modification
    // time to now.
    const timespec times[2] = {{Then.toSecsSinceEpoch(), 0}, {Then.toSecsSinceEpoch(), 0}};
    const bool timed = ::futimens(fd, times) == 0;
    // The close stands first in the condition so that it runs even if the write or the time
    // setting failed; behind a false `written` it would be skipped and the descriptor left open.
    return ::close(fd) == 0 && written && timed;
#endif
}

// The file's bytes and its modification time, as they are on disk now.
struct OnDisk
{
    QByteArray content;
    QDateTime modified;
};
// On failure the result keeps what it has so far, down to no bytes and an invalid time.
// readUnchanged notices that without a separate check, because an invalid time is not equal to
// Then.
OnDisk onDisk(const QString &folder, const QByteArray &name)
{
    OnDisk disk;
#ifdef Q_OS_WIN
    QString wide;
    WindowsNames::fromBytes(name, wide);
    QFile file(folder + u'/' + wide);
    if (file.open(QIODevice::ReadOnly))
        disk.content = file.readAll();
    disk.modified = QFileInfo(file).lastModified().toUTC();
#else
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return disk;
    char buffer[4096];
    ssize_t got;
    // Both the end of the file (0) and an error (-1) end the loop. After an error the content is
    // too short and fails the comparison with what was written.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        disk.content.append(buffer, got);
    // This is a variable, not a type: `st`, set to zeros by its empty braces. The word `struct` is
    // needed because `stat` is also the name of a function.
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0)
        disk.modified =
            QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC).addMSecs(st.st_mtim.tv_nsec / 1000000);
    ::close(fd);
#endif
    return disk;
}

// Removes the file made by makeFile: QTemporaryDir cannot, when its name is not UTF-8.
void removeFile(const QString &folder, const QByteArray &name)
{
#ifdef Q_OS_WIN
    QString wide;
    WindowsNames::fromBytes(name, wide);
    QFile::remove(folder + u'/' + wide);
#else
    ::unlink(QByteArray(QFile::encodeName(folder) + '/' + name).constData());
#endif
}

#ifndef Q_OS_WIN
// What inotify saw in a folder that only a write could cause: a file opened for writing and closed
// (even with nothing written), a change of content or of attributes, a name made or removed.
class WriteWatch
{
public:
    // Non-blocking, so that events() stops at an empty queue instead of waiting for something to
    // happen. The watch is on the folder and so covers files made in it later as well.
    explicit WriteWatch(const QString &folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVE);
    }
    ~WriteWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns the descriptor; a copy would close it a second time.
    WriteWatch(const WriteWatch &) = delete;
    WriteWatch &operator=(const WriteWatch &) = delete;

    bool watching() const { return m_fd >= 0; }
    // The events since the watch began, as their masks; empty when there were none.
    QList<quint32> events() const
    {
        // Reading takes the events out of the queue, so a second call returns just those that came
        // after the first.
        QList<quint32> masks;
        // The alignment is needed because the buffer is read through a pointer to inotify_event.
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                masks.append(event->mask);
                // Events differ in length: a fixed part and then `len` bytes for the name of the
                // file, padding included. The kernel hands over whole events only, so none is
                // split between two reads.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return masks;
    }

private:
    int m_fd;
};
#endif

// Reads the tags of a file made with `content` and checks that reading left it as it was: the
// same bytes, the same modification time and, on Linux, no open for writing at all. `fault` says
// what went wrong, if anything did.
struct Read
{
    // An empty `fault` means the file was left alone. The checks run one after another and a later
    // one overwrites the text of an earlier one, so the message names the last thing found.
    FileTags tags;
    QString fault;
};
Read readUnchanged(const QByteArray &name, const QByteArray &content)
{
    Read read;
    QTemporaryDir dir;
    if (!dir.isValid() || !makeFile(dir.path(), name, content)) {
        read.fault = u"the test file could not be made"_s;
        return read;
    }
    const OnDisk before = onDisk(dir.path(), name);
#ifndef Q_OS_WIN
    // The watch starts after the file is made and its time is set, since both would show up as
    // events. Opening for reading is not among the events asked for, so neither ReadFileTags nor
    // onDisk sets it off just by reading.
    const WriteWatch watch(dir.path());
    if (!watch.watching())
        qWarning("no inotify here: the check for opens for writing is left out");
#endif
    read.tags = ReadFileTags(dir.path(), name);
#ifndef Q_OS_WIN
    // The events are looked at before removeFile, whose deletion would count as a change to the
    // folder.
    if (watch.watching() && !watch.events().isEmpty())
        read.fault = u"reading the tags opened the file for writing, or changed the folder"_s;
#endif
    const OnDisk after = onDisk(dir.path(), name);
    removeFile(dir.path(), name);
    // The comparison with `content` also catches a file that was not on disk as intended before
    // the read began.
    if (after.content != content || after.content != before.content)
        read.fault = u"reading the tags changed the file's bytes"_s;
    if (after.modified != Then || after.modified != before.modified)
        read.fault =
            u"reading the tags changed the file's modification time to "_s + after.modified.toString(Qt::ISODateWithMs);
    return read;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot without that ending then runs once for each row.
class TestFileTags : public QObject
{
    Q_OBJECT

private slots:
    void readsTags_data();
    void readsTags();
    void problems_data();
    void problems();
    void missingFile();
    void pipeUnderAMusicName();
};

void TestFileTags::readsTags_data()
{
    // Columns are declared before any row, and each row gives its values in this order. The names
    // and types must match the QFETCH lines in readsTags.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    const Fields full = {{"TPE1", u"Nina Simone"_s}, {"TALB", u"Pastel Blues"_s}, {"TIT2", u"Sinnerman"_s},
                         {"TCON", u"Jazz"_s},        {"TPE2", u"Nina Simone"_s},  {"TRCK", u"3/12"_s},
                         {"TPOS", u"1/2"_s},         {"TDRC", u"1965-10-01"_s}};
    const QStringList fullExpected =
        expect("Nina Simone", "Pastel Blues", "Sinnerman", "Jazz", "Nina Simone", "3/12", "1/2", "1965-10-01");

    QTest::newRow("ID3v2.4, UTF-8") << QByteArray("a.mp3") << id3v2Tag(4, full) + mpegFrames() << fullExpected;
    QTest::newRow("ID3v2.4, text outside Latin-1")
        << QByteArray("b.mp3")
        << id3v2Tag(4, {{"TPE1", u"坂本龍一"_s}, {"TIT2", u"Энергия 🎹"_s}, {"TRCK", u"7"_s}}) + mpegFrames()
        << expect("坂本龍一", "", "Энергия 🎹", "", "", "7", "", "");
    // Version 2.3 keeps the year in TYER where 2.4 has TDRC; both must end up in `date`. The same
    // goes for TYE in the 2.2 row below.
    QTest::newRow("ID3v2.3, UTF-16, year frame")
        << QByteArray("c.mp3")
        << id3v2Tag(3, {{"TPE1", u"Björk"_s},
                        {"TALB", u"Post"_s},
                        {"TIT2", u"Army of Me"_s},
                        {"TCON", u"Trip-Hop"_s},
                        {"TPE2", u"Björk"_s},
                        {"TRCK", u"1/11"_s},
                        {"TPOS", u"1"_s},
                        {"TYER", u"1995"_s}}) +
               mpegFrames()
        << expect("Björk", "Post", "Army of Me", "Trip-Hop", "Björk", "1/11", "1", "1995");
    QTest::newRow("ID3v2.2") << QByteArray("d.mp3")
                             << id3v2Tag(2, {{"TP1", u"Élodie"_s},
                                             {"TAL", u"Été"_s},
                                             {"TT2", u"Indien"_s},
                                             {"TCO", u"Pop"_s},
                                             {"TP2", u"Various"_s},
                                             {"TRK", u"4/9"_s},
                                             {"TPA", u"2/2"_s},
                                             {"TYE", u"1975"_s}}) +
                                    mpegFrames()
                             << expect("Élodie", "Été", "Indien", "Pop", "Various", "4/9", "2/2", "1975");
    // Genre number 17 must come back as its name, Rock. ID3v1 has no place for an album artist or
    // a disc, so those two stay empty.
    QTest::newRow("ID3v1.1 only, genre by number")
        << QByteArray("e.mp3") << mpegFrames() + id3v1Tag("Army of Me", "Bjork", "Post", "1995", 1, 17)
        << expect("Bjork", "Post", "Army of Me", "Rock", "", "1", "", "1995");
    QTest::newRow("APE only") << QByteArray("f.mp3")
                              << mpegFrames() + apeTag({{"Artist", u"Ásgeir"_s},
                                                        {"Album", u"In the Silence"_s},
                                                        {"Title", u"King and Cross"_s},
                                                        {"Genre", u"Folk"_s},
                                                        {"Album Artist", u"Ásgeir"_s},
                                                        {"Track", u"5/10"_s},
                                                        {"Disc", u"1/1"_s},
                                                        {"Year", u"2012"_s}})
                              << expect("Ásgeir", "In the Silence", "King and Cross", "Folk", "Ásgeir", "5/10", "1/1",
                                        "2012");
    // Merging is done field by field. Both tags have an artist and a title, and those of ID3v2
    // win; album, track, year and genre (8, Jazz) exist only in ID3v1 and come from there.
    QTest::newRow("ID3v2 first, ID3v1 for what it lacks")
        << QByteArray("g.mp3")
        << id3v2Tag(4, {{"TPE1", u"Nina Simone"_s}, {"TIT2", u"Sinnerman"_s}}) + mpegFrames() +
               id3v1Tag("Sinnerman (short)", "Nina", "Pastel Blues", "1965", 3, 8)
        << expect("Nina Simone", "Pastel Blues", "Sinnerman", "Jazz", "", "3", "", "1965");
    // Files of some size are read in pieces, from their start and from their end: a tag that lies
    // across pieces, or at the other end of the file, must come whole.
    QByteArray longAudio;
    // Makes 400 * 288 = 115200 bytes of audio, to keep the tags at the two ends of the file well
    // apart.
    for (int i = 0; i < 400; ++i)
        longAudio += mpegFrames();
    // The album artist is only in the APE tag, so the row fails unless all three tags are found.
    // APE goes before ID3v1, which has to be the last 128 bytes.
    QTest::newRow("long MP3: ID3v2 at the start, APE and ID3v1 at the end")
        << QByteArray("long.mp3")
        << id3v2Tag(4, {{"TPE1", u"Nina Simone"_s}, {"TIT2", u"Sinnerman"_s}}) + longAudio +
               apeTag({{"Album Artist", u"Nina"_s}}) +
               id3v1Tag("Sinnerman (short)", "Nina", "Pastel Blues", "1965", 3, 8)
        << expect("Nina Simone", "Pastel Blues", "Sinnerman", "Jazz", "Nina", "3", "", "1965");
    // The composer frame holds 30001 bytes and the title comes after it, so the title is only
    // found if the tag is followed past the long frame. Its size also needs three of the synchsafe
    // bytes: 00 01 6a 31.
    QTest::newRow("ID3v2 tag larger than a piece, audio after it")
        << QByteArray("big-tag.mp3")
        << id3v2Tag(4, {{"TPE1", u"Nina Simone"_s}, {"TCOM", QString(30000, u'c')}, {"TIT2", u"Sinnerman"_s}}) +
               longAudio
        << expect("Nina Simone", "", "Sinnerman", "", "", "", "", "");
    // A TXXX frame holds a description and a value with a zero character between them, and the _s
    // literal keeps that zero. The T in the date is expected back as a space.
    QTest::newRow("ID3v2.4 genre by number, date with a time, album artist in TXXX")
        << QByteArray("n.mp3")
        << id3v2Tag(4, {{"TCON", u"17"_s}, {"TDRC", u"2019-05-03T10:00"_s}, {"TXXX", u"ALBUM ARTIST\0Various"_s}}) +
               mpegFrames()
        << expect("", "", "", "Rock", "Various", "", "", "2019-05-03 10:00");
    // The frames in the tag's order: the first that has the field gives it, empty or not.
    QTest::newRow("ID3v2.4 TXXX before the frame of the same field, an empty artist")
        << QByteArray("o.mp3")
        << id3v2Tag(4, {{"TXXX", u"ALBUMARTIST\0From TXXX"_s},
                        {"TPE2", u"From TPE2"_s},
                        {"TPE1", u""_s},
                        {"TXXX", u"ARTIST\0Second"_s},
                        {"TXXX", u"YEAR\0"
                                 "1999"_s},
                        {"TDRC", u"2001"_s}}) +
               mpegFrames()
        << expect("Second", "", "", "", "From TXXX", "", "", "2001");
    // ID3v2.4 separates several values in one frame by a zero character; just the text before the
    // first of them is wanted.
    QTest::newRow("ID3v2.4 with two artists: the first")
        << QByteArray("h.mp3") << id3v2Tag(4, {{"TPE1", u"Alpha\0Beta"_s}, {"TIT2", u"Duet"_s}}) + mpegFrames()
        << expect("Alpha", "", "Duet", "", "", "", "", "");
    // Having no tags is not a problem: readsTags still expects TagsProblem::None, with each field
    // empty.
    QTest::newRow("MP3 without tags") << QByteArray("i.mp3") << mpegFrames() << expect("", "", "", "", "", "", "", "");
    // TagLib knows an MP3 by a frame right after the tag; here one is not found, but the name says
    // MP3 and the tag is whole.
    QTest::newRow("MP3 whose audio is cut short")
        << QByteArray("j.mp3") << id3v2Tag(4, full) + mpegFrames().left(100) << fullExpected;
    // The filler byte 0x55 is never 0xff, so nothing in the 2000 bytes can pass for the start of a
    // frame.
    QTest::newRow("MP3 with junk between the tag and the audio")
        << QByteArray("k.mp3") << id3v2Tag(3, {{"TIT2", u"Padded"_s}}) + QByteArray(2000, '\x55') + mpegFrames()
        << expect("", "", "Padded", "", "", "", "", "");

    QTest::newRow("FLAC") << QByteArray("a.flac")
                          << flacFile({{"ARTIST", u"Ólafur Arnalds"_s},
                                       {"ALBUM", u"re:member"_s},
                                       {"TITLE", u"saman"_s},
                                       {"GENRE", u"Ambient"_s},
                                       {"ALBUMARTIST", u"Ólafur Arnalds"_s},
                                       {"TRACKNUMBER", u"3/12"_s},
                                       {"DISCNUMBER", u"1"_s},
                                       {"DATE", u"2018"_s}})
                          << expect("Ólafur Arnalds", "re:member", "saman", "Ambient", "Ólafur Arnalds", "3/12", "1",
                                    "2018");
    // Keys are matched without regard to case, as the lower-case title shows, and "ALBUM ARTIST"
    // and "YEAR" count as ALBUMARTIST and DATE.
    QTest::newRow("FLAC, repeated field: the first; other names for album artist and year")
        << QByteArray("b.flac")
        << flacFile({{"ARTIST", u"First"_s},
                     {"ARTIST", u"Second"_s},
                     {"ALBUM ARTIST", u"Both"_s},
                     {"YEAR", u"1999"_s},
                     {"title", u"lower-case key"_s}})
        << expect("First", "", "lower-case key", "", "Both", "", "", "1999");
    QTest::newRow("Ogg Vorbis") << QByteArray("a.ogg")
                                << vorbisFile({{"ARTIST", u"Sigur Rós"_s},
                                               {"ALBUM", u"Takk..."_s},
                                               {"TITLE", u"Hoppípolla"_s},
                                               {"GENRE", u"Post-rock"_s},
                                               {"ALBUMARTIST", u"Sigur Rós"_s},
                                               {"TRACKNUMBER", u"3/11"_s},
                                               {"DISCNUMBER", u"1/1"_s},
                                               {"DATE", u"2005-09-12"_s}})
                                << expect("Sigur Rós", "Takk...", "Hoppípolla", "Post-rock", "Sigur Rós", "3/11", "1/1",
                                          "2005-09-12");
    QTest::newRow("Opus") << QByteArray("a.opus")
                          << opusFile({{"ARTIST", u"Agnes Obel"_s},
                                       {"TITLE", u"Riverside"_s},
                                       {"TRACKNUMBER", u"2"_s},
                                       {"DATE", u"2010"_s}})
                          << expect("Agnes Obel", "", "Riverside", "", "", "2", "", "2010");
    QTest::newRow("M4A") << QByteArray("a.m4a")
                         << mp4File(mp4Text(copyrightSign("ART"), u"Röyksopp"_s) +
                                    mp4Text(copyrightSign("alb"), u"Melody A.M."_s) +
                                    mp4Text(copyrightSign("nam"), u"Eple"_s) +
                                    mp4Text(copyrightSign("gen"), u"Electronic"_s) + mp4Text("aART", u"Röyksopp"_s) +
                                    mp4Pair("trkn", 3, 12) + mp4Pair("disk", 1, 2) +
                                    mp4Text(copyrightSign("day"), u"2001"_s))
                         << expect("Röyksopp", "Melody A.M.", "Eple", "Electronic", "Röyksopp", "3/12", "1/2", "2001");
    // Title and artist come from the content description object, the other six fields from the WM/
    // attributes, so both objects have to be read.
    QTest::newRow("WMA") << QByteArray("a.wma")
                         << asfFile(u"Teardrop"_s, u"Massive Attack"_s,
                                    {{"WM/AlbumTitle", u"Mezzanine"_s},
                                     {"WM/Genre", u"Trip-Hop"_s},
                                     {"WM/AlbumArtist", u"Massive Attack"_s},
                                     {"WM/TrackNumber", u"3/11"_s},
                                     {"WM/PartOfSet", u"1/1"_s},
                                     {"WM/Year", u"1998"_s}})
                         << expect("Massive Attack", "Mezzanine", "Teardrop", "Trip-Hop", "Massive Attack", "3/11",
                                   "1/1", "1998");

    // The content decides, not the name.
    QTest::newRow("MP3 named .ogg") << QByteArray("mislabelled.ogg") << id3v2Tag(4, full) + mpegFrames()
                                    << fullExpected;
    QTest::newRow("FLAC named .mp3") << QByteArray("mislabelled.mp3") << flacFile({{"TITLE", u"Really FLAC"_s}})
                                     << expect("", "", "Really FLAC", "", "", "", "", "");
    QTest::newRow("no extension") << QByteArray("song") << opusFile({{"TITLE", u"Bare"_s}})
                                  << expect("", "", "Bare", "", "", "", "", "");

    // The name reaches the system as it is.
    QTest::newRow("name outside ASCII") << QByteArray("été – Björk ♫.mp3") << id3v2Tag(4, full) + mpegFrames()
                                        << fullExpected;
#ifndef Q_OS_WIN
    // Neither 0xe9 nor 0xff is valid UTF-8 where it stands here. The row is left out on Windows,
    // where file names are UTF-16.
    QTest::newRow("name that is not UTF-8")
        << QByteArray("caf\xe9 \xff.mp3") << id3v2Tag(4, full) + mpegFrames() << fullExpected;
#endif
}

void TestFileTags::readsTags()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    const Read read = readUnchanged(name, content);
    // A file that could not be made, or was changed by the read, is reported first, because the
    // tags would say little then.
    QVERIFY2(read.fault.isEmpty(), qPrintable(read.fault));
    const FileTags &tags = read.tags;
    // Checked before the fields, so that a failed read shows its kind of problem and not just a
    // list of empty strings.
    QCOMPARE(tags.problem, TagsProblem::None);
    QVERIFY(tags.readable());
    QCOMPARE(fieldsOf(tags), expected);
}

void TestFileTags::problems_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TagsProblem>("problem");
    QTest::addColumn<QString>("detail");

    const Fields tags = {{"TPE1", u"Nina Simone"_s}, {"TIT2", u"Sinnerman"_s}, {"TRCK", u"3/12"_s}};
    const QByteArray id3 = id3v2Tag(4, tags);
    // The seed is fixed, so each run tests the same bytes and a failure can be repeated.
    QRandomGenerator noise(20260);
    QByteArray random(4096, '\0');
    for (char &byte : random)
        byte = char(noise.bounded(256));

    QTest::newRow("empty file") << QByteArray("empty.mp3") << QByteArray() << TagsProblem::NotMusic << QString();
    QTest::newRow("text under a music name")
        << QByteArray("notes.mp3") << QByteArray("Track list:\n1. Sinnerman\n2. Feeling Good\n")
        << TagsProblem::NotMusic << QString();
    QTest::newRow("noise") << QByteArray("noise.flac") << random << TagsProblem::NotMusic << QString();
    // The tag is whole, but what follows is no music and the name does not say MP3. The row in
    // readsTags with cut audio is the counterpart: there the name tips the balance.
    QTest::newRow("noise after an ID3v2 tag, not named .mp3")
        << QByteArray("noise.ogg") << id3 + random << TagsProblem::NotMusic << QString();
    // Five bytes are exactly the data of the last frame, the encoding byte and "3/12". Its header
    // is still there and promises data that is gone.
    QTest::newRow("ID3v2 tag cut short") << QByteArray("cut.mp3") << id3.left(id3.size() - 5) << TagsProblem::Damaged
                                         << u"MP3"_s;
    // The header still states the size of the frames that were cut off, so this counts as damaged
    // and not as an empty tag.
    QTest::newRow("ID3v2 header alone") << QByteArray("header.mp3") << id3.left(10) << TagsProblem::Damaged << u"MP3"_s;

    // The last field is "TITLE=saman", 11 bytes, so cutting 10 leaves its length and one letter.
    const QByteArray flac = flacFile({{"ARTIST", u"Ólafur Arnalds"_s}, {"TITLE", u"saman"_s}});
    QTest::newRow("FLAC cut in its Vorbis comment")
        << QByteArray("cut.flac") << flac.left(flac.size() - 10) << TagsProblem::Damaged << u"FLAC"_s;
    QTest::newRow("FLAC without STREAMINFO")
        << QByteArray("nostreaminfo.flac") << "fLaC" + flacBlock(4, vorbisComment({{"TITLE", u"x"_s}}), true)
        << TagsProblem::Damaged << u"FLAC"_s;
    QTest::newRow("FLAC mark alone") << QByteArray("mark.flac") << QByteArray("fLaC") << TagsProblem::Damaged
                                     << u"FLAC"_s;

    const QByteArray vorbis = vorbisFile({{"TITLE", u"Hoppípolla"_s}});
    // The search starts at 1 to pass over the mark of the first page at 0.
    const qsizetype secondPage = vorbis.indexOf("OggS", 1);
    QTest::newRow("Ogg Vorbis without its comment page")
        << QByteArray("cut.ogg") << vorbis.left(secondPage) << TagsProblem::Damaged << u"Ogg Vorbis"_s;
    // Cuts back from the start of the third page by six bytes: the framing byte and the last five
    // letters of the title.
    QTest::newRow("Ogg Vorbis cut in its comment")
        << QByteArray("cutcomment.ogg") << vorbis.left(vorbis.indexOf("OggS", secondPage + 1) - 6)
        << TagsProblem::Damaged << u"Ogg Vorbis"_s;
    const QByteArray opus = opusFile({{"TITLE", u"Riverside"_s}});
    // The last page goes and so do the eight bytes before it, which leaves the title field ending
    // in "TITLE=R".
    QTest::newRow("Opus cut in its tags")
        << QByteArray("cut.opus") << opus.left(opus.lastIndexOf("OggS") - 8) << TagsProblem::Damaged << u"Opus"_s;

    const QByteArray m4a = mp4File(mp4Text(copyrightSign("nam"), u"Eple"_s));
    // Ten bytes from the start of the name "ilst" is six past it: the size of the first item and
    // half its name. The boxes around it still state their full sizes.
    QTest::newRow("M4A cut in its moov box")
        << QByteArray("cut.m4a") << m4a.left(m4a.indexOf("ilst") + 10) << TagsProblem::Damaged << u"MP4"_s;
    // The size of a box stands four bytes before its name, so this cuts just at the end of "ftyp".
    QTest::newRow("M4A without a moov box")
        << QByteArray("nomoov.m4a") << m4a.left(m4a.indexOf("moov") - 4) << TagsProblem::Damaged << u"MP4"_s;

    const QByteArray wma = asfFile(u"Teardrop"_s, u"Massive Attack"_s, {{"WM/AlbumTitle", u"Mezzanine"_s}});
    // 70 is 30 for the header, 24 for the empty first object and 16 for the GUID of the second, so
    // the file ends where that object's size should be.
    QTest::newRow("WMA cut in its header") << QByteArray("cut.wma") << wma.left(70) << TagsProblem::Damaged << u"WMA"_s;
    // Takes the terminator and the last two letters of "Mezzanine", four bytes short of nothing
    // else: the length before the value still says 20.
    QTest::newRow("WMA cut in its attributes")
        << QByteArray("cutattributes.wma") << wma.left(wma.size() - 6) << TagsProblem::Damaged << u"WMA"_s;
}

void TestFileTags::problems()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, content);
    QFETCH(TagsProblem, problem);
    QFETCH(QString, detail);

    const Read read = readUnchanged(name, content);
    QVERIFY2(read.fault.isEmpty(), qPrintable(read.fault));
    const FileTags &tags = read.tags;
    QCOMPARE(tags.problem, problem);
    QVERIFY(!tags.readable());
    QCOMPARE(tags.detail, detail);
    // No part of the tags may be handed out with a problem, even if some fields lie whole before
    // the cut, as the artist does in the cut FLAC.
    QCOMPARE(fieldsOf(tags), expect("", "", "", "", "", "", "", ""));
}

void TestFileTags::missingFile()
{
    QTemporaryDir dir;
    const FileTags tags = ReadFileTags(dir.path(), "gone.mp3");
    QCOMPARE(tags.problem, TagsProblem::CannotOpen);
    // The wording depends on the system, so the test asks only that there is some.
    QVERIFY2(!tags.detail.isEmpty(), "the system's reason is given");
    // Opening a missing file in a mode that can write might create it; the read must leave the
    // folder as it was.
    QVERIFY(!QFile::exists(dir.filePath(u"gone.mp3"_s)));
}

void TestFileTags::pipeUnderAMusicName()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes live outside folders on Windows");
#else
    // Opening a pipe for reading waits for a writer: reading its "tags" must not.
    QTemporaryDir dir;
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"pipe.mp3"_s)).constData(), 0644), 0);
    // Nothing ever opens the other end of this pipe, so a read that waited for a writer would hang
    // the test here. Which problem is reported is left open.
    const FileTags tags = ReadFileTags(dir.path(), "pipe.mp3");
    QVERIFY(!tags.readable());
#endif
}

// No application object is made, so ReadFileTags is tested without one. The include after it is
// needed because a class with Q_OBJECT is defined in this .cpp file.
QTEST_APPLESS_MAIN(TestFileTags)
#include "tst_filetags.moc"
