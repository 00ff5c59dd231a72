// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CliTree.h"

#include "files/FileName.h"
#include "files/tree/ListTree.h"

#include <QDir>

namespace {

// The folders of a plan as the output spells them, each worked out once.
class ShownFolders
{
public:
    explicit ShownFolders(const TreePlan &plan) : m_plan(plan), m_prefixes(plan.folders.size())
    {
        for (const QString &root : plan.roots.roots)
            m_roots.append(QDir::cleanPath(QDir::current().filePath(root)));
        m_tree = TreePath(m_roots.at(plan.roots.tree.root), plan.roots.tree.path);
    }

    // From FOLDER where it is under it ("" for FOLDER), otherwise whole.
    QString path(qint32 folder) const
    {
        const QString whole = TreePath(m_roots.at(m_plan.folderRoots.at(folder)), m_plan.folders.at(folder));
        QString between;
        return PathUnder(m_tree, whole, between) ? between : whole;
    }
    QStringList paths(const QList<qint32> &folders) const
    {
        QStringList shown;
        for (const qint32 folder : folders)
            shown.append(path(folder));
        return shown;
    }
    // A file's path in `folder`, as bytes.
    QByteArray file(qint32 folder, const QByteArray &name)
    {
        QByteArray &prefix = m_prefixes[folder];
        if (prefix.isNull()) {
            const QString shown = path(folder);
            prefix = shown.isEmpty() ? QByteArray("") : FileName::encode(shown) + '/';
        }
        return prefix + name;
    }

private:
    const TreePlan &m_plan;
    QStringList m_roots; // whole
    QString m_tree;      // FOLDER, whole
    QList<QByteArray> m_prefixes;
};

} // namespace

TreeShown ShowTreePlan(const TreePlan &plan, bool keepFolders)
{
    TreeShown shown;
    ShownFolders folders(plan);
    shown.items.reserve(plan.items.size());
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        const TreeItem &planned = plan.items.at(i);
        const bool companion = planned.companion;
        if (companion && planned.item.status == RenameStatus::Unchanged && planned.keptBy < 0)
            continue;
        const qsizetype index = shown.items.size();
        RenameItem item = planned.item; // a copy: a companion may name this one's music later
        const bool same = item.to == item.from && planned.fromFolder == planned.toFolder;
        item.from = folders.file(planned.fromFolder, item.from);
        item.to = same ? item.from : folders.file(planned.toFolder, item.to);
        if (planned.treeReason != TreeReason::None)
            shown.report.reasons.insert(index, planned.treeReason);
        if (companion) {
            shown.report.companions.append(index);
            if (planned.keptBy >= 0) {
                const TreeItem &music = plan.items.at(planned.keptBy);
                shown.report.keptBy.insert(index, FileName::decode(folders.file(music.fromFolder, music.item.from)));
            }
        }
        shown.items.append(std::move(item));
    }
    shown.report.made = folders.paths(plan.made);
    (keepFolders ? shown.report.kept : shown.report.removed) = folders.paths(plan.emptied);
    for (const SplitAlbum &album : std::as_const(plan.splitAlbums))
        shown.report.splitAlbums.append({album.albumArtist, album.album, folders.paths(album.folders)});
    return shown;
}

QSet<QString> RenamedPaths(const QList<RenameItem> &items)
{
    QSet<QString> renamed;
    for (const RenameItem &item : items) {
        if (item.status == RenameStatus::Rename)
            renamed.insert(FileName::decode(item.from));
    }
    return renamed;
}
