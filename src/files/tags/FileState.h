// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one place where looking at a file without reading it meets the system: stat on POSIX
// (FileState_posix.cpp), the file's information by its handle on Windows (FileState_win.cpp).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// Which file a name leads to and the state of its content, as far as the system tells without a
// read: the volume and the file's number on it (a rename keeps both, a file put in its place has
// another number), its size and when its content last changed. Two equal states are taken as the
// same bytes.
struct FileState
{
    quint64 volume = 0;  // the device (POSIX), the volume's serial number (Windows)
    quint64 file = 0;    // the inode (POSIX), the file index (Windows)
    qint64 size = 0;     // in bytes
    qint64 modified = 0; // nanoseconds since 1970 UTC, as finely as the file system keeps it

    friend bool operator==(const FileState &, const FileState &) = default;
};

// The state of the file `rawName` (the name's exact bytes) in `folder`, looked up by its name.
// None when the name leads to no plain file, or the system will not say.
std::optional<FileState> StateOfFile(const QString &folder, const QByteArray &rawName);
