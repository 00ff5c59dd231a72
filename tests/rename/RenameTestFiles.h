// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the rename tests on every system: real files in a temporary folder, named
// by exact bytes, the programs under test and the texts a batch is checked by. What only Linux can
// do (strace, the immutable attribute, exFAT mounts) is in RenameTestUtil.h.
//
// A name's bytes are what the engine works on. On Linux they are the bytes on disk, whatever they
// are. Windows keeps names as UTF-16, and the program's bytes for a name are its UTF-8 form
// (FileName::encode of what the system lists; FileName::decode of the bytes gives the name to ask the
// system for), so there the files are made and read through Qt under that name.

#include "files/FileList.h"
#include "files/FileName.h"
#include "files/FolderJob.h"
#include "files/WindowsNames.h"
#include "files/rename/BatchRename.h"
#include "lang/BatchErrorText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <initializer_list>
#include <utility>

namespace RenameTest {

// What a program run by a test did: killed by a signal, or its exit status and output.
struct Run
{
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A run that a test may have stopped and killed right after a chosen system call (runTraced, in
// RenameTestUtil.h); a plain run has `killed` false.
struct TracedRun : Run
{
    bool killed = false;       // stopped right after the kill point's call returned, and killed there
    QByteArray stoppedAfter;   // that call, as strace showed it
    bool inMainThread = false; // and it was made by the program's main thread
    QString problem;           // why the run could not be made as asked (no strace, strace refused, it hung)
};

#ifdef Q_OS_WIN

// The engine keeps a Windows name as its UTF-8 form, unpaired surrogates included (WindowsNames).
inline QString nativePath(const QString &dir, const QByteArray &name)
{
    QString wide;
    if (!WindowsNames::fromBytes(name, wide))
        wide = FileName::decode(name);
    return dir + u'/' + wide;
}

// A file whose content is its own name, so a test can tell which file ended up under which name.
inline bool makeFile(const QString &dir, const QByteArray &name, const QByteArray &content = {})
{
    QFile f(nativePath(dir, name));
    const QByteArray data = content.isNull() ? name : content;
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A folder reads as empty, as on Linux, where it opens but gives no bytes.
inline QByteArray contentOf(const QString &dir, const QByteArray &name)
{
    QFile f(nativePath(dir, name));
    if (QFileInfo(f).isDir())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.read(4096);
}

// Every entry of the folder, hidden and system ones included.
inline QSet<QByteArray> namesIn(const QString &dir)
{
    QSet<QByteArray> names;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : QDir(dir).entryList(all))
        names.insert(WindowsNames::toBytes(name));
    return names;
}

inline bool removeFile(const QString &dir, const QByteArray &name)
{
    return QFile::remove(nativePath(dir, name));
}

// Moves `from` over `to`, which exists, in one step, as another program saving a file does.
inline bool replaceByRename(const QString &dir, const QByteArray &from, const QByteArray &to)
{
    const std::wstring source = QDir::toNativeSeparators(nativePath(dir, from)).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(nativePath(dir, to)).toStdWString();
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

#else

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

inline bool removeFile(const QString &dir, const QByteArray &name)
{
    return ::unlink(pathOf(dir, name).constData()) == 0;
}

// Moves `from` over `to`, which exists, in one step, as another program saving a file does.
inline bool replaceByRename(const QString &dir, const QByteArray &from, const QByteArray &to)
{
    return std::rename(pathOf(dir, from).constData(), pathOf(dir, to).constData()) == 0;
}

#endif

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
        removeFile(dir, name);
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
        files.append({name, true});
    return files;
}

// The plan Example and Convert make of a preview: entry k of `preview` for the k-th checked row of
// `files`, checked against the folder as it is read now.
inline RenamePlan planFor(const QString &folder, const FileList &files, const PreviewList &preview)
{
    return FolderJob(folder).plan(files, preview);
}

// One of the programs the build puts beside the tests (velmora-cli, rename_helper).
inline QString programPath(const char *name)
{
    QString path = qEnvironmentVariable("VELMORA_BIN_DIR") + u'/' + QLatin1StringView(name);
#ifdef Q_OS_WIN
    path += QStringLiteral(".exe");
#endif
    return path;
}

// The environment for velmora-cli and rename_helper, with their journals under `dataHome` where the
// system lets a test say so (XDG_DATA_HOME), to keep the user's own journals out of it.
inline QProcessEnvironment programEnvironment(const QString &dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}

// Where those programs keep their journals when run with programEnvironment(dataHome). Windows has
// no setting for it: they use the user's own data folder there, as they always do, and a test
// clears what its folders left in it (forgetJournals).
inline JournalStore programStore(const QString &dataHome)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dataHome);
    return JournalStore::standard();
#else
    return {dataHome + QStringLiteral("/velmora")};
#endif
}

// Removes the journal, the previous journal and the lock that `store` keeps for `folder`, which
// must still exist (they are named after it).
inline void forgetJournals(const QString &folder, const JournalStore &store)
{
    const QString journal = JournalPathOf(folder, store);
    if (journal.isEmpty())
        return;
    QString key = QFileInfo(journal).fileName();
    key.chop(QStringLiteral(".journal").size());
    QDir journals(store.directory);
    for (const QString &file : journals.entryList({key + u'*'}, QDir::Files | QDir::Hidden))
        journals.remove(file);
}

// Where a journal's status characters are in its text: [first, end), or first < 0 when it has none.
// The status line is followed by the claim line of the move under way.
inline std::pair<qsizetype, qsizetype> statusMarks(const QByteArray &journal)
{
    const qsizetype first = journal.lastIndexOf("\nstatus ");
    if (first < 0)
        return {-1, -1};
    return {first + 8, journal.indexOf('\n', first + 8)};
}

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
                                          "BadEnding",
                                          "DeviceName"};
    QString text = QString::fromLatin1(statuses[static_cast<int>(item.status)]);
    if (item.reason != RenameReason::None)
        text += u':' + QString::fromLatin1(reasons[static_cast<int>(item.reason)]);
    return text;
}

// Why a batch did not start, as velmora-cli words it.
inline QString errorText(const BatchResult &result)
{
    return BatchErrorText(Language::En, result.failure);
}

inline QStringList statusTexts(const QList<RenameItem> &items)
{
    QStringList texts;
    for (const RenameItem &item : items)
        texts.append(statusText(item));
    return texts;
}

} // namespace RenameTest
