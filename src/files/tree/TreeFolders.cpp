// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/TreeFolders.h"

#include "files/FileName.h"

#include <cerrno>

namespace {

// Opens the folders of a journal's table by index when a step needs them, and makes or removes the
// folders a batch lists. folder() is the way in: index 0 is the root it was given, a folder
// already held open is reused, and another is opened by openFrom() and kept, with the one used
// longest ago closed when there are too many. Each folder handed out is noted in m_changed, which
// syncAll() works through at the end. MakeFolders and RemoveFolders take the journal's pending
// entries in order and store the outcome of each as its status.
constexpr qsizetype maxOpen = 256;

} // namespace

QByteArray ParentPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "a" has no slash and gives the empty path, which is what ends the climb in openFrom().
    return slash < 0 ? QByteArray() : path.left(slash);
}

QByteArray LastPart(const QByteArray &path)
{
    // Without a slash lastIndexOf gives -1, so the part starts at 0 and is the whole path.
    return path.mid(path.lastIndexOf('/') + 1);
}

TreeFolders::TreeFolders(RenameFs::Folder &root, QList<JournalFolder> table, Journal &journal)
    : m_root(root), m_table(std::move(table)), m_journal(journal), m_open(size_t(m_table.size()))
{
    for (qint32 i = 0; i < qint32(m_table.size()); ++i)
        m_indexOf.insert(m_table.at(i).path, i);
}

TreeFolders::~TreeFolders()
{
    // The root is only borrowed and may outlive this object, so the log is taken off it here.
    setClaimLog(nullptr);
}

RenameFs::Folder *TreeFolders::folder(qint32 index, QString &error)
{
    if (index == 0)
        return used(0, &m_root);
    // parentOf() gives -1 for a path the table does not list; it ends here as an error instead of
    // reaching m_open.
    if (index < 0 || index >= m_table.size()) {
        error = RenameFs::systemMessage(ENOENT);
        return nullptr;
    }
    if (RenameFs::Folder *open = m_open.at(size_t(index)).get()) {
        m_recent.removeOne(index);
        m_recent.append(index);
        return used(index, open);
    }
    const JournalFolder &f = m_table.at(index);
    auto opened = std::make_unique<RenameFs::Folder>();
    if (!openFrom(f.path, f.identity, *opened, error))
        return nullptr;
    // Room is made only once the new folder is open: openFrom() borrows handles held in m_open,
    // and closing one meanwhile could take away the folder it starts from. A pointer handed out
    // earlier is no longer valid once its folder is closed here.
    while (m_recent.size() >= maxOpen)
        close(m_recent.constFirst());
    opened->setClaimLog(m_log);
    m_journal.setClaimFolder(*opened, index);
    m_open[size_t(index)] = std::move(opened);
    m_recent.append(index);
    return used(index, m_open.at(size_t(index)).get());
}

void TreeFolders::setClaimLog(RenameFs::ClaimLog *log)
{
    // Kept for the folders opened later, which folder() gives the same log.
    m_log = log;
    m_root.setClaimLog(log);
    for (const std::unique_ptr<RenameFs::Folder> &open : m_open) {
        if (open)
            open->setClaimLog(log);
    }
    if (log)
        m_journal.setClaimFolder(m_root, 0);
}

RenameFs::Folder::Step TreeFolders::make(qint32 index, QString &error)
{
    RenameFs::Folder *parent = folder(parentOf(index), error);
    return parent ? parent->makeSubfolder(LastPart(pathOf(index)), error) : RenameFs::Folder::Step::Failed;
}

RenameFs::Folder::Step TreeFolders::remove(qint32 index, QString &error)
{
    close(index);
    RenameFs::Folder *parent = folder(parentOf(index), error);
    return parent ? parent->removeSubfolder(LastPart(pathOf(index)), error) : RenameFs::Folder::Step::Failed;
}

void TreeFolders::close(qint32 index)
{
    std::unique_ptr<RenameFs::Folder> &open = m_open[size_t(index)];
    m_recent.removeOne(index);
    if (!open)
        return;
    QString ignored;
    // A folder synced here needs no second visit. If the sync fails, or was not needed yet, the
    // index stays in m_changed and syncAll() opens the folder again.
    if (open->twoStepsUnsynced() && open->sync(ignored))
        m_changed.remove(index);
    // The journal was given this very object as a claim folder, so it has to let go before the
    // object is destroyed.
    m_journal.unsetClaimFolder(*open);
    open.reset();
}

bool TreeFolders::syncAll(QString &error)
{
    // A copy, because folder() inserts into m_changed while the loop runs.
    const QList<qint32> changed(m_changed.cbegin(), m_changed.cend());
    for (const qint32 index : changed) {
        QString gone; // a folder removed since has nothing left to put on the disk
        RenameFs::Folder *f = folder(index, gone);
        if (f && !f->sync(error))
            return false;
    }
    m_changed.clear();
    return m_root.sync(error);
}

RenameFs::Folder *TreeFolders::used(qint32 index, RenameFs::Folder *f)
{
    // Noted as the folder is handed out, before it is known whether the step will change anything.
    m_changed.insert(index);
    return f;
}

// Walks from the root to `path` a part at a time, through the folders held open where it can.
bool TreeFolders::openFrom(const QByteArray &path, const QByteArray &identity, RenameFs::Folder &into, QString &error)
{
    // Climbs to the nearest folder above that is held open. For "a/b/c/d" with only "a/b" open, it
    // tries "a/b/c", then stops at "a/b".
    QByteArray start = ParentPath(path);
    const RenameFs::Folder *from = &m_root;
    while (!start.isEmpty()) {
        const qint32 known = m_indexOf.value(start, -1);
        if (known > 0 && m_open.at(size_t(known))) {
            from = m_open.at(size_t(known)).get();
            break;
        }
        start = ParentPath(start);
    }
    // Only the parts below the start are left: for "a/b/c/d" from "a/b", mid(4) gives "c/d". From
    // the root it is the whole path.
    const QByteArrayList parts = path.mid(start.isEmpty() ? 0 : start.size() + 1).split('/');
    std::unique_ptr<RenameFs::Folder> between;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const bool last = k == parts.size() - 1;
        auto next = std::make_unique<RenameFs::Folder>();
        RenameFs::Folder &target = last ? into : *next;
        // The identity belongs to the folder asked for, so the folders on the way are opened with
        // an empty one.
        switch (target.openIn(*from, parts.at(k), last ? identity : QByteArray(), error)) {
        case RenameFs::Folder::Step::Done:
            break;
        case RenameFs::Folder::Step::NotThere:
            error = RenameFs::systemMessage(ENOENT);
            return false;
        case RenameFs::Folder::Step::NotFolder:
            error = RenameFs::systemMessage(ENOTDIR);
            return false;
        default:
            return false;
        }
        if (!last) {
            // The folder opened from has to live until its child is open; only now is the one
            // before it released.
            between = std::move(next);
            from = between.get();
        }
    }
    return true;
}

void MakeFolders(Journal &journal, TreeFolders &folders, bool finishing, QStringList &made)
{
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        if (e.kind != MoveKind::MakeFolder || journal.status(i) != EntryStatus::Pending)
            continue;
        QString why;
        const RenameFs::Folder::Step step = folders.make(e.toFolder, why);
        const bool ours =
            step == RenameFs::Folder::Step::Done || (finishing && step == RenameFs::Folder::Step::AlreadyThere);
        journal.setStatus(i, ours ? EntryStatus::Done : EntryStatus::Failed);
        // A folder found there while finishing counts as Done in the journal but is not reported
        // as made by this run.
        if (step == RenameFs::Folder::Step::Done)
            made.append(FileName::decode(folders.pathOf(e.toFolder)));
    }
}

void RemoveFolders(Journal &journal, TreeFolders &folders, QStringList &removed, QStringList &kept)
{
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const JournalEntry &e = journal.entries().at(i);
        if (e.kind != MoveKind::RemoveFolder || journal.status(i) != EntryStatus::Pending)
            continue;
        QString why;
        const RenameFs::Folder::Step step = folders.remove(e.fromFolder, why);
        const QString path = FileName::decode(folders.pathOf(e.fromFolder));
        switch (step) {
        case RenameFs::Folder::Step::Done:
            journal.setStatus(i, EntryStatus::Done);
            removed.append(path);
            break;
        case RenameFs::Folder::Step::NotThere:
            journal.setStatus(i, EntryStatus::Done); // gone already (removed before a batch was cut short)
            break;
        default:
            journal.setStatus(i, EntryStatus::Failed);
            kept.append(path);
            break;
        }
    }
}
