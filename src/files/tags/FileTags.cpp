// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/FileTags.h"

#include "files/tags/TagStream.h"

#include <apetag.h>
#include <asffile.h>
#include <flacfile.h>
#include <id3v1tag.h>
#include <id3v2framefactory.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <mp4file.h>
#include <mpegfile.h>
#include <opusfile.h>
#include <tiostream.h>
#include <tpropertymap.h>
#include <vorbisfile.h>
#include <xiphcomment.h>

#include <array>
#include <exception>
#include <vector>

namespace {

using TagLib::IOStream;

// A file's tags as TagLib's property maps, the most trusted first: a field missing from one may
// be in the next (an MP3's old ID3v1 tag often has the genre its ID3v2 tag lacks).
using TagMaps = std::vector<TagLib::PropertyMap>;

// Where each field is found, in the names TagLib gives every format's own keys (TPE2, aART,
// WM/AlbumArtist and so on are all ALBUMARTIST), with the other names Vorbis comments are seen with.
struct Field
{
    QString FileTags::*member;
    std::array<const char *, 2> keys;
};
const Field Fields[] = {
    {&FileTags::artist, {"ARTIST", nullptr}},
    {&FileTags::album, {"ALBUM", nullptr}},
    {&FileTags::title, {"TITLE", nullptr}},
    {&FileTags::genre, {"GENRE", nullptr}},
    {&FileTags::albumArtist, {"ALBUMARTIST", "ALBUM ARTIST"}},
    {&FileTags::track, {"TRACKNUMBER", nullptr}},
    {&FileTags::disc, {"DISCNUMBER", nullptr}},
    {&FileTags::date, {"DATE", "YEAR"}},
};

QString toQString(const TagLib::String &text)
{
    // wchar_t is UTF-32 on Linux and UTF-16 on Windows; Qt knows both.
    return QString::fromWCharArray(text.toCWString(), static_cast<qsizetype>(text.size()));
}

// The first value under the first of the field's keys whose first value is not empty.
QString firstValue(const TagLib::PropertyMap &map, const Field &field)
{
    for (const char *key : field.keys) {
        if (!key)
            continue;
        const auto found = map.find(key);
        if (found == map.end())
            continue;
        for (const TagLib::String &value : found->second) {
            if (!value.isEmpty())
                return toQString(value);
            break; // the first value only, even when it is empty
        }
    }
    return {};
}

void fill(FileTags &tags, const TagMaps &maps)
{
    for (const Field &field : Fields) {
        for (const TagLib::PropertyMap &map : maps) {
            QString value = firstValue(map, field);
            if (!value.isEmpty()) {
                tags.*field.member = std::move(value);
                break;
            }
        }
    }
}

// MPEG::File and FLAC::File give the properties of their first tag only; each tag is read here.
TagMaps mapsOf(TagLib::MPEG::File &mpeg)
{
    TagMaps maps;
    if (mpeg.hasID3v2Tag())
        maps.push_back(mpeg.ID3v2Tag()->properties());
    if (mpeg.hasAPETag())
        maps.push_back(mpeg.APETag()->properties());
    if (mpeg.hasID3v1Tag())
        maps.push_back(mpeg.ID3v1Tag()->properties());
    return maps;
}

TagMaps mapsOf(TagLib::FLAC::File &flac)
{
    TagMaps maps;
    if (flac.hasXiphComment())
        maps.push_back(flac.xiphComment()->properties());
    if (flac.hasID3v2Tag())
        maps.push_back(flac.ID3v2Tag()->properties());
    if (flac.hasID3v1Tag())
        maps.push_back(flac.ID3v1Tag()->properties());
    return maps;
}

TagMaps mapsOf(TagLib::File &file)
{
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(&file))
        return mapsOf(*mpeg);
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file))
        return mapsOf(*flac);
    return {file.properties()};
}

struct Opened
{
    std::unique_ptr<TagLib::File> file;
    QString format;
};

// The format the content shows, looked for in TagLib's own order: MPEG first, as its mark is two
// whole frame headers in a row, which the looser marks of the others ("fLaC", "OggS" anywhere near
// the start) cannot stand in for. The audio itself is never read.
Opened openByContent(IOStream *stream)
{
    using namespace TagLib;
    constexpr bool noAudio = false;
    if (MPEG::File::isSupported(stream))
        return {std::make_unique<MPEG::File>(stream, ID3v2::FrameFactory::instance(), noAudio), QStringLiteral("MP3")};
    if (Ogg::Vorbis::File::isSupported(stream))
        return {std::make_unique<Ogg::Vorbis::File>(stream, noAudio), QStringLiteral("Ogg Vorbis")};
    if (FLAC::File::isSupported(stream))
        return {std::make_unique<FLAC::File>(stream, ID3v2::FrameFactory::instance(), noAudio), QStringLiteral("FLAC")};
    if (Ogg::Opus::File::isSupported(stream))
        return {std::make_unique<Ogg::Opus::File>(stream, noAudio), QStringLiteral("Opus")};
    if (MP4::File::isSupported(stream))
        return {std::make_unique<MP4::File>(stream, noAudio), QStringLiteral("MP4")};
    if (ASF::File::isSupported(stream))
        return {std::make_unique<ASF::File>(stream, noAudio), QStringLiteral("WMA")};
    return {};
}

// Whether a Vorbis comment (from `offset` in a packet) ends within it: every length it gives fits.
bool commentFits(const TagLib::ByteVector &packet, unsigned int offset)
{
    qint64 at = offset;
    const auto lengthAt = [&packet](qint64 pos) {
        return pos + 4 <= packet.size() ? qint64(packet.toUInt(static_cast<unsigned int>(pos), false)) : -1;
    };
    const qint64 vendor = lengthAt(at);
    if (vendor < 0)
        return false;
    at += 4 + vendor;
    const qint64 count = lengthAt(at);
    if (count < 0)
        return false;
    at += 4;
    for (qint64 field = 0; field < count; ++field) {
        const qint64 length = lengthAt(at);
        if (length < 0)
            return false;
        at += 4 + length;
    }
    return at <= packet.size();
}

// Whether the tags lie whole within the file. Of a Vorbis comment or an ASF header cut short,
// TagLib reads what is there and says nothing; FLAC's blocks, MP4's boxes and an MP3's tags it
// checks itself.
bool tagsWhole(TagLib::File &file)
{
    if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(&file))
        return commentFits(vorbis->packet(1), 7); // after "\x03vorbis"
    if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(&file))
        return commentFits(opus->packet(1), 8); // after "OpusTags"
    if (dynamic_cast<TagLib::ASF::File *>(&file)) {
        // The header object's size, after its 16-byte id, holds every tag.
        file.seek(16);
        const TagLib::ByteVector size = file.readBlock(8);
        return size.size() == 8 && size.toLongLong(false) <= static_cast<long long>(file.length());
    }
    return true;
}

FileTags failed(TagsProblem why, const QString &detail = {})
{
    FileTags tags;
    tags.problem = why;
    tags.detail = detail;
    return tags;
}

FileTags readFrom(IOStream *stream, const QByteArray &rawName)
{
    Opened opened = openByContent(stream);
    // TagLib's MP3 mark looks for the first frame just after the ID3v2 tag: one that starts further
    // on (a second tag, padding the tag does not count) is missed. A file named .mp3 is then taken
    // for one when it has a tag that lies whole within it; its audio is not needed for its tags.
    if (!opened.file && NamedMp3(rawName)) {
        auto mpeg = std::make_unique<TagLib::MPEG::File>(stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (!mpeg->isValid())
            return failed(TagsProblem::NotMusic);
        if (mpeg->hasID3v2Tag() && static_cast<long long>(mpeg->ID3v2Tag()->header()->completeTagSize()) >
                                       static_cast<long long>(mpeg->length()))
            return failed(TagsProblem::Damaged, QStringLiteral("MP3"));
        if (!mpeg->hasID3v2Tag() && !mpeg->hasAPETag() && !mpeg->hasID3v1Tag())
            return failed(TagsProblem::NotMusic);
        opened = {std::move(mpeg), QStringLiteral("MP3")};
    }
    if (!opened.file)
        return failed(TagsProblem::NotMusic);
    if (!opened.file->isValid() || !tagsWhole(*opened.file))
        return failed(TagsProblem::Damaged, opened.format);

    FileTags tags;
    fill(tags, mapsOf(*opened.file));
    return tags;
}

} // namespace

FileTags ReadFileTags(const QString &folder, const QByteArray &rawName, std::optional<FileState> *opened)
{
    QString error;
    const std::unique_ptr<TagLib::IOStream> stream = OpenTagStream(folder, rawName, error, opened);
    if (!stream)
        return failed(TagsProblem::CannotOpen, error);
    // TagLib takes apart whatever a file holds. Where it gives up by throwing (memory refused,
    // text its UTF-8 decoder rejects), the file counts as damaged rather than ending the program.
    try {
        return readFrom(stream.get(), rawName);
    } catch (const std::exception &) {
        return failed(TagsProblem::Damaged);
    }
}

bool NamedMp3(QByteArrayView rawName)
{
    return rawName.size() > 4 && rawName.last(4).compare(".mp3", Qt::CaseInsensitive) == 0;
}
