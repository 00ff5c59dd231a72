// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/TagStream.h"

#include "files/rename/RenameFs.h"
#include "files/tags/FileState_posix.h"

#include <tfilestream.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<TagLib::FileStream> OpenTagStream(const QString &folder, const QByteArray &rawName, QString &error,
                                                  std::optional<FileState> *state)
{
    // The name's own bytes: a name that is not UTF-8 reaches the file it names. The file is opened
    // here rather than by TagLib so that the system's reason is at hand when it fails, and without
    // waiting: a pipe under a music name would otherwise hold the open until something writes to it.
    const QByteArray path = PosixFiles::pathOf(folder, rawName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = RenameFs::systemMessage(errno);
        return nullptr;
    }
    if (state) {
        // Of the descriptor itself: the file read, whatever the name leads to by now.
        struct stat info;
        *state = ::fstat(fd, &info) == 0 ? PosixFiles::stateOf(info) : std::nullopt;
    }
    auto stream = std::make_unique<TagLib::FileStream>(fd, /*openReadOnly=*/true);
    if (!stream->isOpen()) {
        error = RenameFs::systemMessage(errno);
        ::close(fd); // TagLib closes only what it opened
        return nullptr;
    }
    return stream;
}
