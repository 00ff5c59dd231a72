// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/FileTags.h"

#include "files/tags/TagStream.h"

#include <apetag.h>
#include <asffile.h>
#include <flacfile.h>
#include <id3v1genres.h>
#include <id3v1tag.h>
#include <id3v2framefactory.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <mp4file.h>
#include <mpegfile.h>
#include <opusfile.h>
#include <textidentificationframe.h>
#include <tiostream.h>
#include <tpropertymap.h>
#include <vorbisfile.h>
#include <xiphcomment.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

namespace {

using TagLib::IOStream;

// The names TagLib gives the fields in every format (TPE2, aART, WM/AlbumArtist and so on are all
// ALBUMARTIST), with the other names Vorbis comments are seen with.
enum Key : quint8 { Artist, Album, Title, Genre, AlbumArtist, AlbumArtistSpaced, Track, Disc, Date, Year, KeyCount };
const char *const KeyNames[KeyCount] = {"ARTIST",       "ALBUM",       "TITLE",      "GENRE", "ALBUMARTIST",
                                        "ALBUM ARTIST", "TRACKNUMBER", "DISCNUMBER", "DATE",  "YEAR"};

const TagLib::String &keyName(Key key)
{
    // Made once: a lookup by a char pointer would make a TagLib::String each time.
    static const std::array<TagLib::String, KeyCount> names = [] {
        std::array<TagLib::String, KeyCount> made;
        for (int key = 0; key < KeyCount; ++key)
            made[size_t(key)] = KeyNames[key];
        return made;
    }();
    return names[key];
}

// What one tag says under each key: the first of its values there, where it has any.
struct FirstValues
{
    std::array<TagLib::String, KeyCount> values;
    std::array<bool, KeyCount> found{};

    void offer(Key key, const TagLib::StringList &list)
    {
        if (!found[key] && !list.isEmpty()) {
            values[key] = list.front();
            found[key] = true;
        }
    }
};

// A file's tags, the most trusted first: a field missing from one may be in the next (an MP3's
// old ID3v1 tag often has the genre its ID3v2 tag lacks).
using Tags = std::vector<FirstValues>;

// Where each field is found: the first of its keys whose first value is not empty.
struct Field
{
    QString FileTags::*member;
    std::array<Key, 2> keys;
};
const Field Fields[] = {
    {&FileTags::artist, {Artist, Artist}},
    {&FileTags::album, {Album, Album}},
    {&FileTags::title, {Title, Title}},
    {&FileTags::genre, {Genre, Genre}},
    {&FileTags::albumArtist, {AlbumArtist, AlbumArtistSpaced}},
    {&FileTags::track, {Track, Track}},
    {&FileTags::disc, {Disc, Disc}},
    {&FileTags::date, {Date, Year}},
};

QString toQString(const TagLib::String &text)
{
    // wchar_t is UTF-32 on Linux and UTF-16 on Windows; Qt knows both.
    return QString::fromWCharArray(text.toCWString(), static_cast<qsizetype>(text.size()));
}

void fill(FileTags &tags, const Tags &inFile)
{
    for (const Field &field : Fields) {
        for (const FirstValues &tag : inFile) {
            const auto key = std::find_if(field.keys.begin(), field.keys.end(), [&tag](Key k) {
                return tag.found[k] && !tag.values[k].isEmpty(); // the first value only, even when it is empty
            });
            if (key != field.keys.end()) {
                tags.*field.member = toQString(tag.values[*key]);
                break;
            }
        }
    }
}

FirstValues firstValues(const TagLib::PropertyMap &map)
{
    FirstValues first;
    for (int key = 0; key < KeyCount; ++key) {
        const auto found = map.find(keyName(Key(key)));
        if (found != map.end())
            first.offer(Key(key), found->second);
    }
    return first;
}

// The key a text frame of an ID3v2 tag gives its values under, as the tag's properties() would:
// the frames the fields come from, and the older date frames that TagLib files under DATE too.
// Any other frame but TXXX (whose key is its description) has none of these keys.
std::optional<Key> id3v2Key(const TagLib::ByteVector &id)
{
    static const std::pair<const char *, Key> keys[] = {
        {"TPE1", Artist}, {"TALB", Album}, {"TIT2", Title}, {"TCON", Genre}, {"TPE2", AlbumArtist}, {"TRCK", Track},
        {"TPOS", Disc},   {"TDRC", Date},  {"TYER", Date},  {"TDAT", Date},  {"TIME", Date},        {"TRDA", Date},
    };
    if (id.size() != 4)
        return std::nullopt;
    for (const auto &[name, key] : keys) {
        if (std::memcmp(id.data(), name, 4) == 0)
            return key;
    }
    return std::nullopt;
}

// An ID3v2 tag's first values, frame by frame in the tag's order, as properties() gives them but
// without making the map of every frame's properties that it would: a tag holds many frames that
// give no field (pictures, comments, the encoder's name), and the map took more than half as long
// as parsing the tag itself. A text frame's values are its fields; a genre given by number is the
// genre's name, a date's "T" before the time a space, as TagLib has them.
FirstValues firstValues(const TagLib::ID3v2::Tag &tag)
{
    FirstValues first;
    for (const TagLib::ID3v2::Frame *frame : tag.frameList()) {
        const TagLib::ByteVector &id = frame->frameID();
        const std::optional<Key> key = id3v2Key(id);
        if (!key) {
            // Its description is its key: TagLib's reading of it, key and all.
            if (const auto *user = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame)) {
                const TagLib::PropertyMap properties = user->asProperties();
                for (int k = 0; k < KeyCount; ++k) {
                    const auto found = properties.find(keyName(Key(k)));
                    if (found != properties.end())
                        first.offer(Key(k), found->second);
                }
            }
            continue;
        }
        // Not a text frame: one TagLib could not take apart (encrypted, or compressed where TagLib has
        // no zlib), which gives no value.
        const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame);
        if (!text)
            continue;
        if (first.found[*key])
            continue;
        TagLib::StringList values = text->fieldList();
        if (values.isEmpty())
            continue;
        TagLib::String &value = values.front();
        if (*key == Genre) {
            bool number = false;
            const int genre = value.toInt(&number);
            if (number)
                value = TagLib::ID3v1::genre(genre);
        } else if (*key == Date) {
            const int time = value.find("T");
            if (time != -1)
                value[time] = L' ';
        }
        first.offer(*key, values);
    }
    return first;
}

// MPEG::File and FLAC::File give the properties of their first tag only; each tag is read here.
Tags tagsOf(TagLib::MPEG::File &mpeg)
{
    Tags tags;
    if (mpeg.hasID3v2Tag())
        tags.push_back(firstValues(*mpeg.ID3v2Tag()));
    if (mpeg.hasAPETag())
        tags.push_back(firstValues(mpeg.APETag()->properties()));
    if (mpeg.hasID3v1Tag())
        tags.push_back(firstValues(mpeg.ID3v1Tag()->properties()));
    return tags;
}

Tags tagsOf(TagLib::FLAC::File &flac)
{
    Tags tags;
    if (flac.hasXiphComment())
        tags.push_back(firstValues(flac.xiphComment()->properties()));
    if (flac.hasID3v2Tag())
        tags.push_back(firstValues(*flac.ID3v2Tag()));
    if (flac.hasID3v1Tag())
        tags.push_back(firstValues(flac.ID3v1Tag()->properties()));
    return tags;
}

Tags tagsOf(TagLib::File &file)
{
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(&file))
        return tagsOf(*mpeg);
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(&file))
        return tagsOf(*flac);
    return {firstValues(file.properties())};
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
    fill(tags, tagsOf(*opened.file));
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
