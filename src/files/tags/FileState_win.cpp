// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tags/FileState.h"

#include "files/WindowsNames.h"

#include <windows.h>

std::optional<FileState> StateOfFile(const QString &folder, const QByteArray &rawName)
{
    // The file index comes only through a handle. One opened for its attributes alone is cheap, and
    // lets everyone else read, write and delete the file meanwhile.
    QString name;
    if (!WindowsNames::fromBytes(rawName, name))
        return std::nullopt; // bytes that no Windows name gives: no such file
    const std::wstring path = WindowsNames::longPathIn(folder, name).toStdWString();
    HANDLE file =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info) && GetFileType(file) == FILE_TYPE_DISK &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    FileState state;
    state.volume = info.dwVolumeSerialNumber;
    state.file = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    state.size = qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // The system counts 100 ns units from 1601; in ns from 1601 that would overflow, so from 1970.
    constexpr qint64 from1601To1970 = 116444736000000000;
    const quint64 time = (quint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    state.modified = (qint64(time) - from1601To1970) * 100;
    return state;
}
