// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/TreeFs.h"

#include "files/WindowsNames.h"
#include "files/rename/RenameFs.h"

#include <QDir>

#include <windows.h>

namespace TreeFs {

namespace {

// Every path here is in the long form, made whole once from the root as the person gave it.
QString pathIn(const QString &folder, const QString &name)
{
    return WindowsNames::longPathIn(folder, name);
}

std::wstring longPathOf(const QString &path)
{
    return WindowsNames::longPath(path).toStdWString();
}

// The folder opened as itself: a reparse point (a junction, a link, a mounted volume) is opened, not
// followed, so that what it is can be seen.
HANDLE openFolder(const QString &path)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Reading attributes is all
    // that is asked for, and all three kinds of sharing are allowed so that the handle does not
    // keep other programs from reading, writing or renaming.
    return CreateFileW(longPathOf(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

class WinDir final : public Dir
{
public:
    // Takes over `handle`, which the destructor closes. `rootVolume` is the volume of the walk's
    // root, kept apart from the folder's own so that openChild() can compare the two.
    WinDir(HANDLE handle, const QString &path, const BY_HANDLE_FILE_INFORMATION &info, DWORD rootVolume)
        : m_handle(handle), m_path(path), m_rootVolume(rootVolume), m_volume(info.dwVolumeSerialNumber)
    {
        // The file index comes in two halves of 32 bits: high 1 and low 5 give 4294967301. The
        // high half is widened before the shift, as a DWORD cannot be shifted by 32 bits.
        m_identity = QByteArray::number(quint64(info.dwVolumeSerialNumber)) + ':' +
                     QByteArray::number((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    }
    ~WinDir() override { CloseHandle(m_handle); }
    WinDir(const WinDir &) = delete;
    WinDir &operator=(const WinDir &) = delete;

    Opened openChild(const QString &name, std::unique_ptr<Dir> &child, QString &error) const override
    {
        const QString path = pathIn(m_path, name);
        const HANDLE handle = openFolder(path);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD why = GetLastError();
            // Gone since the listing: reported as no longer a folder, with `error` left as it was.
            if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND)
                return Opened::NotFolder;
            error = RenameFs::systemMessage(static_cast<int>(why));
            return Opened::Failed;
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(handle, &info)) {
            error = RenameFs::systemMessage(static_cast<int>(GetLastError()));
            CloseHandle(handle);
            return Opened::Failed;
        }
        // openFolder() succeeds for plain files and links too, so the attributes decide. The
        // reparse point is tested first because a junction also carries the directory attribute
        // and would otherwise pass as a folder.
        Opened result = Opened::Folder;
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            result = Opened::Link;
        else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            result = Opened::NotFolder;
        else if (info.dwVolumeSerialNumber != m_rootVolume)
            result = Opened::OtherMount;
        // Only a real folder passes its handle on to a WinDir; for the other results it is closed
        // here.
        if (result != Opened::Folder) {
            CloseHandle(handle);
            return result;
        }
        child = std::make_unique<WinDir>(handle, path, info, m_rootVolume);
        return Opened::Folder;
    }

    bool read(QList<Entry> &entries, QString &error) const override
    {
        WIN32_FIND_DATAW data;
        const std::wstring pattern = longPathOf(pathIn(m_path, QStringLiteral("*")));
        // The basic level leaves out the short 8.3 names, which are not used here, and the large
        // fetch reads more entries at a time.
        HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) {
            const DWORD why = GetLastError();
            if (why == ERROR_FILE_NOT_FOUND) // an empty folder on a drive's root, which has no "." or ".."
                return true;
            error = RenameFs::systemMessage(static_cast<int>(why));
            return false;
        }
        // FindFirstFileExW has already filled in the first entry, so the body runs before the next
        // one is asked for. A `continue` still goes through FindNextFileW in the condition.
        do {
            const QString name = QString::fromWCharArray(data.cFileName);
            if (name == QLatin1StringView(".") || name == QLatin1StringView(".."))
                continue;
            const DWORD attributes = data.dwFileAttributes;
            const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            Entry::Kind kind = folder ? Entry::Kind::Folder : Entry::Kind::File;
            // Where a reparse point leads is not looked up: the directory attribute alone tells a
            // link to a folder from the rest, which become Other.
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
                kind = folder ? Entry::Kind::LinkToFolder : Entry::Kind::Other;
            const bool hidden =
                name.startsWith(u'.') || (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
            entries.append({name, kind, hidden});
        } while (FindNextFileW(find, &data));
        // Read before FindClose, which may set an error of its own. Anything but
        // ERROR_NO_MORE_FILES means the listing stopped early, and what was gathered is not the
        // whole folder.
        const DWORD why = GetLastError();
        FindClose(find);
        if (why != ERROR_NO_MORE_FILES) {
            error = RenameFs::systemMessage(static_cast<int>(why));
            return false;
        }
        return true;
    }

    QByteArray identity() const override { return m_identity; }
    quint64 mount() const override { return m_volume; }

private:
    HANDLE m_handle; // held open while the walk may still open a subfolder from here
    QString m_path;
    DWORD m_rootVolume;
    DWORD m_volume;
    QByteArray m_identity;
};

} // namespace

qsizetype maxPathLength()
{
    // MAX_PATH is 260 and counts the closing null, which leaves 259 characters.
    return MAX_PATH - 1;
}

std::unique_ptr<Dir> Dir::openRoot(const QString &path, QString &error)
{
    // Made whole here once; the paths of the subfolders are built by adding names to it.
    const QString whole = WindowsNames::longPathIn(path);
    // The root as the person gave it: a junction given here is followed.
    const HANDLE handle = CreateFileW(longPathOf(whole).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = RenameFs::systemMessage(static_cast<int>(GetLastError()));
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    // CreateFileW opens a plain file just as well, so the directory attribute has to be checked
    // too.
    if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = RenameFs::systemMessage(static_cast<int>(GetLastError() ? GetLastError() : ERROR_DIRECTORY));
        CloseHandle(handle);
        return nullptr;
    }
    // The root's own volume becomes the one openChild() holds the subfolders to.
    return std::make_unique<WinDir>(handle, whole, info, info.dwVolumeSerialNumber);
}

} // namespace TreeFs
