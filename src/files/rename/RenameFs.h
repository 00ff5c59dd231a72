#pragma once

// What renaming needs from the file system, behind one small interface: the POSIX and Windows
// versions live in RenameFs_posix.cpp and RenameFs_win.cpp, so the batch logic has no #ifdef.

#include "files/rename/BatchRename.h"
#include "files/rename/FolderEntries.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace RenameFs {

// What one move within the folder came to.
enum class MoveResult {
    Done,
    TargetExists,  // something already has the new name (nothing was replaced)
    SourceMissing, // the file is gone
    Failed,        // any other refusal; see the message
};

// One folder, opened once for the whole batch: every name below is relative to it, so the batch
// keeps working in the same folder even if its path changes meanwhile.
class Folder
{
public:
    Folder() = default;
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    bool open(const QString &path, QString &error);
    bool isOpen() const;

    // Every entry of the folder (files, folders, hidden names, everything) with its identity on
    // disk, 0 where the system gives none. One pass over the folder, no per-file calls.
    bool scan(FolderEntries &entries, QString &error) const;

    // Renames `from` to `to` in this folder, atomically, never replacing an existing `to`.
    MoveResult move(const QByteArray &from, const QByteArray &to, QString &message);

    // True when `name` resolves to an entry (on a case-insensitive file system, also a name that
    // differs only in case).
    bool exists(const QByteArray &name) const;
    // The identity of the entry `name` resolves to, 0 when there is none.
    quint64 identity(const QByteArray &name) const;
    // The size and modification time of `name`, invalid when it cannot be read.
    FileStamp stamp(const QByteArray &name) const;
    // When the file `name` was created, in nanoseconds on the same clock as BirthTimeOf, or -1
    // where the file system does not say.
    qint64 birthTime(const QByteArray &name) const;

    // True when this file system gives every file a number of its own that a rename keeps. Where it
    // does not (FAT and exFAT through FUSE give every file the same one, network file systems may
    // reuse them), scan() reports no identities, so nothing matches a file by a number that does
    // not tell files apart.
    bool stableIdentities() const { return m_stableIds; }

private:
    MoveResult moveByPlaceholder(const QByteArray &from, const QByteArray &to, QString &message);

    qintptr m_handle = -1; // the open folder (POSIX); 0 once opened (Windows, which keeps m_path)
    QString m_path;
    int m_fallback = 0; // 0: atomic no-replace rename works; 1: link then unlink; 2: placeholder
    bool m_stableIds = false;
};

// The folder's path with links resolved, for naming its journal; empty when it cannot be resolved.
QString canonicalFolder(const QString &path);

// Empty when `name` may be a file name here; otherwise the character that may not be in one.
QString forbiddenCharacter(const QString &name);

// True when the name is longer than a file name may be (bytes on POSIX, UTF-16 units on Windows).
bool tooLong(const QByteArray &encoded, const QString &name);

// The longest a file name may be, for messages.
int maxNameLength();

// Makes what was written to `file` durable.
bool syncFile(QFile &file);
// Makes what was stored through a memory map of a file durable.
bool syncMapped(uchar *address, qint64 size);
// Makes a rename or a new file in `directory` durable (a no-op where the system has no such call).
void syncDirectory(const QString &directory);
// Replaces `to` with `from` atomically (used for journal files only, never for the user's files).
bool replaceFile(const QString &from, const QString &to, QString &error);

// The system's message for the last error number.
QString systemMessage(int error);

// When the file at `path` was created (see Folder::birthTime), or -1.
qint64 BirthTimeOf(const QString &path);

} // namespace RenameFs
