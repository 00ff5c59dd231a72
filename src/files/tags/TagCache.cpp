// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/TagCache.h"

#include "files/tags/FileState.h"
#include "files/tags/FileTagSource.h"
#include "files/tags/FileTags.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Which file a read came from: what a rename keeps.
struct Key
{
    quint64 volume = 0;
    quint64 file = 0;

    friend bool operator==(const Key &, const Key &) = default;
};

size_t qHash(const Key &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.volume, key.file);
}

// The fields of TagValues that a read fills, in the order they are kept.
constexpr std::array<QString TagValues::*, 8> keptFields{
    &TagValues::artist,      &TagValues::album, &TagValues::title, &TagValues::genre,
    &TagValues::albumArtist, &TagValues::track, &TagValues::disc,  &TagValues::date,
};

// A read as it is kept: a header (what the read found, whether its texts take two bytes a
// character, where each text ends), then the texts one after the other: in Latin-1 where every
// character of them fits, as most tags do, else in UTF-16. Either way they come back exactly as
// they went in.
struct Header
{
    RuleRefusal::Kind refusal = RuleRefusal::Kind::None;
    bool wide = false;
    std::array<quint32, keptFields.size()> ends{};
};

Header headerOf(const char *packed)
{
    Header header;
    std::memcpy(&header, packed, sizeof header);
    return header;
}

size_t packedSize(const char *packed)
{
    const Header header = headerOf(packed);
    return sizeof(Header) + size_t(header.ends.back()) * (header.wide ? 2 : 1);
}

void pack(const TagRead &read, std::string &out)
{
    std::array<QStringView, keptFields.size()> texts;
    if (read.values) {
        for (size_t i = 0; i < keptFields.size(); ++i)
            texts[i] = (*read.values).*keptFields[i];
    } else {
        texts[0] = read.refusal.detail;
    }
    Header header;
    header.refusal = read.values ? RuleRefusal::Kind::None : read.refusal.kind;
    quint32 end = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        end += quint32(texts[i].size());
        header.ends[i] = end;
        header.wide =
            header.wide || std::any_of(texts[i].begin(), texts[i].end(), [](QChar c) { return c.unicode() > 0xff; });
    }
    out.resize(sizeof(Header) + end * (header.wide ? 2 : 1));
    std::memcpy(out.data(), &header, sizeof header);
    char *at = out.data() + sizeof(Header);
    for (const QStringView text : texts) {
        if (header.wide) {
            std::memcpy(at, text.utf16(), size_t(text.size()) * 2);
            at += size_t(text.size()) * 2;
        } else {
            at = std::transform(text.begin(), text.end(), at, [](QChar c) { return char(c.unicode()); });
        }
    }
}

TagRead unpack(const char *packed)
{
    const Header header = headerOf(packed);
    const char *texts = packed + sizeof(Header);
    const auto text = [&](size_t i) {
        const quint32 from = i == 0 ? 0 : header.ends[i - 1];
        const qsizetype size = qsizetype(header.ends[i] - from);
        if (header.wide) {
            QString out(size, Qt::Uninitialized);
            std::memcpy(out.data(), texts + size_t(from) * 2, size_t(size) * 2);
            return out;
        }
        return QString::fromLatin1(texts + from, size);
    };
    TagRead read;
    if (header.refusal != RuleRefusal::Kind::None) {
        read.refusal = {header.refusal, text(0)};
        return read;
    }
    read.values.emplace();
    for (size_t i = 0; i < keptFields.size(); ++i)
        (*read.values).*keptFields[i] = text(i);
    return read;
}

// The kept reads of one shard side by side in large pieces of memory, rather than in a piece of
// their own each: a hundred thousand of them would otherwise pay a heap block's overhead each,
// and lie scattered among what the reading threads freed. The read of a changed file takes the
// place of the old one in the map, not in memory: once more is left behind than is in use, what
// is in use is copied into new pieces (see compacted).
class Texts
{
public:
    const char *add(std::string_view bytes)
    {
        if (m_left < bytes.size()) {
            const size_t size = std::max(bytes.size(), pieceSize);
            m_pieces.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_next = m_pieces.back().get();
            m_left = size;
        }
        char *at = m_next;
        std::memcpy(at, bytes.data(), bytes.size());
        m_next += bytes.size();
        m_left -= bytes.size();
        m_inUse += bytes.size();
        return at;
    }
    void leave(const char *packed)
    {
        const size_t size = packedSize(packed);
        m_inUse -= size;
        m_leftBehind += size;
    }
    bool wasteful() const { return m_leftBehind > m_inUse && m_leftBehind > pieceSize; }

private:
    static constexpr size_t pieceSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_pieces;
    char *m_next = nullptr;
    size_t m_left = 0;
    size_t m_inUse = 0;
    size_t m_leftBehind = 0;
};

struct Kept
{
    qint64 size = 0;
    qint64 modified = 0;
    const char *read = nullptr; // packed, in the shard's Texts
    bool namedMp3 = false;      // the name a file was read under matters only this far (see NamedMp3)
};

// The lock is shared by a sixteenth of the files, so threads reading at once seldom wait on one
// another; each shard on a cache line of its own, so they do not slow each other down either.
constexpr size_t shardCount = 16;

// A file changed this recently may change again within the same tick of the file system's clock
// (two seconds on FAT, a few milliseconds elsewhere) and keep its time: what is read of it now is
// not remembered, as its key could not tell the next change.
constexpr qint64 settleNanoseconds = 3'000'000'000;

qint64 nowNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

struct alignas(64) TagCache::Shard
{
    std::mutex lock;
    QHash<Key, Kept> reads;
    Texts texts;

    void keep(const Key &key, Kept kept, std::string_view packed)
    {
        kept.read = texts.add(packed);
        const auto place = reads.find(key);
        if (place == reads.end()) {
            reads.insert(key, kept);
        } else {
            texts.leave(place->read);
            *place = kept;
        }
        if (texts.wasteful())
            compact();
    }

    void compact()
    {
        Texts fresh;
        for (Kept &kept : reads)
            kept.read = fresh.add({kept.read, packedSize(kept.read)});
        texts = std::move(fresh);
    }
};

TagCache::TagCache() : m_shards(std::make_unique<Shard[]>(shardCount)) {}

TagCache::~TagCache() = default;

TagRead TagCache::tagsOf(QStringView folder, QByteArrayView fileName) const
{
    const QString folderText = folder.toString();
    const QByteArray name = fileName.toByteArray();
    const qint64 now = nowNanoseconds();
    const std::optional<FileState> state = StateOfFile(folderText, name);
    if (!state) // no plain file there, or none to look at: the read says what is wrong
        return TagReadOf(ReadFileTags(folderText, name));

    const bool namedMp3 = NamedMp3(fileName);
    const Key key{state->volume, state->file};
    Shard &shard = m_shards[qHash(key) % shardCount];
    {
        const std::lock_guard locked(shard.lock);
        const auto kept = shard.reads.constFind(key);
        if (kept != shard.reads.cend() && kept->size == state->size && kept->modified == state->modified &&
            kept->namedMp3 == namedMp3)
            return unpack(kept->read);
    }

    std::optional<FileState> opened;
    FileTags tags = ReadFileTags(folderText, name, &opened);
    // Only what is known to come from the bytes the key stands for: the file opened is the one
    // looked at, and unchanged since.
    const bool keep =
        tags.problem != TagsProblem::CannotOpen && opened == state && state->modified < now - settleNanoseconds;
    TagRead read = TagReadOf(std::move(tags));
    if (keep) {
        thread_local std::string packed; // its room kept for the thread's next read
        pack(read, packed);
        const std::lock_guard locked(shard.lock);
        shard.keep(key, Kept{state->size, state->modified, nullptr, namedMp3}, packed);
    }
    return read;
}

qsizetype TagCache::size() const
{
    qsizetype count = 0;
    for (size_t i = 0; i < shardCount; ++i) {
        const std::lock_guard locked(m_shards[i].lock);
        count += m_shards[i].reads.size();
    }
    return count;
}

void TagCache::clear()
{
    for (size_t i = 0; i < shardCount; ++i) {
        const std::lock_guard locked(m_shards[i].lock);
        m_shards[i].reads.clear();
        m_shards[i].texts = Texts();
    }
}
