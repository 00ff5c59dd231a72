// SPDX-License-Identifier: GPL-3.0-or-later
// The folders of a batch across a tree: each opened from the one above it and held open, never
// through a junction or another reparse point, and made and removed in the folder they are in, so
// that nothing a batch does can reach outside the tree, whatever is swapped in it while it runs.
#include "files/rename/RenameFs.h"

#include "files/WindowsNames.h"
#include "files/rename/CrashSeam.h"

#include <windows.h>

namespace RenameFs {

namespace {

// Where the folder is now, by its handle (see here() in RenameFs_win.cpp).
QString pathNow(qintptr handle, const QString &openedAs)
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
            return QString::fromWCharArray(buffer.data(), length);
        buffer.resize(length + 1);
    }
    return openedAs;
}

std::wstring pathIn(const QString &folder, const QByteArray &name)
{
    QString wide;
    if (!WindowsNames::fromBytes(name, wide))
        wide = QStringLiteral("?"); // no name Windows gives: no call takes it
    return WindowsNames::longPathIn(folder, wide).toStdWString();
}

bool volumeOf(HANDLE handle, DWORD &volume, DWORD &attributes)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return false;
    volume = info.dwVolumeSerialNumber;
    attributes = info.dwFileAttributes;
    return true;
}

} // namespace

Folder::Step Folder::openIn(const Folder &parent, const QByteArray &name, const QByteArray &, QString &error)
{
    const QString above = pathNow(parent.m_handle, parent.m_path);
    const std::wstring path = pathIn(above, name);
    // The reparse point itself, if it is one, is opened, never what it leads to.
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND)
            return Step::NotThere;
        error = systemMessage(static_cast<int>(why));
        return Step::Failed;
    }
    DWORD volume = 0;
    DWORD attributes = 0;
    DWORD parentVolume = DWORD(parent.m_mount);
    DWORD parentAttributes = 0;
    const bool known = volumeOf(handle, volume, attributes) &&
                       (parent.m_mount != 0 || parent.m_handle <= 0 ||
                        volumeOf(reinterpret_cast<HANDLE>(parent.m_handle), parentVolume, parentAttributes));
    if (!known) {
        error = systemMessage(static_cast<int>(GetLastError()));
        CloseHandle(handle);
        return Step::Failed;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (parent.m_handle > 0 && volume != parentVolume)) {
        CloseHandle(handle);
        return Step::NotFolder;
    }
    if (m_handle > 0)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = reinterpret_cast<qintptr>(handle);
    m_path = QString::fromStdWString(path);
    m_mount = volume;
    m_stableIds = parent.m_stableIds;
    m_rules = parent.m_rules;
    m_caseProbed = parent.m_caseProbed;
    return Step::Done;
}

Folder::Step Folder::makeSubfolder(const QByteArray &name, QString &error)
{
    CrashSeam::before("CreateDirectoryW");
    if (CreateDirectoryW(pathIn(pathNow(m_handle, m_path), name).c_str(), nullptr))
        return Step::Done;
    const DWORD why = GetLastError();
    if (why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS)
        return Step::AlreadyThere;
    error = systemMessage(static_cast<int>(why));
    return Step::Failed;
}

Folder::Step Folder::removeSubfolder(const QByteArray &name, QString &error)
{
    const std::wstring path = pathIn(pathNow(m_handle, m_path), name);
    // A junction in its place is never removed as if it were the folder.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Step::NotThere;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return Step::NotEmpty;
    CrashSeam::before("RemoveDirectoryW");
    if (RemoveDirectoryW(path.c_str()))
        return Step::Done;
    const DWORD why = GetLastError();
    if (why == ERROR_DIR_NOT_EMPTY)
        return Step::NotEmpty;
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND)
        return Step::NotThere;
    error = systemMessage(static_cast<int>(why));
    return Step::Failed;
}

} // namespace RenameFs
