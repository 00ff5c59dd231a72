// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/DirectoryReader_win.h"
#include "files/DirectoryReader.h"

#include "files/WindowsNames.h"

#include <QDir>

#include <windows.h>

#include <cwchar>

bool IsListedWindowsFile(unsigned long attributes, const QByteArray &name)
{
    // Hidden and system files are left out, as the platform's own search leaves them out, and so
    // are names that begin with a dot, as on other systems: the engine's temporary names among
    // them. A name Windows' own programs cannot open (a dot or a space at the end, a device name)
    // is not offered either: a journal naming it would read as damaged.
    const DWORD notListed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & notListed) == 0 && !name.startsWith('.') && WindowsNames::isPlainName(name);
}

// The names come straight from the system's search, as UTF-16, and are kept in the engine's byte
// form (see WindowsNames), so a name holding an unpaired surrogate is listed and renamed unchanged.
bool ReadPlainFileNames(const QString &folder, QList<QByteArray> &names, QString &error)
{
    const std::wstring pattern =
        WindowsNames::longPath(QDir(folder).absoluteFilePath(QStringLiteral("*"))).toStdWString();
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND)
            return true; // an empty folder, on a drive's root
        // The system's words, in its language, as the other systems give them.
        error = qt_error_string(static_cast<int>(why == ERROR_DIRECTORY ? ERROR_PATH_NOT_FOUND : why));
        return false;
    }
    do {
        const QByteArray name = WindowsNames::toBytes(
            QStringView(reinterpret_cast<const char16_t *>(data.cFileName), qsizetype(std::wcslen(data.cFileName))));
        if (IsListedWindowsFile(data.dwFileAttributes, name))
            names.append(name);
    } while (FindNextFileW(find, &data));
    const DWORD why = GetLastError();
    FindClose(find);
    if (why != ERROR_NO_MORE_FILES) {
        error = qt_error_string(static_cast<int>(why));
        return false;
    }
    return true;
}
