// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/WindowsNames.h"

#include <windows.h>

#include <string>

namespace WindowsNames {

namespace {

bool isLongForm(QStringView path)
{
    return path.startsWith(QLatin1StringView("\\\\?\\")) || path.startsWith(QLatin1StringView("\\\\.\\")) ||
           path.startsWith(QLatin1StringView("//?/")) || path.startsWith(QLatin1StringView("//./"));
}

// The path made whole by the system, with its drive or share. A long path is past the system's
// reading (it takes it as it is), and so is kept; where the system cannot make a path whole, the
// path stays as given and the call that opens it says what is wrong.
QString wholePath(const QString &folder)
{
    if (isLongForm(folder))
        return folder;
    // An empty folder is the current one, as QDir takes it.
    const std::wstring given = folder.isEmpty() ? std::wstring(L".") : folder.toStdWString();
    std::wstring buffer(MAX_PATH, L'\0');
    for (int tries = 0; tries < 3; ++tries) {
        const DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            break;
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), length);
        buffer.resize(length); // the length with its terminating NUL; the current folder may change meanwhile
    }
    return folder;
}

} // namespace

QString longPathIn(const QString &folder, QStringView name)
{
    QString path = longPath(wholePath(folder));
    if (name.isEmpty())
        return path;
    // A drive's root is whole with its backslash ("C:\"); a second one would make an empty name,
    // which a long path does not skip.
    if (!path.endsWith(u'\\'))
        path += u'\\';
    return path + name;
}

} // namespace WindowsNames
