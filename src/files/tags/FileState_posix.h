// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the POSIX files of the tags folder share: a name's path as the system takes it, and the
// stamp of what stat or fstat said of a file.

#include "files/FileName.h"
#include "files/tags/FileState.h"

#include <sys/stat.h>

namespace PosixFiles {

// The folder as bytes, then the name's own bytes: a name that is not UTF-8 reaches the file it names.
inline QByteArray pathOf(const QString &folder, const QByteArray &rawName)
{
    QByteArray path = FileName::encode(folder);
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    path += rawName;
    return path;
}

inline std::optional<FileState> stateOf(const struct stat &info)
{
    // Only a plain file has content that stays put: a pipe or a device under a music name does not.
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    FileState stamp;
    stamp.volume = quint64(info.st_dev);
    stamp.file = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    return stamp;
}

} // namespace PosixFiles
