// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/TreeFs.h"

#include "files/FileName.h"
#include "files/rename/DirectoryEntries_posix.h"
#include "files/rename/FileSystemKind_linux.h"
#include "files/rename/RenameFs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace TreeFs {

namespace {

// Where a folder is: its mount (statx's mount id, which also tells a bind mount of the same file
// system apart, as a rename across it fails too) and, where the file system keeps them, its device
// and inode numbers.
struct Place
{
    quint64 mount = 0;
    bool mountKnown = false;
    QByteArray identity;
};

// Asks about the open descriptor (an empty path with AT_EMPTY_PATH), so the answer is for the
// folder that was opened, even if its name has come to mean something else since.
bool placeOf(int fd, Place &place, QString &error)
{
    struct statx st;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &st) != 0) {
        error = RenameFs::systemMessage(errno);
        return false;
    }
    // statx sets in stx_mask the fields it really filled in. Without a mount id the device number
    // stands in, which cannot tell a bind mount of the same file system apart.
    place.mountKnown = (st.stx_mask & STATX_MNT_ID) != 0;
    place.mount = place.mountKnown ? quint64(st.stx_mnt_id) : makedev(st.stx_dev_major, st.stx_dev_minor);
    // Device 2050 and inode 131 give "2050:131". Where the numbers are not kept the identity stays
    // empty, since they could not be relied on to recognise the folder later.
    if (KeepsInodeNumbers(fd))
        place.identity = QByteArray::number(quint64(makedev(st.stx_dev_major, st.stx_dev_minor))) + ':' +
                         QByteArray::number(quint64(st.stx_ino));
    return true;
}

class LinuxDir final : public Dir
{
public:
    // Takes over `fd`, which the destructor closes; a copy would close the same descriptor twice,
    // so copying is ruled out.
    LinuxDir(int fd, const Place &place, quint64 rootMount) : m_fd(fd), m_place(place), m_rootMount(rootMount) {}
    ~LinuxDir() override { ::close(m_fd); }
    LinuxDir(const LinuxDir &) = delete;
    LinuxDir &operator=(const LinuxDir &) = delete;

    Opened openChild(const QString &name, std::unique_ptr<Dir> &child, QString &error) const override
    {
        const QByteArray bytes = FileName::encode(name);
        // Opened relative to the descriptor held, so a folder above that is renamed or replaced
        // meanwhile does not change where the name is looked up.
        const int fd = ::openat(m_fd, bytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int why = errno;
            if (why == ELOOP)
                return Opened::Link;
            // A name that is gone is treated like one that is no longer a folder, and `error` is
            // left as it was.
            if (why == ENOTDIR || why == ENOENT)
                return Opened::NotFolder;
            error = RenameFs::systemMessage(why);
            return Opened::Failed;
        }
        // Until a LinuxDir owns the descriptor, each way out has to close it.
        Place place;
        if (!placeOf(fd, place, error)) {
            ::close(fd);
            return Opened::Failed;
        }
        if (place.mount != m_rootMount) {
            ::close(fd);
            return Opened::OtherMount;
        }
        // The root's mount is handed down unchanged, so a folder at any depth is compared with the
        // root and not just with its parent.
        child = std::make_unique<LinuxDir>(fd, place, m_rootMount);
        return Opened::Folder;
    }

    bool read(QList<Entry> &entries, QString &error) const override
    {
        // A descriptor of its own: reading moves the position of the one it reads.
        const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = RenameFs::systemMessage(errno);
            return false;
        }
        const int failure = ForEachDirectoryEntry(fd, [&](const dirent &entry) {
            const char *name = entry.d_name;
            // Skips exactly "." and ".."; names such as ".x" or "..." are kept and marked hidden.
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                return;
            Entry::Kind kind = Entry::Kind::Other;
            unsigned char type = entry.d_type;
            if (type == DT_UNKNOWN) { // only a look tells
                struct stat st;
                // If the look fails the type stays unknown, and the entry is still listed, as
                // Other.
                if (::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(st.st_mode)   ? DT_DIR
                           : S_ISREG(st.st_mode) ? DT_REG
                           : S_ISLNK(st.st_mode) ? DT_LNK
                                                 : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                kind = Entry::Kind::Folder;
            } else if (type == DT_REG) {
                kind = Entry::Kind::File;
            } else if (type == DT_LNK) {
                // A link is told by where it leads, and never followed further than that look.
                struct stat st;
                // Flags of 0 make fstatat follow the link. One that leads nowhere fails here and
                // stays Other.
                if (::fstatat(m_fd, name, &st, 0) == 0)
                    kind = S_ISDIR(st.st_mode)   ? Entry::Kind::LinkToFolder
                           : S_ISREG(st.st_mode) ? Entry::Kind::File
                                                 : Entry::Kind::Other;
            }
            entries.append({FileName::decode(QByteArray(name)), kind, name[0] == '.'});
        });
        // Entries met before the failure are already in the caller's list, so the list counts only
        // when the result is true.
        if (failure != 0) {
            error = RenameFs::systemMessage(failure);
            return false;
        }
        return true;
    }

    QByteArray identity() const override { return m_place.identity; }
    quint64 mount() const override { return m_place.mount; }

private:
    int m_fd;
    Place m_place;
    quint64 m_rootMount;
};

} // namespace

qsizetype maxPathLength()
{
    return 0;
}

std::unique_ptr<Dir> Dir::openRoot(const QString &path, QString &error)
{
    // O_DIRECTORY makes a plain file fail here with the system's own reason.
    const int fd = ::open(FileName::encode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = RenameFs::systemMessage(errno);
        return nullptr;
    }
    Place place;
    if (!placeOf(fd, place, error)) {
        ::close(fd);
        return nullptr;
    }
    // The root's own mount becomes the one that each folder opened below it must be on.
    return std::make_unique<LinuxDir>(fd, place, place.mount);
}

} // namespace TreeFs
