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

// One read as it is kept: one block of memory for its texts, rather than a string each, as a
// hundred thousand files' tags are held at once. The block is a header (what the read found,
// whether its texts take two bytes a character, where each text ends) and the texts one after the
// other: in Latin-1 where every character of them fits, as most tags do, else in UTF-16. Either way
// they come back exactly as they went in.
class KeptRead
{
public:
    explicit KeptRead(const TagRead &read)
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
            header.wide = header.wide ||
                          std::any_of(texts[i].begin(), texts[i].end(), [](QChar c) { return c.unicode() > 0xff; });
        }
        const size_t unit = header.wide ? 2 : 1;
        m_block = std::make_unique_for_overwrite<char[]>(sizeof(Header) + end * unit);
        std::memcpy(m_block.get(), &header, sizeof header);
        char *out = m_block.get() + sizeof(Header);
        for (const QStringView text : texts) {
            if (header.wide)
                std::memcpy(out, text.utf16(), size_t(text.size()) * 2);
            else
                std::transform(text.begin(), text.end(), out, [](QChar c) { return char(c.unicode()); });
            out += size_t(text.size()) * unit;
        }
    }

    // Never copied in use; QHash needs it all the same.
    KeptRead(const KeptRead &other) : m_block(std::make_unique_for_overwrite<char[]>(other.blockSize()))
    {
        std::memcpy(m_block.get(), other.m_block.get(), other.blockSize());
    }
    KeptRead(KeptRead &&) = default;
    KeptRead &operator=(const KeptRead &other) { return *this = KeptRead(other); }
    KeptRead &operator=(KeptRead &&) = default;
    ~KeptRead() = default;

    TagRead read() const
    {
        Header header;
        std::memcpy(&header, m_block.get(), sizeof header);
        const char *texts = m_block.get() + sizeof(Header);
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

private:
    struct Header
    {
        RuleRefusal::Kind refusal = RuleRefusal::Kind::None;
        bool wide = false;
        std::array<quint32, keptFields.size()> ends{};
    };

    size_t blockSize() const
    {
        Header header;
        std::memcpy(&header, m_block.get(), sizeof header);
        return sizeof(Header) + size_t(header.ends.back()) * (header.wide ? 2 : 1);
    }

    std::unique_ptr<char[]> m_block;
};

struct Kept
{
    qint64 size = 0;
    qint64 modified = 0;
    bool namedMp3 = false; // the name a file was read under matters only this far (see NamedMp3)
    KeptRead read;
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
            return kept->read.read();
    }

    std::optional<FileState> opened;
    FileTags tags = ReadFileTags(folderText, name, &opened);
    // Only what is known to come from the bytes the key stands for: the file opened is the one
    // looked at, and unchanged since.
    const bool keep =
        tags.problem != TagsProblem::CannotOpen && opened == state && state->modified < now - settleNanoseconds;
    TagRead read = TagReadOf(std::move(tags));
    if (keep) {
        Kept kept{state->size, state->modified, namedMp3, KeptRead(read)};
        const std::lock_guard locked(shard.lock);
        shard.reads.insert(key, std::move(kept));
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
    }
}
