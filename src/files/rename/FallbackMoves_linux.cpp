// SPDX-License-Identifier: GPL-3.0-or-later
// The moves for file systems without an atomic rename that refuses to replace: a second link and
// then the old name removed, or a placeholder claimed first and renamed over.
#include "files/rename/RenameFs.h"

#include "files/FileName.h"
#include "files/rename/BatchRename.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RenameFs {

namespace {

int fdOf(qintptr handle)
{
    return static_cast<int>(handle);
}

bool statAt(int fd, const QByteArray &name, struct stat &st)
{
    return ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Both names (`a` in the folder `fa`, `b` in `fb`) are links to one file: the same file, with at
// least two links.
bool sameFileTwice(int fa, const QByteArray &a, int fb, const QByteArray &b)
{
    struct stat sa;
    struct stat sb;
    return statAt(fa, a, sa) && statAt(fb, b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino &&
           sa.st_nlink >= 2 && !S_ISDIR(sa.st_mode);
}

qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_nsec);
}

} // namespace

// A second link under the new name, then the old name removed. A name is only ever removed once it
// is known to be a second link of the same file.
MoveResult Folder::moveByLink(const QByteArray &from, Folder &target, const QByteArray &to, SystemErrorParts &failure,
                              bool &unsupported)
{
    const int fd = fdOf(m_handle);
    const int td = fdOf(target.m_handle);
    if (!claim(from, target, to, failure.message))
        return MoveResult::Failed;
    if (::linkat(fd, from.constData(), td, to.constData(), 0) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return MoveResult::TargetExists;
        if (error == ENOENT)
            return MoveResult::SourceMissing;
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == EXDEV || error == ENOSYS) {
            unsupported = true;
            return MoveResult::Failed;
        }
        failure.message = systemMessage(error);
        return MoveResult::Failed;
    }
    if (::unlinkat(fd, from.constData(), 0) == 0) {
        return MoveResult::Done;
    }
    const int error = errno;
    failure.message = systemMessage(error);
    if (sameFileTwice(fd, from, td, to)) {
        // The old name is still there: take the new link away again, which leaves the file as it was.
        if (::unlinkat(td, to.constData(), 0) == 0) {
            return MoveResult::Failed;
        }
        failure.aftermath = Aftermath::BothNames;
        return MoveResult::Failed;
    }
    struct stat st;
    if (!statAt(fd, from, st) && errno == ENOENT && statAt(td, to, st)) {
        return MoveResult::Done; // the old name went after all, whatever the call said
    }
    return MoveResult::Failed;
}

// Claims the new name with an exclusively created empty file, then renames over that file: nobody
// else's file can be replaced, because the name was ours before the rename. When the rename reports
// an error, the folder is looked at before anything is removed: the placeholder goes only while the
// file is still under its old name and the new name still holds the placeholder.
MoveResult Folder::moveByPlaceholder(const QByteArray &from, Folder &target, const QByteArray &to,
                                     SystemErrorParts &failure)
{
    const int fd = fdOf(m_handle);
    const int td = fdOf(target.m_handle);
    struct stat source;
    if (!statAt(fd, from, source)) {
        if (errno == ENOENT)
            return MoveResult::SourceMissing;
        failure.message = systemMessage(errno);
        return MoveResult::Failed;
    }
    if (!claim(from, target, to, failure.message))
        return MoveResult::Failed;
    const int placeholder = ::openat(td, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (placeholder < 0) {
        const int error = errno;
        if (error == EEXIST)
            return MoveResult::TargetExists;
        failure.message = systemMessage(error);
        return MoveResult::Failed;
    }
    struct stat made;
    const bool known = ::fstat(placeholder, &made) == 0;
    ::close(placeholder);
    if (::renameat(fd, from.constData(), td, to.constData()) == 0) {
        return MoveResult::Done;
    }
    const int error = errno;
    failure.message = systemMessage(error);

    struct stat now;
    const bool fromThere = statAt(fd, from, now);
    struct stat held;
    const bool toThere = statAt(td, to, held);
    const bool empty = toThere && S_ISREG(held.st_mode) && held.st_size == 0;
    // Only where the file system keeps inode numbers does the number tell the placeholder from the
    // file; elsewhere an empty file under the new name is the placeholder only while the file is
    // still under its old name (a rename takes the old name away).
    const bool samePlaceholder = empty && (!m_stableIds || (known && held.st_ino == made.st_ino));
    if (fromThere) {
        if (samePlaceholder && !(m_stableIds && now.st_ino == held.st_ino))
            ::unlinkat(td, to.constData(), 0);
        else if (toThere)
            failure = {failure.message, Aftermath::LeftAlone, FileName::display(FileName::decode(to))};
        return error == ENOENT ? MoveResult::SourceMissing : MoveResult::Failed;
    }
    if (toThere && !empty) {
        return MoveResult::Done; // the file is under its new name: the rename took effect after all
    }
    if (toThere && m_stableIds && known && held.st_ino == source.st_ino) {
        return MoveResult::Done; // an empty file, moved
    }
    if (toThere && m_stableIds && samePlaceholder) {
        // The file went elsewhere (deleted by another program); the placeholder is ours.
        ::unlinkat(td, to.constData(), 0);
        return MoveResult::SourceMissing;
    }
    // An empty file under the new name, and no telling whether it is the file or the placeholder:
    // both stay, and the person is told.
    if (toThere)
        failure = {failure.message, Aftermath::MaybeEmpty, FileName::display(FileName::decode(to))};
    return MoveResult::Failed;
}

Folder::Settled Folder::settleClaim(const QByteArray &from, const Folder &target, const QByteArray &to, qint64 since)
{
    const int fd = fdOf(m_handle);
    const int td = fdOf(target.m_handle);
    struct stat held;
    if (!statAt(td, to, held))
        return Settled::Nothing; // nothing under the new name: nothing was left there
    struct stat source;
    if (!statAt(fd, from, source))
        return Settled::Nothing; // the old name is gone: the move was made
    if (source.st_dev == held.st_dev && source.st_ino == held.st_ino && source.st_nlink >= 2 &&
        !S_ISDIR(source.st_mode)) {
        // One file under both names, between the link and the removal of the old name: finish it.
        return ::unlinkat(fd, from.constData(), 0) == 0 ? Settled::CompletedLink : Settled::LeftAlone;
    }
    // The placeholder was made after the claim was recorded; a file that held the name before it
    // (when claiming it failed) is older. File systems that keep times in 2 s steps are allowed for.
    const bool empty = S_ISREG(held.st_mode) && held.st_size == 0;
    const bool madeSince = nanoseconds(held.st_mtim) >= since - 2000000000LL;
    if (empty && madeSince && !(source.st_ino == held.st_ino && m_stableIds))
        return ::unlinkat(td, to.constData(), 0) == 0 ? Settled::RemovedPlaceholder : Settled::LeftAlone;
    return Settled::LeftAlone;
}

} // namespace RenameFs
