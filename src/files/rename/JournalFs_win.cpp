// SPDX-License-Identifier: GPL-3.0-or-later
// What the journal folder needs from Windows: the lock that keeps two batches out of one folder,
// and journal files written durably and put in place in one step.
#include "files/rename/RenameFs.h"

#include "files/rename/CrashSeam.h"

#include <QDir>
#include <QFile>

#include <windows.h>

#include <io.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace RenameFs {

// LockFileEx locks are let go of by the system when the process ends, as flock's are elsewhere.
FolderLock::~FolderLock()
{
    if (m_handle >= 0)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

// Takes an exclusive lock on the first byte of the lock file, which is created if need be, and
// returns at once when that byte is locked already. `holder` stays 0 here even for HeldByOther, so
// a caller cannot count on a process number.
FolderLock::Result FolderLock::tryLock(const QString &path, qint64 &holder, QString &error)
{
    holder = 0;
    // Sharing for read and write lets a second process open the file while the first has it open,
    // so that it gets as far as LockFileEx and reports HeldByOther. Without the sharing, its open
    // would fail and give Failed.
    HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = systemMessage(static_cast<int>(GetLastError()));
        return Result::Failed;
    }
    OVERLAPPED at = {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        // Read before CloseHandle, which may change the last error.
        const DWORD why = GetLastError();
        CloseHandle(file);
        if (why == ERROR_LOCK_VIOLATION)
            return Result::HeldByOther;
        error = systemMessage(static_cast<int>(why));
        return Result::Failed;
    }
    // The lock lasts as long as this handle, so it stays open until the destructor closes it.
    m_handle = reinterpret_cast<qintptr>(file);
    return Result::Locked;
}

// Finds out by taking the lock: a lock it gets is let go of when `probe` is destroyed on return. A
// lock file that cannot be opened counts as not held.
bool FolderLock::isHeld(const QString &path)
{
    FolderLock probe;
    qint64 holder = 0;
    QString error;
    return probe.tryLock(path, holder, error) == Result::HeldByOther;
}

bool syncFile(QFile &file, QString *error)
{
    // Qt's own buffer has to reach the system first, as FlushFileBuffers knows nothing of it.
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    CrashSeam::before("FlushFileBuffers(journal)");
    if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle))
        return true;
    if (error)
        *error = systemMessage(static_cast<int>(GetLastError()));
    return false;
}

bool syncMapped(uchar *address, qint64 size, QString *error)
{
    CrashSeam::before("FlushViewOfFile");
    if (FlushViewOfFile(address, static_cast<SIZE_T>(size)))
        return true;
    if (error)
        *error = systemMessage(static_cast<int>(GetLastError()));
    return false;
}

bool makeFolder(const QString &path, QString &error)
{
    std::error_code why;
    // Makes missing parents too, and a folder that exists already is no error.
    std::filesystem::create_directories(std::filesystem::path(QDir::toNativeSeparators(path).toStdWString()), why);
    if (!why)
        return true;
    error = systemMessage(why.value()); // the system's own error number on Windows
    return false;
}

bool writeAll(QFile &file, QByteArrayView data, QString &error)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    const char *at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5.
        const DWORD piece = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        CrashSeam::before("WriteFile");
        // A write of no bytes counts as a failure, since `left` would never shrink and the loop
        // would not end.
        if (handle == INVALID_HANDLE_VALUE || !WriteFile(handle, at, piece, &written, nullptr) || written == 0) {
            error = systemMessage(static_cast<int>(GetLastError()));
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

void syncDirectory(const QString &)
{
    // MOVEFILE_WRITE_THROUGH in replaceFile already makes the journal's rename durable.
}

bool replaceFile(const QString &from, const QString &to, QString &error)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    CrashSeam::before("MoveFileExW(journal)");
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy, so
    // both paths must be on one volume.
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = systemMessage(static_cast<int>(GetLastError()));
    return false;
}

} // namespace RenameFs
