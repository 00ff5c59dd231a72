// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What renaming needs from the file system, behind one small interface: the Linux and Windows
// versions live in RenameFs_linux.cpp and RenameFs_win.cpp (the folder and its names) and in
// JournalFs_linux.cpp and JournalFs_win.cpp (the lock and the journal's files), so the batch logic
// has no #ifdef.

#include "files/rename/BatchRename.h"
#include "files/rename/FolderEntries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFile;

namespace RenameFs {

// How the file system of a folder treats names: what it can hold, how long they may be, and
// whether it tells letter case apart.
struct NameRules
{
    bool ignoresCase = false;   // "Song.mp3" and "song.mp3" are one name
    bool windowsNames = false;  // FAT, exFAT, NTFS: no \ : * ? " < > | or control characters, and no
                                // name ending in a dot or a space (Windows cannot open those)
    bool lengthInUtf16 = false; // the length limit counts UTF-16 units, not bytes
    int maxLength = 255;
};

// The rules for names of the file system `folder` is on, as far as its type tells them (the
// letter case is found out by a folder's scan); the platform's own where it cannot be opened.
NameRules nameRulesAt(const QString &folder);

class Folder;

// Where a move that takes more than one system call (a second link, then the old one removed; an
// empty placeholder, then a rename over it) records what it is doing, so that recovery after a
// crash in between knows which name may hold a placeholder or a second link of the file. The
// record is durable before the first call: after a power cut, the disk never holds a placeholder or
// a second link that the journal does not name. False, with the system's reason, when it is not;
// the move is then not made.
class ClaimLog
{
public:
    // The claim of a move from `from` in `source` to `to` in `target` (the same folder for a rename
    // in place). It stays until the next one replaces it (see Journal::claiming).
    virtual bool claiming(const Folder &source, const QByteArray &from, const Folder &target, const QByteArray &to,
                          QString &error) = 0;

    // The log has room for one claim, so before it takes the next, the folders of the move it
    // claimed last, if that move is not on the disk yet, are put there (see Folder::claim): after a
    // power cut no folder holds a placeholder or a second link whose claim a later one replaced.
    bool settleLast(QString &error);
    void claimed(Folder &source, Folder &target)
    {
        m_lastSource = &source;
        m_lastTarget = &target;
    }
    // The folders of the last claim are going away: nothing is remembered of them.
    void forgetFolders()
    {
        m_lastSource = nullptr;
        m_lastTarget = nullptr;
    }
    // The same for one folder, once its moves are on the disk.
    void forgetFolder(const Folder *folder)
    {
        if (m_lastSource == folder)
            m_lastSource = nullptr;
        if (m_lastTarget == folder)
            m_lastTarget = nullptr;
    }

protected:
    ~ClaimLog() = default;

private:
    Folder *m_lastSource = nullptr;
    Folder *m_lastTarget = nullptr;
};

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

    // What opening, making or removing a subfolder came to.
    enum class Step {
        Done,
        NotThere,     // nothing by that name (opening, removing)
        AlreadyThere, // making: something has the name already (a folder, a file or a link)
        NotFolder,    // opening: a link, a reparse point, a file, another mount or another folder than
                      // the one meant
        NotEmpty,     // removing: it still holds something
        Failed,       // see the error
    };
    // Opens the subfolder `name` of `parent` without ever following a link, and only when it is a
    // folder of the parent's mount and, where `identity` is not empty, that very folder: a folder
    // swapped for a link or for another folder is never entered.
    Step openIn(const Folder &parent, const QByteArray &name, const QByteArray &identity, QString &error);
    // Makes the subfolder `name` here, never over anything that has the name.
    Step makeSubfolder(const QByteArray &name, QString &error);
    // Removes the subfolder `name` here while it is empty, never following a link.
    Step removeSubfolder(const QByteArray &name, QString &error);

    // Every entry of the folder (files, folders, hidden names, everything) with its identity on
    // disk, 0 where the system gives none. One pass over the folder, no per-file calls.
    bool scan(FolderEntries &entries, QString &error) const
    {
        if (!read(entries, error))
            return false;
        index(entries);
        return true;
    }
    // The two halves of scan(), for a caller with something to do in between: read() gathers the
    // entries, index() makes them searchable and, the first time, finds out whether the file
    // system ignores case.
    bool read(FolderEntries &entries, QString &error) const;
    void index(FolderEntries &entries) const;
    // True when `name` is a plain file, a link being followed: the look an Unsure entry needs.
    bool isPlainFile(const QByteArray &name) const;

    // Renames `from` to `to` in this folder, atomically, never replacing an existing `to`. Where
    // the file system cannot refuse to replace in one call, the steps are recorded in the claim
    // log (when one is set) while they are under way.
    MoveResult move(const QByteArray &from, const QByteArray &to, SystemErrorParts &error)
    {
        return move(from, *this, to, error);
    }
    // The same, into the folder `target` (of the same mount) under the name `to`.
    MoveResult move(const QByteArray &from, Folder &target, const QByteArray &to, SystemErrorParts &error);
    void setClaimLog(ClaimLog *log) { m_claims = log; }

    // After a crash in the middle of a move recorded as claimed from `from` to `to` (no earlier
    // than `since`, in ns since the epoch): removes the empty placeholder left under `to` while
    // the file is still under `from`, or the old name of a file that already has both. Anything
    // that cannot be told apart for certain is left as it is. Returns what was done, for a log.
    enum class Settled { Nothing, RemovedPlaceholder, CompletedLink, LeftAlone };
    Settled settleClaim(const QByteArray &from, const QByteArray &to, qint64 since)
    {
        return settleClaim(from, *this, to, since);
    }
    // The same for a move into the folder `target`.
    Settled settleClaim(const QByteArray &from, const Folder &target, const QByteArray &to, qint64 since);

    // Makes every change made in this folder so far durable: on the disk, not only in the system's
    // cache, so that a power cut or a stick pulled out afterwards cannot take a rename back. False,
    // with the system's reason, when the system says it could not.
    bool sync(QString &error);

    // How this folder's file system treats names (see NameRules). Letter case is found out by
    // looking a known entry up in another case, which scan() does; until then it is what the type
    // of file system suggests.
    const NameRules &nameRules() const { return m_rules; }

    // The folder's identity on disk (device and inode), empty where the file system gives none
    // that lasts.
    QByteArray identity() const;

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

    // True when a move in two steps was made here (from or into this folder) since it was last synced.
    bool twoStepsUnsynced() const { return m_twoStepsUnsynced; }

private:
    MoveResult moveByLink(const QByteArray &from, Folder &target, const QByteArray &to, SystemErrorParts &error,
                          bool &unsupported);
    MoveResult moveByPlaceholder(const QByteArray &from, Folder &target, const QByteArray &to, SystemErrorParts &error);
    // Records the claim of a move in two steps, after the move claimed before it is on the disk (see
    // ClaimLog::settleLast).
    bool claim(const QByteArray &from, Folder &target, const QByteArray &to, QString &error)
    {
        if (!m_claims)
            return true;
        if (!m_claims->settleLast(error))
            return false;
        m_twoStepsUnsynced = true;
        target.m_twoStepsUnsynced = true;
        m_claims->claimed(*this, target);
        return m_claims->claiming(*this, from, target, to, error);
    }
    void probeCase(const FolderEntries &entries) const;

    qintptr m_handle = -1; // the open folder (Linux); 0 once opened (Windows, which keeps m_path)
    quint64 m_mount = 0;   // the mount it is on, once a subfolder was opened from it (0: not known yet)
    QString m_path;
    int m_fallback = 0; // 0: atomic no-replace rename works; 1: link then unlink; 2: placeholder
    bool m_stableIds = false;
    mutable bool m_caseProbed = false;
    mutable NameRules m_rules; // letter case is settled by the first scan
    ClaimLog *m_claims = nullptr;
    bool m_twoStepsUnsynced = false; // a move in two steps was made since the folder was last synced
};

inline bool ClaimLog::settleLast(QString &error)
{
    for (Folder *folder : {m_lastSource, m_lastTarget}) {
        if (folder && folder->twoStepsUnsynced() && !folder->sync(error))
            return false;
    }
    return true;
}

// The lock that keeps two batches out of one folder: a lock the system holds for the process and
// lets go of when the process ends, however it ends, so a crash or a kill never leaves it behind.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    enum class Result { Locked, HeldByOther, Failed };
    // Takes the lock at `path` (made when missing). HeldByOther: another process has it, whose id
    // goes to `holder` when known (else 0); Failed: the lock file could not be made, see `error`.
    Result tryLock(const QString &path, qint64 &holder, QString &error);
    // True when a process holds the lock at `path` right now (the file is not changed or made).
    static bool isHeld(const QString &path);

private:
    qintptr m_handle = -1;
};

// The folder's path with links resolved, for naming its journal; empty when it cannot be resolved.
QString canonicalFolder(const QString &path);
// The canonical path as the name of the folder's journal is made from it. Letter case does not tell
// folders apart on Windows: there it is in one case, so one folder gets one journal however its path
// is typed.
QString journalKeyPath(const QString &canonicalFolder);

// Empty when `name` may be a file name here; otherwise the character that may not be in one.
QString forbiddenCharacter(const QString &name);
// True when `name` (a journal's bytes) names a file within the folder and nothing else: not empty,
// not "." or "..", without "/" or NUL. Windows reads more into a name: there "\\" and ":" reach
// elsewhere, a device name opens the device, and a dot or a space at the end is dropped, so the
// name would be another file's.
bool isPlainName(QByteArrayView name);

// Empty when a file system with `rules` can hold `name`; otherwise the character it cannot hold
// (as typed, or "U+001B" for a control character).
QString unstorableCharacter(const QString &name, const NameRules &rules);
// True when the file system with `rules` holds the name but Windows cannot open it: it ends in a
// dot or a space.
bool badEnding(const QString &name, const NameRules &rules);
// True when the file system with `rules` holds the name but Windows opens a device by it instead
// (CON, NUL, COM1, ..., also with an extension).
bool deviceName(const QString &name, const NameRules &rules);

// The length of a name in the unit the file system counts (bytes, or UTF-16 units).
qsizetype nameLength(const QByteArray &encoded, const QString &name, const NameRules &rules);
// True when the name is longer than a file name may be on a file system with `rules`.
bool tooLong(const QByteArray &encoded, const QString &name, const NameRules &rules);

// The longest a file name may be on a file system of the usual kind, for messages.
int maxNameLength();

// Makes the folder at `path` and any folder above it that is missing; false with the system's reason.
bool makeFolder(const QString &path, QString &error);
// Writes all of `data` to `file` (opened for writing, nothing of it buffered by Qt); false with the
// system's reason when it cannot (a full disk, say).
bool writeAll(QFile &file, QByteArrayView data, QString &error);
// Makes what was written to `file` durable; false with the system's reason when it cannot.
bool syncFile(QFile &file, QString *error = nullptr);
// Makes what was stored through a memory map of a file durable; false with the system's reason.
bool syncMapped(uchar *address, qint64 size, QString *error = nullptr);
// Makes a rename or a new file in `directory` durable (a no-op where the system has no such call).
void syncDirectory(const QString &directory);
// Replaces `to` with `from` atomically (used for journal files only, never for the user's files).
bool replaceFile(const QString &from, const QString &to, QString &error);

// The system's message for the last error number.
QString systemMessage(int error);

// When the file at `path` was created (see Folder::birthTime), or -1.
qint64 BirthTimeOf(const QString &path);

} // namespace RenameFs
