// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/rename/RenameFs.h"

#include "files/WindowsNames.h"
#include "files/rename/CrashSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

#include <io.h>

namespace RenameFs {

namespace {

// Windows has no rename relative to an open folder: each call gets the folder's whole path, as it
// is now (see here()), with the name. A name is
// turned back into the UTF-16 it came from; bytes that no Windows name gives (a new name cut in
// the middle of one) become "?", which no call takes, so the call fails instead of touching a
// file of another name.
std::wstring pathOf(const QString &folder, const QByteArray &name)
{
    QString wide;
    if (!WindowsNames::fromBytes(name, wide))
        wide = QStringLiteral("?");
    return WindowsNames::longPathIn(folder, wide).toStdWString();
}

// Where the folder is now: it is held open, so a folder renamed or moved while a batch runs is
// followed, as Linux follows its open folder. Without the handle (no right to open the folder),
// the path it was opened by.
QString here(qintptr handle, const QString &openedAs)
{
    if (handle <= 0)
        return openedAs;
    std::wstring buffer(512, L'\0');
    for (int tries = 0; tries < 2; ++tries) {
        const DWORD length = GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(handle), buffer.data(),
                                                       static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
        if (length == 0)
            return openedAs;
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), length); // "\\?\C:\..." or "\\?\UNC\..."
        buffer.resize(length + 1);
    }
    return openedAs;
}

// The one rule for which entries a listing shows and the checks take for files. Hidden and system
// files are left out, as the platform's own search leaves them out, and so are names that begin
// with a dot, as on other systems: the engine's temporary names among them. A name Windows' own
// programs cannot open (a dot or a space at the end, a device name) is not offered either: a
// journal naming it would read as damaged.
bool isListedFile(DWORD attributes, const QByteArray &name)
{
    const DWORD notListed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & notListed) == 0 && !name.startsWith('.') && WindowsNames::isPlainName(name);
}

} // namespace

QString systemMessage(int error)
{
    wchar_t *buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    QString message = length ? QString::fromWCharArray(buffer, length).trimmed() : QString::number(error);
    LocalFree(buffer);
    return message;
}

Folder::~Folder()
{
    if (m_handle > 0)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool Folder::open(const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (!info.isDir()) {
        error = systemMessage(ERROR_PATH_NOT_FOUND); // the system's words, in its language
        return false;
    }
    m_path = WindowsNames::longPathIn(path);
    // Every sharing allowed: the folder stays free to be renamed, moved or removed by others.
    const HANDLE handle = CreateFileW(m_path.toStdWString().c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    m_handle = handle == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<qintptr>(handle);
    return true;
}

bool Folder::read(FolderEntries &entries, QString &error) const
{
    WIN32_FIND_DATAW data;
    const std::wstring pattern = pathOf(here(m_handle, m_path), QByteArrayLiteral("*"));
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND) { // an empty folder on a drive's root, which has no "." or ".."
            entries.endReading();
            return true;
        }
        error = systemMessage(static_cast<int>(why));
        return false;
    }
    do {
        const QByteArray name = WindowsNames::toBytes(
            QStringView(reinterpret_cast<const char16_t *>(data.cFileName), qsizetype(wcslen(data.cFileName))));
        if (name == "." || name == "..")
            continue;
        FolderEntries::Kind kind = FolderEntries::Kind::PlainFile;
        if (!isListedFile(data.dwFileAttributes, name))
            kind = FolderEntries::Kind::Other;
        else if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            kind = FolderEntries::Kind::Unsure;
        entries.add(name, 0, kind); // the listing gives no file identity
    } while (FindNextFileW(find, &data));
    const DWORD why = GetLastError();
    FindClose(find);
    // A folder that cannot be read to its end must not pass for a shorter one.
    if (why != ERROR_NO_MORE_FILES) {
        error = systemMessage(static_cast<int>(why));
        return false;
    }
    entries.endReading();
    return true;
}

void Folder::index(FolderEntries &entries) const
{
    entries.buildTable();
    probeCase(entries);
}

bool Folder::isPlainFile(const QByteArray &name) const
{
    const DWORD attributes = GetFileAttributesW(pathOf(here(m_handle, m_path), name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Folder::exists(const QByteArray &name) const
{
    return GetFileAttributesW(pathOf(here(m_handle, m_path), name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

quint64 Folder::identity(const QByteArray &name) const
{
    HANDLE file = CreateFileW(pathOf(here(m_handle, m_path), name).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info;
    quint64 id = 0;
    if (GetFileInformationByHandle(file, &info))
        id = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    CloseHandle(file);
    return id;
}

FileStamp Folder::stamp(const QByteArray &name) const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(pathOf(here(m_handle, m_path), name).c_str(), GetFileExInfoStandard, &data))
        return {};
    const quint64 size = (quint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const quint64 time = (quint64(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // The system counts 100 ns units from 1601; in ns from 1601 that would overflow, so from 1970.
    constexpr qint64 from1601To1970 = 116444736000000000;
    return {static_cast<qint64>(size), (static_cast<qint64>(time) - from1601To1970) * 100};
}

// Windows keeps a creation time, but may hand a deleted file's time to a new file of the same
// name made soon after; undo does not lean on it there.
qint64 Folder::birthTime(const QByteArray &) const
{
    return -1;
}

qint64 BirthTimeOf(const QString &)
{
    return -1;
}

// Without MOVEFILE_REPLACE_EXISTING the move refuses an existing target, atomically, within one
// volume; a case-only change of the same file is allowed by the system itself.
MoveResult Folder::move(const QByteArray &from, Folder &target, const QByteArray &to, SystemErrorParts &failure)
{
    const QString folder = here(m_handle, m_path);
    const QString into = &target == this ? folder : here(target.m_handle, target.m_path);
    CrashSeam::before("MoveFileExW");
    if (MoveFileExW(pathOf(folder, from).c_str(), pathOf(into, to).c_str(), 0))
        return MoveResult::Done;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return MoveResult::TargetExists;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return MoveResult::SourceMissing;
    failure.message = systemMessage(static_cast<int>(error));
    return MoveResult::Failed;
}

MoveResult Folder::moveByLink(const QByteArray &from, Folder &target, const QByteArray &to, SystemErrorParts &failure,
                              bool &unsupported)
{
    unsupported = false;
    return move(from, target, to, failure);
}

MoveResult Folder::moveByPlaceholder(const QByteArray &from, Folder &target, const QByteArray &to,
                                     SystemErrorParts &failure)
{
    return move(from, target, to, failure);
}

// Every move here is one call: nothing is ever left half done.
Folder::Settled Folder::settleClaim(const QByteArray &, const Folder &, const QByteArray &, qint64)
{
    return Settled::Nothing;
}

// Every volume Windows names a file on takes Windows names, counted in UTF-16 units.
NameRules nameRulesAt(const QString &)
{
    NameRules rules;
    rules.windowsNames = true;
    rules.lengthInUtf16 = true;
    rules.ignoresCase = true;
    return rules;
}

// Names on Windows are compared without regard to case, whatever the volume.
void Folder::probeCase(const FolderEntries &) const
{
    m_rules.ignoresCase = true;
    m_rules.lengthInUtf16 = true;
}

// Journals are kept by the folder's path here. A file index would follow a renamed folder on NTFS,
// but FAT and exFAT make it from where the entry sits, and wine from inode numbers, which a folder
// made later in a deleted one's place gets again, with the deleted one's journal.
QByteArray Folder::identity() const
{
    return {};
}

namespace {

// FlushFileBuffers on a handle opened for writing; the system's error, or 0.
DWORD flushHandleAt(const std::wstring &path, DWORD flags)
{
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    CrashSeam::before("FlushFileBuffers(folder)");
    const DWORD error = FlushFileBuffers(handle) ? 0 : GetLastError();
    CloseHandle(handle);
    return error;
}

bool refusedOutright(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER ||
           error == ERROR_NOT_SUPPORTED;
}

} // namespace

// The folder's own handle is flushed (NTFS writes out its metadata for it); where the file system
// refuses that for a folder, the volume is flushed, which needs the right to open the volume. Without
// it there is nothing more to ask: removable drives are then under the system's quick-removal policy,
// which writes through.
bool Folder::sync(QString &error)
{
    const QString now = here(m_handle, m_path);
    const std::wstring folder = WindowsNames::longPathIn(now).toStdWString();
    m_twoStepsUnsynced = false; // every move here is one call
    DWORD why = flushHandleAt(folder, FILE_FLAG_BACKUP_SEMANTICS);
    if (why == 0)
        return true;
    if (!refusedOutright(why)) {
        error = systemMessage(static_cast<int>(why));
        return false;
    }
    wchar_t mountPoint[MAX_PATH + 1] = {};
    wchar_t volume[MAX_PATH + 1] = {};
    // The volume calls take a path in its plain form.
    QString plainPath = QDir::toNativeSeparators(now);
    if (plainPath.startsWith(QLatin1StringView("\\\\?\\UNC\\")))
        plainPath = QLatin1StringView("\\\\") + QStringView(plainPath).mid(8);
    else if (plainPath.startsWith(QLatin1StringView("\\\\?\\")))
        plainPath = plainPath.mid(4);
    const std::wstring plain = plainPath.toStdWString();
    if (!GetVolumePathNameW(plain.c_str(), mountPoint, MAX_PATH) ||
        !GetVolumeNameForVolumeMountPointW(mountPoint, volume, MAX_PATH))
        return true;
    std::wstring device(volume);
    if (!device.empty() && device.back() == L'\\')
        device.pop_back(); // the volume itself, not its root folder
    why = flushHandleAt(device, 0);
    if (why == 0 || refusedOutright(why))
        return true;
    error = systemMessage(static_cast<int>(why));
    return false;
}

QString canonicalFolder(const QString &path)
{
    // As the system spells it: messages show it. Journal names fold its case (journalKeyPath).
    return QFileInfo(path).canonicalFilePath();
}

QString journalKeyPath(const QString &canonicalFolder)
{
    return canonicalFolder.toCaseFolded();
}

} // namespace RenameFs
