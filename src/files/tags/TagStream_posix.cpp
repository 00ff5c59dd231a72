// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/TagStream.h"

#include "files/rename/RenameFs.h"
#include "files/tags/FileState_posix.h"

#include <tbytevector.h>
#include <tiostream.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file opened for reading only, read with pread in windows kept in memory. TagLib reads a tag
// in many small steps and seeks back and forth: the format's mark at the start, the tag, the
// first audio frame after it, an ID3v1 or APE tag at the end. Through a FILE each step would be a
// seek and a read of the system's, and the FILE a buffer of its own to set up; here a file of a
// few kilobytes is read whole at the first step, and a larger one in a window at its start and
// one at its end. What TagLib gets is the same bytes either way.
class WindowStream final : public TagLib::IOStream
{
public:
    WindowStream(int fd, QByteArray path, long length) : m_fd(fd), m_path(std::move(path)), m_length(length)
    {
        m_start.bytes = std::move(spares()[0]);
        m_other.bytes = std::move(spares()[1]);
    }
    ~WindowStream() override
    {
        ::close(m_fd);
        if (m_start.bytes.capacity() <= spareAtMost)
            spares()[0] = std::move(m_start.bytes);
        if (m_other.bytes.capacity() <= spareAtMost)
            spares()[1] = std::move(m_other.bytes);
    }
    WindowStream(const WindowStream &) = delete;
    WindowStream &operator=(const WindowStream &) = delete;

    TagLib::FileName name() const override { return m_path.constData(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    // Never written: TagLib only writes when it is asked to save.
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position from) override;
    long tell() const override { return m_position; }
    long length() override { return m_length; }

private:
    struct Window
    {
        long at = 0;
        long size = 0; // of the bytes read; `bytes` may hold more room
        std::vector<char> bytes;

        bool holds(long from, long count) const { return size > 0 && from >= at && from + count <= at + size; }
    };
    // The windows' memory, kept by each thread for its next file: memory of a few kilobytes is not
    // handed out and taken back as cheaply as smaller pieces (a new piece for each file took a
    // twentieth of the whole read). A stream opened while another is open on the same thread finds
    // none, and has its own.
    static std::array<std::vector<char>, 2> &spares()
    {
        thread_local std::array<std::vector<char>, 2> kept;
        return kept;
    }
    // A window for a tag of megabytes (a cover) is not kept.
    static constexpr size_t spareAtMost = 1024 * 1024;
    // The window that holds [from, from + size), read first where none does.
    const Window *windowFor(long from, long size);

    static constexpr long windowSize = 16 * 1024;

    int m_fd;
    QByteArray m_path;
    long m_length;
    long m_position = 0;
    Window m_start; // from the file's first byte
    Window m_other; // the last window read elsewhere
};

TagLib::ByteVector WindowStream::readBlock(unsigned long length)
{
    if (length == 0 || m_position >= m_length)
        return {};
    const long size = long(std::min<unsigned long>(length, static_cast<unsigned long>(m_length - m_position)));
    const Window *window = windowFor(m_position, size);
    // What the system gave, if less than asked (a read error, a file cut short meanwhile).
    const long got = window ? std::min(size, window->at + window->size - m_position) : 0;
    if (got <= 0)
        return {};
    TagLib::ByteVector block(window->bytes.data() + (m_position - window->at), static_cast<unsigned int>(got));
    m_position += got;
    return block;
}

const WindowStream::Window *WindowStream::windowFor(long from, long size)
{
    for (const Window *window : {&m_start, &m_other}) {
        if (window->holds(from, size))
            return window;
    }
    // Near the end, the window reaches back from it: the ID3v1 tag, the APE footer and the APE tag
    // before them come in one read.
    const long at = from < windowSize ? 0 : std::min(from, std::max(0L, m_length - windowSize));
    const long end = std::min(m_length, std::max(at + windowSize, from + size));
    Window &window = at == 0 ? m_start : m_other;
    window.at = at;
    window.size = 0;
    const size_t want = size_t(end - at);
    if (window.bytes.size() < want)
        window.bytes.resize(want);
    size_t done = 0;
    while (done < want) {
        const ssize_t read = ::pread(m_fd, window.bytes.data() + done, want - done, off_t(at) + off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        done += size_t(read);
    }
    window.size = long(done);
    return from >= at && from < at + window.size ? &window : nullptr;
}

void WindowStream::seek(long offset, Position from)
{
    const long base = from == Beginning ? 0 : from == Current ? m_position : m_length;
    // As a FILE would: a place before the start is refused, one past the end is taken.
    if (base + offset >= 0)
        m_position = base + offset;
}

} // namespace

std::unique_ptr<TagLib::IOStream> OpenTagStream(const QString &folder, const QByteArray &rawName, QString &error,
                                                std::optional<FileState> *state)
{
    // The name's own bytes: a name that is not UTF-8 reaches the file it names. Opened without
    // waiting: a pipe under a music name would otherwise hold the open until something writes to it.
    QByteArray path = PosixFiles::pathOf(folder, rawName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = RenameFs::systemMessage(errno);
        return nullptr;
    }
    // Its length, and the state of the file opened (whatever the name leads to by now).
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error = RenameFs::systemMessage(errno);
        ::close(fd);
        return nullptr;
    }
    if (state)
        *state = PosixFiles::stateOf(info);
    return std::make_unique<WindowStream>(fd, std::move(path), long(info.st_size));
}
