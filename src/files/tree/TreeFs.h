// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What walking a folder tree needs from the file system, behind one small interface (TreeFs_linux.cpp,
// TreeFs_win.cpp): a folder held open, its subfolders, and a subfolder opened from it without ever
// following a link, so that a folder swapped for a link cannot lead the walk outside the tree.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace TreeFs {

// What opening a subfolder came to.
enum class Opened {
    Folder,     // it is a folder of the same mount, held open
    Link,       // a symbolic link, a junction or another reparse point: never entered
    OtherMount, // the root of another mount (another file system, or a bind mount of this one)
    NotFolder,  // no longer a folder (swapped for a file since the listing)
    Failed,     // could not be opened; see the error
};

// An entry of a folder, as a look at it without following a link tells.
struct Entry
{
    enum class Kind : quint8 {
        Folder,
        LinkToFolder, // a symbolic link, junction or other reparse point that leads to a folder
        File,         // a plain file, or a link to one
        Other,        // anything else: a device, a link that leads nowhere, ...
    };
    QString name; // as text (see FileName.h): the exact bytes are FileName::encode(name)
    Kind kind;
    bool hidden; // a name that starts with a dot; on Windows also the hidden and system attributes
};

class Dir
{
public:
    virtual ~Dir() = default;

    // The folder at `path` (a link given here is followed: the person chose it), or null with the
    // system's reason.
    static std::unique_ptr<Dir> openRoot(const QString &path, QString &error);

    // The subfolder `name` of this folder, opened without following a link, if it is a folder of
    // the root's mount.
    virtual Opened openChild(const QString &name, std::unique_ptr<Dir> &child, QString &error) const = 0;

    // Every entry of the folder, "." and ".." aside. False with the system's reason when the folder
    // cannot be read to its end: a shorter list must never pass for the whole.
    virtual bool read(QList<Entry> &entries, QString &error) const = 0;

    // The names of the subfolders a walk may enter (hidden ones left out) and, apart, those of
    // links to folders, which it never enters.
    bool subfolders(QStringList &folders, QStringList &links, QString &error) const;

    // The folder's identity on disk, empty where the file system gives none that tells folders apart.
    virtual QByteArray identity() const = 0;

    // The mount the folder is on: two folders with the same one can take a file from each other by
    // a rename. On Linux the mount's id, which tells a bind mount of the same file system apart
    // too; on Windows the volume's serial number.
    virtual quint64 mount() const = 0;
};

// The longest whole path every program on this system opens, 0 for no limit: Windows' own
// programs and players stop at 259 characters.
qsizetype maxPathLength();

} // namespace TreeFs
