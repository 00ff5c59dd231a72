// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/TagStream.h"

#include "files/FileName.h"
#include "files/rename/RenameFs.h"

#include <tfilestream.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<TagLib::FileStream> OpenTagStream(const QString &folder, const QByteArray &rawName, QString &error)
{
    // The name's own bytes: a name that is not UTF-8 reaches the file it names. The file is opened
    // here rather than by TagLib so that the system's reason is at hand when it fails, and without
    // waiting: a pipe under a music name would otherwise hold the open until something writes to it.
    QByteArray path = FileName::encode(folder);
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    path += rawName;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = RenameFs::systemMessage(errno);
        return nullptr;
    }
    auto stream = std::make_unique<TagLib::FileStream>(fd, /*openReadOnly=*/true);
    if (!stream->isOpen()) {
        error = RenameFs::systemMessage(errno);
        ::close(fd); // TagLib closes only what it opened
        return nullptr;
    }
    return stream;
}
