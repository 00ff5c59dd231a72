// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rename/RenameFs.h"

#include "files/FileName.h"
#include "files/rename/BatchRename.h"
#include "files/rename/DirectoryEntries_posix.h"
#include "files/rename/FileSystemKind_linux.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace RenameFs {

namespace {

int fdOf(qintptr handle)
{
    return static_cast<int>(handle);
}

// The type of the mount that holds `device`, as /proc/self/mountinfo names it ("fuseblk",
// "fuse.sshfs", ...), or empty.
QByteArray mountType(dev_t device)
{
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    if (!info.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray &line : info.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields.at(2) != wanted)
            continue;
        const qsizetype dash = fields.indexOf("-");
        if (dash > 0 && dash + 1 < fields.size())
            return fields.at(dash + 1);
    }
    return {};
}

// What the type of file system says of names. FAT, exFAT and NTFS keep names in UTF-16, cannot
// hold some characters, and are usually case-insensitive (scan() checks the last).
NameRules rulesFor(int fd)
{
    NameRules rules;
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return rules;
    bool windows = false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4D44UL:     // FAT (msdos, vfat)
    case 0x2011BAB0UL: // exFAT
    case 0x5346544EUL: // NTFS
    case 0x7366746EUL: // NTFS (ntfs3)
        windows = true;
        break;
    case 0x65735546UL: { // FUSE: a block device behind it is FAT, exFAT or NTFS in practice
        struct stat st;
        if (::fstat(fd, &st) == 0) {
            const QByteArray type = mountType(st.st_dev);
            windows = type == "fuseblk" || type.startsWith("fuseblk.") || type.contains("exfat") ||
                      type.contains("ntfs") || type.contains("vfat") || type.contains("msdos");
        }
        break;
    }
    default:
        break;
    }
    if (windows) {
        rules.windowsNames = true;
        rules.lengthInUtf16 = true;
        rules.ignoresCase = true;
        rules.maxLength = 255;
    } else if (fs.f_namelen > 0 && fs.f_namelen < 4096) {
        rules.maxLength = static_cast<int>(fs.f_namelen);
    }
    return rules;
}

// Whether fsync on a folder is known not to be enough to make the renames in it durable, so the
// whole file system is synced as well. ext4, xfs and btrfs commit their journal, which holds every
// earlier rename, on a folder's fsync; exFAT through FUSE (exfat-fuse) flushes its device on it.
// The kernel's own vfat and exfat drivers keep directory entries in the device's buffers, which a
// folder's fsync writes out only on recent kernels: a syncfs makes sure of it. A FUSE file system
// gets no syncfs of its own (the kernel passes it on to virtiofs only), so it is not asked for.
bool needsSyncfs(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x4D44UL:     // FAT (msdos, vfat)
    case 0x2011BAB0UL: // exFAT
    case 0x5346544EUL: // NTFS
    case 0x7366746EUL: // NTFS (ntfs3)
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

NameRules nameRulesAt(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const int fd = ::open(FileName::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const NameRules rules = rulesFor(fd);
    ::close(fd);
    return rules;
}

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
    m_stableIds = KeepsInodeNumbers(fd);
    m_rules = rulesFor(fd);
    return true;
}

bool Folder::sync(QString &error)
{
    const int fd = fdOf(m_handle);
    bool wholeFileSystem = needsSyncfs(fd);
    if (::fsync(fd) != 0) {
        const int why = errno;
        // A file system that cannot sync a folder on its own says so; the whole of it is synced
        // instead. Any other error means the changes may not be on the disk.
        if (why != EINVAL && why != EROFS && why != ENOTSUP && why != ENOSYS) {
            error = systemMessage(why);
            return false;
        }
        wholeFileSystem = true;
    }
    if (wholeFileSystem && ::syncfs(fd) != 0) {
        error = systemMessage(errno);
        return false;
    }
    m_twoStepsUnsynced = false;
    return true;
}

QByteArray Folder::identity() const
{
    struct stat st;
    if (!m_stableIds || ::fstat(fdOf(m_handle), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

// Looks a few entries up with their letters in the other case: found, the file system ignores
// case; not found, it tells case apart. A name whose other-case form is itself an entry tells
// nothing, and a folder without letters in its names keeps what its type suggested.
void Folder::probeCase(const FolderEntries &entries) const
{
    int tries = 0;
    for (qsizetype i = 0; i < entries.size() && tries < 16; ++i) {
        QByteArray other = entries.name(i).toByteArray();
        bool letters = false;
        for (char &c : other) {
            if (c >= 'a' && c <= 'z') {
                c = char(c - 'a' + 'A');
                letters = true;
            } else if (c >= 'A' && c <= 'Z') {
                c = char(c - 'A' + 'a');
                letters = true;
            }
        }
        if (!letters || entries.find(other) >= 0)
            continue;
        ++tries;
        struct stat st;
        if (::fstatat(fdOf(m_handle), other.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            m_rules.ignoresCase = true;
            return;
        }
        if (errno == ENOENT) {
            m_rules.ignoresCase = false;
            return;
        }
    }
}

bool Folder::read(FolderEntries &entries, QString &error) const
{
    // A descriptor of its own, so reading does not move the batch's one.
    const int fd = ::openat(fdOf(m_handle), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = systemMessage(errno);
        return false;
    }
    // A folder's size on disk roughly bounds its names' (ext4 and most others keep a few bytes
    // more for each); on a file system that gives no size, the lists grow as they go.
    struct stat folderSize;
    if (::fstat(fd, &folderSize) == 0 && folderSize.st_size > 0)
        entries.reserve(qsizetype(std::min<off_t>(folderSize.st_size, off_t(1) << 30)));
    const int failure = ForEachDirectoryEntry(fd, [&](const dirent &entry) {
        const char *name = entry.d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            return;
        using Kind = FolderEntries::Kind;
        Kind kind = Kind::Other;
        if (name[0] != '.' && entry.d_type == DT_REG)
            kind = Kind::PlainFile;
        else if (name[0] != '.' && (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN))
            kind = Kind::Unsure;
        entries.add(QByteArrayView(name), m_stableIds ? meaningfulId(static_cast<quint64>(entry.d_ino)) : 0, kind);
    });
    if (failure != 0) {
        error = systemMessage(failure);
        return false;
    }
    entries.endReading();
    return true;
}

void Folder::index(FolderEntries &entries) const
{
    entries.buildTable();
    if (!m_caseProbed) {
        probeCase(entries);
        m_caseProbed = true;
    }
}

bool Folder::isPlainFile(const QByteArray &name) const
{
    struct stat st;
    return ::fstatat(fdOf(m_handle), name.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

bool Folder::exists(const QByteArray &name) const
{
    struct stat st;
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
    return {static_cast<qint64>(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec)};
}

namespace {

qint64 birthTimeAt(int directory, const char *name)
{
    struct statx sx;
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

MoveResult Folder::move(const QByteArray &from, Folder &target, const QByteArray &to, SystemErrorParts &failure)
{
    const int fd = fdOf(m_handle);
    if (m_fallback == 0) {
        if (::renameat2(fd, from.constData(), fdOf(target.m_handle), to.constData(), RENAME_NOREPLACE) == 0)
            return MoveResult::Done;
        const int error = errno;
        if (error == EEXIST || error == ENOTEMPTY)
            return MoveResult::TargetExists;
        if (error == ENOENT)
            return MoveResult::SourceMissing;
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
            failure.message = systemMessage(error);
            return MoveResult::Failed;
        }
        // This file system cannot refuse to replace in one step (some network and FUSE file
        // systems): a hard link claims the new name atomically instead.
        m_fallback = 1;
    }
    if (m_fallback == 1) {
        bool unsupported = false;
        const MoveResult result = moveByLink(from, target, to, failure, unsupported);
        if (!unsupported)
            return result;
        m_fallback = 2; // no hard links either (FAT, exFAT)
    }
    return moveByPlaceholder(from, target, to, failure);
}

QString canonicalFolder(const QString &path)
{
    char *resolved = ::realpath(FileName::encode(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString result = FileName::decode(QByteArray(resolved));
    std::free(resolved);
    return result;
}

QString journalKeyPath(const QString &canonicalFolder)
{
    return canonicalFolder; // "Music" and "music" are two folders
}

} // namespace RenameFs
