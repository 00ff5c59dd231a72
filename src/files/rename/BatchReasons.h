// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the engine says about a file it did not rename and a batch that could not start or end:
// enums and the parts they refer to, typed where they arise. src/lang puts them into words
// (ReasonText, BatchErrorText) and needs nothing else of the engine.

#include <QString>
#include <QtGlobal>

#include <memory>

// The prefix of every temporary name a batch gives (a message about a damaged journal names it).
inline constexpr char TempPrefix[] = ".velmora-tmp-";

// Why an item was refused or failed, with its detail; ReasonText (src/lang) puts them into words.
enum class RenameReason : quint8 {
    None,
    EmptyName,           // the new name is empty
    DotName,             // the new name is "." or ".."
    PathSeparator,       // the new name holds "/" (or "\" and the other characters Windows forbids)
    TooLong,             // longer than the file system allows; detail: the length and the limit
    DuplicateTarget,     // an earlier file of the batch gets the same new name; detail: that file
    TargetExists,        // a file outside the batch already has the new name
    ListedTwice,         // the same file was listed twice; its first row renames it
    SourceMissing,       // at run time: the file is gone
    TargetAppeared,      // at run time: another process created the target meanwhile
    SystemError,         // at run time: the system refused; detail: its message, and what became of the
                         // file when that is not plain (Aftermath)
    ChangedSince,        // undo: the file under the name the batch gave it may not be the one it moved; detail:
                         // what made it unsure (ChangedSince), or none when the name is gone
    NotFound,            // recovery: the file is under none of the names the batch could have given it
    FailedBeforeCut,     // recovery: its move had failed before the batch was cut short; it keeps its name
    CycleNotClosed,      // another file of its cycle could not move, so it went back to its old name
    Unstorable,          // a character the folder's file system cannot store (FAT, exFAT, NTFS); detail: it
    BadEnding,           // ends in a dot or a space, which Windows cannot open (FAT, exFAT, NTFS); detail: it
    DeviceName,          // a name Windows keeps for a device (CON, NUL, COM1, ...), with or without an
                         // extension (FAT, exFAT, NTFS); detail: the name
    MissingTag,          // the file has no value for a field the tag pattern uses; detail: the field
    UnreadableTags,      // the file cannot be opened to read its tags; detail: the system's message
    NotMusic,            // none of the formats whose tags are read
    DamagedTags,         // cut short or broken where its tags are; detail: the format
    NoFolders,           // the tag pattern puts files in folders, which this way of renaming does not do
    FolderIsFile,        // a folder of the new path is the name of a file; detail: its path
    FolderIsLink,        // a folder of the new path is a link, which is never followed; detail: its path
    FoldersDifferInCase, // two folders on disk differ only in case; detail: both paths
    BadFolderName,       // a folder of the new path is a name its file system cannot hold; detail: its path
    PathTooLong,         // the whole new path is longer than the system's programs open; detail: the
                         // length and the limit
};

// When a move that takes two system calls fails halfway, the names in the folder are not what a
// plain refusal leaves; the detail of its SystemError says how, beside the system's message.
enum class Aftermath : quint8 {
    None,
    LeftAs,     // the file is under the name given (a temporary one)
    BothNames,  // the file is under its old and its new name (two links to it)
    LeftAlone,  // something under the new name was left as it is; name: the new name
    MaybeEmpty, // the file may be the empty one under the new name; name: the new name
};
// How the system refused a move: its message, and what became of the file when that is not plain.
struct SystemErrorParts
{
    QString message;
    Aftermath aftermath = Aftermath::None;
    QString name;
};

// What made undo unsure of a file it leaves alone (the detail of ChangedSince).
enum class ChangedSince : quint8 {
    Gone,        // nothing is under the name the batch gave it
    Replaced,    // made after the rename, in its place
    Altered,     // another size or modification time
    Unconfirmed, // no way to tell on this file system
};

// What a reason refers to, each part in a field of its own; ReasonText (src/lang) puts it into
// words. Most items have none, so an item holds a pointer's worth and the parts live apart.
class ReasonDetail
{
public:
    ReasonDetail() = default;
    // A name (the other file's, a device name), a character, a row: what the reason quotes.
    static ReasonDetail text(const QString &text);
    static ReasonDetail systemError(const SystemErrorParts &parts);
    // The new name's length and the file system's limit, counted in bytes or in UTF-16 units.
    static ReasonDetail tooLong(qint64 length, qint64 limit, bool inUnits);
    static ReasonDetail changedSince(ChangedSince why);

    bool isEmpty() const { return !m_parts; }
    const QString &text() const { return parts().text; }
    SystemErrorParts systemError() const { return {parts().text, parts().aftermath, parts().name}; }
    qint64 length() const { return parts().length; }
    qint64 limit() const { return parts().limit; }
    bool inUnits() const { return parts().inUnits; }
    ChangedSince changed() const { return parts().changed; }
    friend bool operator==(const ReasonDetail &a, const ReasonDetail &b);

private:
    struct Parts
    {
        QString text; // also the system's message
        Aftermath aftermath = Aftermath::None;
        QString name;
        qint64 length = 0;
        qint64 limit = 0;
        bool inUnits = false;
        ChangedSince changed = ChangedSince::Gone;
        friend bool operator==(const Parts &, const Parts &) = default;
    };
    const Parts &parts() const;
    std::shared_ptr<const Parts> m_parts;
};

// Why a batch (a rename, an undo, a recovery) could not start, or could not record its end. The
// core says what happened and to what; BatchErrorText (src/lang) puts it into words.
enum class BatchError : quint8 {
    None,
    FolderNotOpened,   // detail: the system's reason, when it gave one
    FolderNotRead,     // detail: the system's reason
    NoJournalFolder,   // path: the folder for journals, which cannot be made; detail: the system's reason
    LockNotMade,       // path: the lock file; detail: the system's reason
    Locked,            // another process runs a batch in this folder; detail: its process number, when known
    Unfinished,        // a batch cut short must be finished or rolled back first
    JournalDamaged,    // path: the journal; detail: what is wrong with it (in English, for whoever opens it)
    JournalForeign,    // path: the journal; detail: the folder it was written for
    JournalNotWritten, // path: the journal; detail: the system's reason, when it gave one
    JournalNotDurable, // path: the journal, whose last state could not be made durable; detail: the
                       // system's reason, when it gave one
    FolderNotDurable,  // the files were moved, but the system could not put the folder's changes on the
                       // disk for certain; detail: its reason. The batch stays unfinished, so that it is
                       // offered for finishing, which checks every file, next time.
    NothingToUndo,
    NothingToRecover,
};

struct BatchFailure
{
    BatchError error = BatchError::None;
    QString folder; // the folder of the batch
    QString path;
    QString detail;
};
