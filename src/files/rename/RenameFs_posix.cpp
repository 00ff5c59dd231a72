/*
 * Lists a folder, identifies its files and renames them without taking over a name already in use,
 * with helpers that check names and write data through to disk. Folder::open has to succeed first:
 * the lookups and moves work relative to the descriptor it keeps, so they stay with the same
 * folder even if its path changes. It also settles whether inode numbers count, which scan and
 * identity both obey. Folder::move steps down from one system call to a hard link to a placeholder
 * file, and m_fallback remembers the step for later moves.
 */
#include "files/rename/RenameFs.h"

#include "files/DirectoryEntries_posix.h"
#include "files/FileName.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace RenameFs {

namespace {

// The handle type is wide enough for a pointer; here it holds the int that open() returned, so
// narrowing it loses nothing.
int fdOf(qintptr handle)
{
    return static_cast<int>(handle);
}

// File systems whose inode numbers belong to one file for its whole life, renames included. Any
// other (FAT and exFAT through FUSE, network and overlay file systems) is matched by names only.
bool keepsInodeNumbers(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return false;
    // Where f_type is a signed 32-bit value, a number such as 0x9123683E would read as negative;
    // the cast lets it match its case.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
    case 0xF2F52010UL: // f2fs
    case 0x2FC12FC1UL: // zfs
    case 0x52654973UL: // reiserfs
    case 0x3153464AUL: // jfs
    case 0xCA451A4EUL: // bcachefs
        return true;
    default:
        return false;
    }
}

// 0 and all ones (what a file system without inode numbers reports for every file) tell nothing.
quint64 meaningfulId(quint64 id)
{
    return id == 0xFFFFFFFFULL || id == ~quint64(0) ? 0 : id;
}

} // namespace

// Callers pass errno straight after the failed call, or a saved copy, since any later call may
// overwrite it.
QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Folder::~Folder()
{
    if (m_handle >= 0)
        ::close(fdOf(m_handle));
}

bool Folder::open(const QString &path, QString &error)
{
    const int fd = ::open(FileName::encode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = systemMessage(errno);
        return false;
    }
    m_handle = fd;
    m_stableIds = keepsInodeNumbers(fd);
    return true;
}

bool Folder::isOpen() const
{
    return m_handle >= 0;
}

bool Folder::scan(FolderEntries &entries, QString &error) const
{
    // A descriptor of its own, so reading does not move the batch's one.
    const int fd = ::openat(fdOf(m_handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = systemMessage(errno);
        return false;
    }
    const int failure = ForEachDirectoryEntry(fd, [&](const dirent &entry) {
        const char *name = entry.d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            return;
        // Id 0 means "no known identity", the same answer identity() gives, so ids from both can
        // be compared.
        entries.add(QByteArrayView(name), m_stableIds ? meaningfulId(static_cast<quint64>(entry.d_ino)) : 0);
    });
    if (failure != 0) {
        error = systemMessage(failure);
        return false;
    }
    entries.finish();
    return true;
}

bool Folder::exists(const QByteArray &name) const
{
    struct stat st;
    // The link itself is looked at, so a dangling symbolic link still counts as existing. Any
    // failure, not just a missing name, gives false.
    return ::fstatat(fdOf(m_handle), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

quint64 Folder::identity(const QByteArray &name) const
{
    struct stat st;
    if (!m_stableIds || ::fstatat(fdOf(m_handle), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return meaningfulId(static_cast<quint64>(st.st_ino));
}

FileStamp Folder::stamp(const QByteArray &name) const
{
    struct stat st;
    if (::fstatat(fdOf(m_handle), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    // Size in bytes and modification time in nanoseconds since 1970: 2 s and 5 ns become
    // 2000000005.
    return {static_cast<qint64>(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
}

namespace {

qint64 birthTimeAt(int directory, const char *name)
{
    struct statx sx;
    // statx can succeed on a file system that keeps no birth time; the returned mask tells whether
    // the field was filled in.
    if (::statx(directory, name, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return -1;
    return qint64(sx.stx_btime.tv_sec) * 1000000000 + qint64(sx.stx_btime.tv_nsec);
}

} // namespace

qint64 Folder::birthTime(const QByteArray &name) const
{
    return birthTimeAt(fdOf(m_handle), name.constData());
}

qint64 BirthTimeOf(const QString &path)
{
    return birthTimeAt(AT_FDCWD, FileName::encode(path).constData());
}

MoveResult Folder::move(const QByteArray &from, const QByteArray &to, QString &message)
{
    const int fd = fdOf(m_handle);
    if (m_fallback == 0) {
        // RENAME_NOREPLACE makes the check for an existing target and the rename one atomic step,
        // which a separate exists() test could not do.
        if (::renameat2(fd, from.constData(), fd, to.constData(), RENAME_NOREPLACE) == 0)
            return MoveResult::Done;
        const int error = errno;
        if (error == EEXIST || error == ENOTEMPTY)
            return MoveResult::TargetExists;
        if (error == ENOENT)
            return MoveResult::SourceMissing;
        // Only these three errors mean that the flag or call is not supported and lead on to the
        // next method; any other is a real failure of this move.
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
            message = systemMessage(error);
            return MoveResult::Failed;
        }
        // This file system cannot refuse to replace in one step (some network and FUSE file
        // systems): a hard link claims the new name atomically instead.
        m_fallback = 1;
    }
    // Reached directly by later moves once m_fallback is 1. Between the two calls the file has
    // both names, and linkat fails with EEXIST if the new one is taken.
    if (m_fallback == 1) {
        if (::linkat(fd, from.constData(), fd, to.constData(), 0) == 0) {
            if (::unlinkat(fd, from.constData(), 0) == 0)
                return MoveResult::Done;
            // Saved before the new name is removed again, because that unlinkat may change errno.
            // Removing it leaves the file under its old name alone.
            const int error = errno;
            ::unlinkat(fd, to.constData(), 0);
            message = systemMessage(error);
            return MoveResult::Failed;
        }
        const int error = errno;
        if (error == EEXIST)
            return MoveResult::TargetExists;
        if (error == ENOENT)
            return MoveResult::SourceMissing;
        if (error != EPERM && error != EOPNOTSUPP && error != EMLINK && error != EXDEV) {
            message = systemMessage(error);
            return MoveResult::Failed;
        }
        m_fallback = 2; // no hard links either (FAT, exFAT)
    }
    return moveByPlaceholder(from, to, message);
}

// Claims the new name with an exclusively created empty file, then renames over that file: nobody
// else's file can be replaced, because the name was ours before the rename.
MoveResult Folder::moveByPlaceholder(const QByteArray &from, const QByteArray &to, QString &message)
{
    const int fd = fdOf(m_handle);
    struct stat st;
    // Checked before anything is created, so a missing source leaves no placeholder behind. Other
    // stat errors are left for the rename to report.
    if (::fstatat(fd, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return MoveResult::SourceMissing;
    // O_EXCL makes creation fail with EEXIST if the name is taken, even by a dangling link.
    const int placeholder = ::openat(fd, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (placeholder < 0) {
        const int error = errno;
        if (error == EEXIST)
            return MoveResult::TargetExists;
        message = systemMessage(error);
        return MoveResult::Failed;
    }
    ::close(placeholder);
    if (::renameat(fd, from.constData(), fd, to.constData()) == 0)
        return MoveResult::Done;
    // The rename failed, so the empty placeholder has to go, or it would keep the new name
    // occupied; errno is saved first.
    const int error = errno;
    ::unlinkat(fd, to.constData(), 0);
    if (error == ENOENT)
        return MoveResult::SourceMissing;
    message = systemMessage(error);
    return MoveResult::Failed;
}

QString canonicalFolder(const QString &path)
{
    // With a null buffer realpath allocates the result itself, so it must be released with free(),
    // after it has been copied. A path that cannot be resolved gives an empty string.
    char *resolved = ::realpath(FileName::encode(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString result = FileName::decode(QByteArray(resolved));
    std::free(resolved);
    return result;
}

// Returns the text that RenameReasonText puts in its message, or an empty string if the name holds
// neither. A slash is reported first when both occur.
QString forbiddenCharacter(const QString &name)
{
    if (name.contains(u'/'))
        return QStringLiteral("/");
    if (name.contains(QChar(0)))
        return QStringLiteral("NUL");
    return {};
}

// The limit counts encoded bytes, not characters: 200 letters "é" are 400 bytes in UTF-8, over a
// NAME_MAX of 255.
bool tooLong(const QByteArray &encoded, const QString &)
{
    return encoded.size() > maxNameLength();
}

int maxNameLength()
{
    return NAME_MAX;
}

bool syncFile(QFile &file)
{
    // flush() hands Qt's own buffer to the system first, since fsync writes out just what the
    // system already has.
    return file.flush() && ::fsync(file.handle()) == 0;
}

// msync needs a page-aligned start, so the range is widened downwards. With 4096-byte pages,
// address 0x5010 and size 100 become start 0x5000 and length 116.
bool syncMapped(uchar *address, qint64 size)
{
    const auto page = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<quintptr>(address) & ~(page - 1);
    const auto length = static_cast<size_t>(size) + (reinterpret_cast<quintptr>(address) - start);
    return ::msync(reinterpret_cast<void *>(start), length, MS_SYNC) == 0;
}

// Makes created or renamed entries in the directory durable, which syncing a file alone does not
// promise. Best effort: failures are not reported.
void syncDirectory(const QString &directory)
{
    const int fd = ::open(FileName::encode(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Unlike Folder::move, this replaces an existing target, in one atomic step.
bool replaceFile(const QString &from, const QString &to, QString &error)
{
    if (std::rename(FileName::encode(from).constData(), FileName::encode(to).constData()) == 0)
        return true;
    error = systemMessage(errno);
    return false;
}

} // namespace RenameFs
