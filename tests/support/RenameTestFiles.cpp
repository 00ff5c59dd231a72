// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenameTestFiles.h"

#include "files/FileName.h"
#include "files/FolderJob.h"
#include "files/WindowsNames.h"
#include "lang/BatchErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <string>
#else
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace RenameTest {

#ifdef Q_OS_WIN

QString nativePath(const QString &dir, const QByteArray &name)
{
    QString wide;
    // Bytes that fromBytes refuses are decoded by FileName instead, so the caller gets a path for
    // whatever name it passes.
    if (!WindowsNames::fromBytes(name, wide))
        wide = FileName::decode(name);
    return dir + u'/' + wide;
}

bool makeFile(const QString &dir, const QByteArray &name, const QByteArray &content)
{
    QFile f(nativePath(dir, name));
    // Null and empty differ here: the default argument is null and writes the name itself, while
    // an empty but non-null array makes a file of no bytes.
    const QByteArray data = content.isNull() ? name : content;
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A folder reads as empty, as on Linux, where it opens but gives no bytes.
QByteArray contentOf(const QString &dir, const QByteArray &name)
{
    QFile f(nativePath(dir, name));
    // Asked before opening, because a folder cannot be opened as a file here and would come out as
    // "<missing>".
    if (QFileInfo(f).isDir())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.read(4096);
}

// Every entry of the folder, hidden and system ones included.
QSet<QByteArray> namesIn(const QString &dir)
{
    QSet<QByteArray> names;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : QDir(dir).entryList(all))
        names.insert(WindowsNames::toBytes(name));
    return names;
}

bool removeFile(const QString &dir, const QByteArray &name)
{
    return QFile::remove(nativePath(dir, name));
}

bool replaceByRename(const QString &dir, const QByteArray &from, const QByteArray &to)
{
    const std::wstring source = QDir::toNativeSeparators(nativePath(dir, from)).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(nativePath(dir, to)).toStdWString();
    // Without MOVEFILE_REPLACE_EXISTING the call fails when the target is there, which is the case
    // this helper is for.
    return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

#else

// Only the folder goes through FileName::encode. The name is joined on as raw bytes, so one that
// is not UTF-8 reaches the system unchanged.
QByteArray pathOf(const QString &dir, const QByteArray &name)
{
    return FileName::encode(dir) + '/' + name;
}

// POSIX calls, because QFile cannot open a name that is not UTF-8.
bool makeFile(const QString &dir, const QByteArray &name, const QByteArray &content)
{
    const int fd = ::open(pathOf(dir, name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray data = content.isNull() ? name : content;
    // A short write counts as failure. The result is kept in a variable so that the descriptor is
    // closed on both outcomes.
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    ::close(fd);
    return ok;
}

QByteArray contentOf(const QString &dir, const QByteArray &name)
{
    const int fd = ::open(pathOf(dir, name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray data(4096, Qt::Uninitialized);
    const ssize_t n = ::read(fd, data.data(), size_t(data.size()));
    ::close(fd);
    // read gives -1 for a folder, which opens read-only but has no bytes to read, so the 4096-byte
    // buffer is cut to nothing. A file of 5 bytes gives n = 5 and leaves just those.
    data.truncate(n < 0 ? 0 : n);
    return data;
}

// Every entry of the folder, hidden ones included, by exact bytes (QDir would miss names that are
// not UTF-8).
QSet<QByteArray> namesIn(const QString &dir)
{
    QSet<QByteArray> names;
    DIR *d = ::opendir(FileName::encode(dir).constData());
    // A folder that cannot be opened gives the same empty set as a folder with no entries.
    if (!d)
        return names;
    while (const dirent *e = ::readdir(d)) {
        // The name is copied at once, because the next readdir may overwrite the entry it points
        // into.
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(d);
    return names;
}

bool removeFile(const QString &dir, const QByteArray &name)
{
    return ::unlink(pathOf(dir, name).constData()) == 0;
}

bool replaceByRename(const QString &dir, const QByteArray &from, const QByteArray &to)
{
    return std::rename(pathOf(dir, from).constData(), pathOf(dir, to).constData()) == 0;
}

#endif

QMap<QByteArray, QByteArray> contentsIn(const QString &dir)
{
    // The names are collected first and read afterwards, so an entry that goes away in between is
    // listed with "<missing>". The map sorts by key bytes, and contentLines takes its order from
    // that.
    QMap<QByteArray, QByteArray> result;
    for (const QByteArray &name : namesIn(dir))
        result.insert(name, contentOf(dir, name));
    return result;
}

QStringList contentLines(const QString &dir)
{
    QStringList lines;
    const QMap<QByteArray, QByteArray> contents = contentsIn(dir);
    // A file "a" made by makeFile without content gives "a=a". Bytes that are not UTF-8 turn into
    // replacement characters here; contentsIn keeps them exact.
    for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        lines.append(QString::fromUtf8(it.key() + '=' + it.value()));
    return lines;
}

void removeAllIn(const QString &dir)
{
    // The loop runs over a finished set of names, so removing entries does not disturb the reading
    // of the folder. Results are ignored: an entry that cannot be removed stays, and the rest are
    // still tried.
    for (const QByteArray &name : namesIn(dir))
        removeFile(dir, name);
}

bool anyTemporaryName(const QString &dir)
{
    for (const QByteArray &name : namesIn(dir)) {
        if (name.startsWith(".velmora-tmp-"))
            return true;
    }
    return false;
}

FileList checkedList(const QList<QByteArray> &names)
{
    FileList files;
    for (const QByteArray &name : names)
        files.append({name, true});
    return files;
}

RenamePlan planFor(const QString &folder, const FileList &files, const PreviewList &preview)
{
    return FolderJob(folder).plan(files, preview);
}

QString programPath(const char *name)
{
    QString path = qEnvironmentVariable("VELMORA_BIN_DIR") + u'/' + QLatin1StringView(name);
#ifdef Q_OS_WIN
    path += QStringLiteral(".exe");
#endif
    return path;
}

QProcessEnvironment programEnvironment(const QString &dataHome)
{
    // Starts from the test's own environment, so PATH and the like still reach the program, and
    // replaces XDG_DATA_HOME if it was set.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return env;
}

JournalStore programStore(const QString &dataHome)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dataHome);
    return JournalStore::standard();
#else
    // This has to be given the same `dataHome` as programEnvironment, or a test would look for
    // journals where the program did not put them.
    return {dataHome + QStringLiteral("/velmora")};
#endif
}

void forgetJournals(const QString &folder, const JournalStore &store)
{
    const QString journal = JournalPathOf(folder, store);
    if (journal.isEmpty())
        return;
    // The files of one folder share a key, the journal's name without its ending: "ab12.journal"
    // gives "ab12", and the pattern "ab12*" then finds the journal and its companions.
    QString key = QFileInfo(journal).fileName();
    key.chop(QStringLiteral(".journal").size());
    QDir journals(store.directory);
    for (const QString &file : journals.entryList({key + u'*'}, QDir::Files | QDir::Hidden))
        journals.remove(file);
}

std::pair<qsizetype, qsizetype> statusMarks(const QByteArray &journal)
{
    // The last status line counts. The searched text is 8 characters long with its newline, so in
    // "x\nstatus RRU\n" it is found at 1 and the result is {9, 12}. If no newline follows the
    // marks, the second number is -1.
    const qsizetype first = journal.lastIndexOf("\nstatus ");
    if (first < 0)
        return {-1, -1};
    return {first + 8, journal.indexOf('\n', first + 8)};
}

QStringList list(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

QString statusText(const RenameItem &item)
{
    // Both tables are indexed by the enumerator's value, so their order must follow RenameStatus
    // and RenameReason exactly. A value added there needs its text at the same place here, or
    // later texts shift and the last index runs past the end.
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
    // An item without a reason gives the bare status, such as "renamed"; with one, the two are
    // joined, as in "refused:TooLong".
    if (item.reason != RenameReason::None)
        text += u':' + QString::fromLatin1(reasons[static_cast<int>(item.reason)]);
    return text;
}

QString errorText(const BatchResult &result)
{
    // The language is fixed to English, so expected texts do not depend on the system the tests
    // run on.
    return BatchErrorText(Language::En, result.failure);
}

QStringList statusTexts(const QList<RenameItem> &items)
{
    QStringList texts;
    for (const RenameItem &item : items)
        texts.append(statusText(item));
    return texts;
}

} // namespace RenameTest
