// SPDX-License-Identifier: GPL-3.0-or-later
// The folders of a batch across a tree: each opened from the one above it, never through a link, and
// made and removed relative to the folder they are in, so that nothing a batch does can reach
// outside the tree, whatever is swapped in it while the batch runs.
#include "files/rename/RenameFs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace RenameFs {

namespace {

int fdOf(qintptr handle)
{
    return static_cast<int>(handle);
}

// The mount a folder is on: statx's mount id, which also tells a bind mount of the same file system
// apart (a rename across one fails too), or its device where the kernel gives no mount id.
bool mountOf(int fd, quint64 &mount, struct statx &st)
{
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &st) != 0)
        return false;
    mount = (st.stx_mask & STATX_MNT_ID) ? quint64(st.stx_mnt_id) : makedev(st.stx_dev_major, st.stx_dev_minor);
    return true;
}

} // namespace

Folder::Step Folder::openIn(const Folder &parent, const QByteArray &name, const QByteArray &identity, QString &error)
{
    const int fd = ::openat(fdOf(parent.m_handle), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        if (why == ENOENT)
            return Step::NotThere;
        if (why == ELOOP || why == ENOTDIR)
            return Step::NotFolder;
        error = systemMessage(why);
        return Step::Failed;
    }
    struct statx mine;
    struct statx theirs;
    quint64 mount = 0;
    quint64 parentMount = parent.m_mount;
    if (!mountOf(fd, mount, mine) || (parentMount == 0 && !mountOf(fdOf(parent.m_handle), parentMount, theirs))) {
        error = systemMessage(errno);
        ::close(fd);
        return Step::Failed;
    }
    const QByteArray found = QByteArray::number(quint64(makedev(mine.stx_dev_major, mine.stx_dev_minor))) + ':' +
                             QByteArray::number(quint64(mine.stx_ino));
    if (mount != parentMount || (!identity.isEmpty() && parent.m_stableIds && found != identity)) {
        ::close(fd);
        return Step::NotFolder;
    }
    if (m_handle >= 0)
        ::close(fdOf(m_handle));
    m_handle = fd;
    m_mount = mount;
    // The same mount, so the same file system: its rules, and whether it keeps its numbers.
    m_stableIds = parent.m_stableIds;
    m_rules = parent.m_rules;
    m_caseProbed = parent.m_caseProbed;
    return Step::Done;
}

Folder::Step Folder::makeSubfolder(const QByteArray &name, QString &error)
{
    if (::mkdirat(fdOf(m_handle), name.constData(), 0777) == 0)
        return Step::Done;
    const int why = errno;
    if (why == EEXIST)
        return Step::AlreadyThere;
    error = systemMessage(why);
    return Step::Failed;
}

Folder::Step Folder::removeSubfolder(const QByteArray &name, QString &error)
{
    if (::unlinkat(fdOf(m_handle), name.constData(), AT_REMOVEDIR) == 0)
        return Step::Done;
    const int why = errno;
    if (why == ENOTEMPTY || why == EEXIST)
        return Step::NotEmpty;
    if (why == ENOENT)
        return Step::NotThere;
    error = systemMessage(why);
    return Step::Failed;
}

} // namespace RenameFs
