#pragma once

// Small helpers shared by the rename tests: real files in a temporary folder, named by exact bytes.

#include "files/FileList.h"
#include "files/FileName.h"
#include "files/rename/BatchRename.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>

namespace RenameTest {

// What a program run by a test did: killed by a signal, or its exit status and output.
struct Run
{
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline QByteArray pathOf(const QString &dir, const QByteArray &name)
{
    return FileName::encode(dir) + '/' + name;
}

// A file whose content is its own name, so a test can tell which file ended up under which name.
// POSIX calls, because QFile cannot open a name that is not UTF-8.
inline bool makeFile(const QString &dir, const QByteArray &name, const QByteArray &content = {})
{
    const int fd = ::open(pathOf(dir, name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray data = content.isNull() ? name : content;
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    ::close(fd);
    return ok;
}

inline QByteArray contentOf(const QString &dir, const QByteArray &name)
{
    const int fd = ::open(pathOf(dir, name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray data(4096, Qt::Uninitialized);
    const ssize_t n = ::read(fd, data.data(), size_t(data.size()));
    ::close(fd);
    data.truncate(n < 0 ? 0 : n);
    return data;
}

// Every entry of the folder, hidden ones included, by exact bytes (QDir would miss names that are
// not UTF-8).
inline QSet<QByteArray> namesIn(const QString &dir)
{
    QSet<QByteArray> names;
    DIR *d = ::opendir(FileName::encode(dir).constData());
    if (!d)
        return names;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(d);
    return names;
}

// name -> content for every entry of the folder.
inline QMap<QByteArray, QByteArray> contentsIn(const QString &dir)
{
    QMap<QByteArray, QByteArray> result;
    for (const QByteArray &name : namesIn(dir))
        result.insert(name, contentOf(dir, name));
    return result;
}

// "name=content" for every entry of the folder, in name order, temporary names included.
inline QStringList contentLines(const QString &dir)
{
    QStringList lines;
    const QMap<QByteArray, QByteArray> contents = contentsIn(dir);
    for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        lines.append(QString::fromUtf8(it.key() + '=' + it.value()));
    return lines;
}

// Empties a folder of plain files by exact bytes: QTemporaryDir cannot remove names that are not
// UTF-8, because it does not see them.
inline void removeAllIn(const QString &dir)
{
    for (const QByteArray &name : namesIn(dir))
        ::unlink(pathOf(dir, name).constData());
}

inline bool anyTemporaryName(const QString &dir)
{
    for (const QByteArray &name : namesIn(dir)) {
        if (name.startsWith(".velmora-tmp-"))
            return true;
    }
    return false;
}

// A file list of exact names, every row checked, and the preview that pairs with it.
inline FileList checkedList(const QList<QByteArray> &names)
{
    FileList files;
    for (const QByteArray &name : names)
        files.append({FileName::decode(name), name, true});
    return files;
}

// Makes a file or folder refuse every change, even to root (the immutable attribute of ext4 and
// others). Returns false where this system or file system does not allow it.
inline bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(FileName::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Keeps a path unchangeable for as long as it lives.
class ImmutableGuard
{
public:
    explicit ImmutableGuard(const QString &path) : m_path(path), m_on(setImmutable(path, true)) {}
    ~ImmutableGuard()
    {
        if (m_on)
            setImmutable(m_path, false);
    }
    ImmutableGuard(const ImmutableGuard &) = delete;
    ImmutableGuard &operator=(const ImmutableGuard &) = delete;
    bool isOn() const { return m_on; }

private:
    QString m_path;
    bool m_on;
};

// A string list from UTF-8 literals.
inline QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

inline QString statusText(const RenameItem &item)
{
    static const char *const statuses[] = {"rename", "unchanged", "refused", "renamed", "failed"};
    static const char *const reasons[] = {"",
                                          "EmptyName",
                                          "DotName",
                                          "PathSeparator",
                                          "TooLong",
                                          "DuplicateTarget",
                                          "TargetExists",
                                          "ListedTwice",
                                          "SourceMissing",
                                          "TargetAppeared",
                                          "SystemError",
                                          "ChangedSince",
                                          "NotFound",
                                          "FailedBeforeCut",
                                          "CycleNotClosed",
                                          "Unstorable",
                                          "BadEnding"};
    QString text = QString::fromLatin1(statuses[static_cast<int>(item.status)]);
    if (item.reason != RenameReason::None)
        text += u':' + QString::fromLatin1(reasons[static_cast<int>(item.reason)]);
    return text;
}

inline QStringList statusTexts(const QList<RenameItem> &items)
{
    QStringList texts;
    for (const RenameItem &item : items)
        texts.append(statusText(item));
    return texts;
}

} // namespace RenameTest
