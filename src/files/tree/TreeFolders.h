// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folders of a batch across a tree, as its journal lists them, opened from the root as a run,
// a recovery or an undo comes to them: a part at a time, never through a link, only on the root's
// mount and, where the journal noted its identity, only as that very folder.

#include "files/rename/RenameEngine.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

// "a/b" of "a/b/c", and "c".
QByteArray ParentPath(const QByteArray &path);
QByteArray LastPart(const QByteArray &path);

// Only so many folders are held open at once: a library has thousands, and a process may hold only
// about a thousand handles. Each folder a step went through is synced by syncAll(); one whose move
// took two steps is synced before its handle goes (see ClaimLog::settleLast).
class TreeFolders final : public RunFolders
{
public:
    TreeFolders(RenameFs::Folder &root, QList<JournalFolder> table, Journal &journal);
    ~TreeFolders() override;
    TreeFolders(const TreeFolders &) = delete;
    TreeFolders &operator=(const TreeFolders &) = delete;

    RenameFs::Folder *folder(qint32 index, QString &error) override;
    void setClaimLog(RenameFs::ClaimLog *log) override;

    qint32 indexOf(const QByteArray &path) const { return m_indexOf.value(path, -1); }
    qint32 parentOf(qint32 index) const { return indexOf(ParentPath(m_table.at(index).path)); }
    const QByteArray &pathOf(qint32 index) const { return m_table.at(index).path; }

    // Makes folder `index` in the one above it; Done, AlreadyThere, or Failed with the reason.
    RenameFs::Folder::Step make(qint32 index, QString &error);
    // Removes folder `index` while it is empty; Done, NotEmpty, NotThere, or Failed with the reason.
    RenameFs::Folder::Step remove(qint32 index, QString &error);
    // A folder made again by this run has an identity of its own from now on.
    void forgetIdentity(qint32 index) { m_table[index].identity.clear(); }

    // Lets go of a folder's handle (before the folder is removed: Windows keeps a folder held open).
    void close(qint32 index);
    // Puts the changes in every folder the run went through on the disk. On a file system with a
    // journal the first sync writes them all out and the others find nothing left to do.
    bool syncAll(QString &error);

private:
    RenameFs::Folder *used(qint32 index, RenameFs::Folder *f);
    bool openFrom(const QByteArray &path, const QByteArray &identity, RenameFs::Folder &into, QString &error);

    RenameFs::Folder &m_root;
    QList<JournalFolder> m_table;
    Journal &m_journal;
    QHash<QByteArray, qint32> m_indexOf;
    std::vector<std::unique_ptr<RenameFs::Folder>> m_open;
    QList<qint32> m_recent; // the folders held open, the one used longest ago first
    QSet<qint32> m_changed;
    RenameFs::ClaimLog *m_log = nullptr;
};

// The journal's folders to make, each in the one above it: made (Done), or found there already
// (Failed: not the batch's, so never removed on its behalf). `finishing`: a batch cut short is
// finished, and a folder to make that is there already is taken as the batch's own (it may have been
// made just before the batch was cut short, its mark not yet stored). Only the steps still pending
// are taken.
void MakeFolders(Journal &journal, TreeFolders &folders, bool finishing, QStringList &made);
// The journal's folders to remove, the deepest first: removed while empty (Done), or kept (Failed).
// Only the steps still pending are taken.
void RemoveFolders(Journal &journal, TreeFolders &folders, QStringList &removed, QStringList &kept);
