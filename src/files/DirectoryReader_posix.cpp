// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DirectoryReader.h"

#include "files/DirectoryEntries_posix.h"
#include "files/FileName.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// readdir rather than QDir: QDir drops names that are not valid UTF-8, and such files must still
// be listed. The folder is opened once; d_type saves a stat for almost every entry.
bool ReadPlainFileNames(const QString &folder, QList<QByteArray> &names, QString &error)
{
    const QByteArray path = FileName::encode(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int failure = ForEachDirectoryEntry(fd, [&](const dirent &entry) {
        const char *name = entry.d_name;
        if (name[0] == '.')
            return; // hidden, and "." and ".."
        bool plain = entry.d_type == DT_REG;
        if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
            struct stat st;
            plain = ::fstatat(fd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (plain)
            names.append(QByteArray(name));
    });
    if (failure != 0) {
        error = QString::fromLocal8Bit(std::strerror(failure));
        return false;
    }
    return true;
}
