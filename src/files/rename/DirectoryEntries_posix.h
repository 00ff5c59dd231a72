// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>
#include <dirent.h>
#include <unistd.h>

// Calls visit(const dirent &) for every entry of the open folder `fd`, "." and ".." included, and
// closes `fd`. Returns 0, or the errno of the failure that cut the reading short: a folder that
// cannot be read to its end must not pass for a shorter one.
template <typename Visit> int ForEachDirectoryEntry(int fd, Visit &&visit)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            const int error = errno;
            ::closedir(dir);
            return error;
        }
        visit(*entry);
    }
}
