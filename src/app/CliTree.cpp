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

TreeShown ShowTreePlan(TreePlan &&plan, bool keepFolders)
{
    TreeShown shown;
    ShownFolders folders(plan);
    // The music files that keep a companion behind, named before the items give up their names.
    QHash<qint32, QString> keepers;
    for (const TreeItem &planned : std::as_const(plan.items)) {
        if (planned.companion && planned.keptBy >= 0 && !keepers.contains(planned.keptBy)) {
            const TreeItem &music = plan.items.at(planned.keptBy);
            keepers.insert(planned.keptBy, FileName::decode(folders.file(music.fromFolder, music.item.from)));
        }
    }
    shown.items.reserve(plan.items.size());
    for (TreeItem &planned : plan.items) {
        if (planned.companion && planned.item.status == RenameStatus::Unchanged && planned.keptBy < 0)
            continue;
        const qsizetype index = shown.items.size();
        // Moved, and each name replaced by its path: the plan's copy of a name goes at once.
        RenameItem item = std::move(planned.item);
        const bool same = item.to == item.from && planned.fromFolder == planned.toFolder;
        item.from = folders.file(planned.fromFolder, item.from);
        item.to = same ? item.from : folders.file(planned.toFolder, item.to);
        if (planned.treeReason != TreeReason::None)
            shown.report.reasons.insert(index, planned.treeReason);
        if (planned.companion) {
            shown.report.companions.append(index);
            if (planned.keptBy >= 0)
                shown.report.keptBy.insert(index, keepers.value(planned.keptBy));
        }
        shown.items.append(std::move(item));
    }
    plan.items = {};
    shown.report.made = folders.paths(plan.made);
    (keepFolders ? shown.report.kept : shown.report.removed) = folders.paths(plan.emptied);
    for (const SplitAlbum &album : std::as_const(plan.splitAlbums))
        shown.report.splitAlbums.append({album.albumArtist, album.album, folders.paths(album.folders)});
    return shown;
}
