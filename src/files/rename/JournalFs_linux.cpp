// SPDX-License-Identifier: GPL-3.0-or-later
// What the journal folder needs from Linux: the lock that keeps two batches out of one folder, and
// journal files written durably and put in place in one step.
#include "files/rename/RenameFs.h"

#include "files/FileName.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

namespace RenameFs {

FolderLock::~FolderLock()
{
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle)); // lets go of the lock
}

FolderLock::Result FolderLock::tryLock(const QString &path, qint64 &holder, QString &error)
{
    holder = 0;
    const int fd = ::open(FileName::encode(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = systemMessage(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char text[24] = {};
            if (::pread(fd, text, sizeof text - 1, 0) > 0)
                holder = std::strtoll(text, nullptr, 10);
            ::close(fd);
            return Result::HeldByOther;
        }
        ::close(fd);
        error = systemMessage(why);
        return Result::Failed;
    }
    // Who holds it, for the message another process gives; the lock does not depend on it.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0) [[maybe_unused]]
        const ssize_t written = ::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    m_handle = fd;
    return Result::Locked;
}

bool FolderLock::isHeld(const QString &path)
{
    const int fd = ::open(FileName::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool makeFolder(const QString &path, QString &error)
{
    std::error_code why;
    std::filesystem::create_directories(std::filesystem::path(FileName::encode(path).toStdString()), why);
    if (!why)
        return true;
    error = systemMessage(why.value());
    return false;
}

bool writeAll(QFile &file, QByteArrayView data, QString &error)
{
    // Straight to the descriptor: QFile's own write keeps no errno, and a full disk would be
    // reported as an unknown error.
    const int fd = file.handle();
    const char *at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = systemMessage(errno);
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

bool syncFile(QFile &file, QString *error)
{
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        if (error)
            *error = systemMessage(errno);
        return false;
    }
    return true;
}

bool syncMapped(uchar *address, qint64 size, QString *error)
{
    const auto page = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<quintptr>(address) & ~(page - 1);
    const auto length = static_cast<size_t>(size) + (reinterpret_cast<quintptr>(address) - start);
    if (::msync(reinterpret_cast<void *>(start), length, MS_SYNC) == 0)
        return true;
    if (error)
        *error = systemMessage(errno);
    return false;
}

void syncDirectory(const QString &directory)
{
    const int fd = ::open(FileName::encode(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool replaceFile(const QString &from, const QString &to, QString &error)
{
    if (std::rename(FileName::encode(from).constData(), FileName::encode(to).constData()) == 0)
        return true;
    error = systemMessage(errno);
    return false;
}

} // namespace RenameFs
