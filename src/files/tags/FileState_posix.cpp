// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/FileState.h"

#include "files/tags/FileState_posix.h"

std::optional<FileState> StateOfFile(const QString &folder, const QByteArray &rawName)
{
    // One stat: no open, no read.
    struct stat info;
    if (::stat(PosixFiles::pathOf(folder, rawName).constData(), &info) != 0)
        return std::nullopt;
    return PosixFiles::stateOf(info);
}
