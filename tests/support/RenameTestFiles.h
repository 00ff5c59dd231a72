// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the rename tests on every system: real files in a temporary folder, named
// by exact bytes, the programs under test and the texts a batch is checked by. What only Linux can
// do (strace, the immutable attribute, exFAT mounts) is in RenameTestUtil.h.
//
// A name's bytes are what the engine works on. On Linux they are the bytes on disk, whatever they
// are. Windows keeps names as UTF-16, and the program's bytes for a name are its UTF-8 form
// (FileName::encode of what the system lists; FileName::decode of the bytes gives the name to ask the
// system for), so there the files are made and read through Qt under that name.

#include "files/FileList.h"
#include "files/rename/BatchRename.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace RenameTest {

// What a program run by a test did: killed by a signal, or its exit status and output.
struct Run
{
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A run that a test may have stopped and killed right after a chosen system call (runTraced, in
// RenameTestUtil.h); a plain run has `killed` false.
struct TracedRun : Run
{
    bool killed = false;       // stopped right after the kill point's call returned, and killed there
    QByteArray stoppedAfter;   // that call, as strace showed it
    bool inMainThread = false; // and it was made by the program's main thread
    QString problem;           // why the run could not be made as asked (no strace, strace refused, it hung)
};

#ifdef Q_OS_WIN
// The engine keeps a Windows name as its UTF-8 form, unpaired surrogates included (WindowsNames).
QString nativePath(const QString &dir, const QByteArray &name);
#else
QByteArray pathOf(const QString &dir, const QByteArray &name);
#endif

// A file whose content is its own name, so a test can tell which file ended up under which name.
bool makeFile(const QString &dir, const QByteArray &name, const QByteArray &content = {});

// The first 4 KiB of a file, "<missing>" when it cannot be opened; a folder reads as empty.
QByteArray contentOf(const QString &dir, const QByteArray &name);

// Every entry of the folder, hidden (and on Windows system) ones included, by exact bytes.
QSet<QByteArray> namesIn(const QString &dir);

bool removeFile(const QString &dir, const QByteArray &name);

// Moves `from` over `to`, which exists, in one step, as another program saving a file does.
bool replaceByRename(const QString &dir, const QByteArray &from, const QByteArray &to);

// name -> content for every entry of the folder.
QMap<QByteArray, QByteArray> contentsIn(const QString &dir);

// "name=content" for every entry of the folder, in name order, temporary names included.
QStringList contentLines(const QString &dir);

// Empties a folder of plain files by exact bytes: QTemporaryDir cannot remove names that are not
// UTF-8, because it does not see them.
void removeAllIn(const QString &dir);

bool anyTemporaryName(const QString &dir);

// A file list of exact names, every row checked, and the preview that pairs with it.
FileList checkedList(const QList<QByteArray> &names);

// The plan Example and Convert make of a preview: entry k of `preview` for the k-th checked row of
// `files`, checked against the folder as it is read now.
RenamePlan planFor(const QString &folder, const FileList &files, const PreviewList &preview);

// One of the programs the build puts beside the tests (velmora-cli, rename_helper).
QString programPath(const char *name);

// The environment for velmora-cli and rename_helper, with their journals under `dataHome` where the
// system lets a test say so (XDG_DATA_HOME), to keep the user's own journals out of it.
QProcessEnvironment programEnvironment(const QString &dataHome);

// Where those programs keep their journals when run with programEnvironment(dataHome). Windows has
// no setting for it: they use the user's own data folder there, as they always do, and a test
// clears what its folders left in it (forgetJournals).
JournalStore programStore(const QString &dataHome);

// Removes the journal, the previous journal and the lock that `store` keeps for `folder`, which
// must still exist (they are named after it).
void forgetJournals(const QString &folder, const JournalStore &store);

// Where a journal's status characters are in its text: [first, end), or first < 0 when it has none.
// The status line is followed by the claim line of the move under way.
std::pair<qsizetype, qsizetype> statusMarks(const QByteArray &journal);

// A string list from UTF-8 literals.
QStringList list(std::initializer_list<const char *> items);

// "status" or "status:Reason", as the tests compare a batch's items.
QString statusText(const RenameItem &item);
QStringList statusTexts(const QList<RenameItem> &items);

// Why a batch did not start, as velmora-cli words it.
QString errorText(const BatchResult &result);

} // namespace RenameTest
