// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/ListTree.h"

#include "files/Wildcard.h"
#include "files/tree/TreeFs.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

void SortFolderNames(QStringList &names)
{
    struct Keyed
    {
        QString folded;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(names.size()));
    for (QString &name : names)
        keyed.push_back({Wildcard::foldForMatch(name), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (const int byCase = QStringView(a.folded).compare(b.folded); byCase != 0)
            return byCase < 0;
        return QStringView(a.name).compare(b.name) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        names[qsizetype(i)] = std::move(keyed[i].name);
}

namespace TreeFs {

bool Dir::subfolders(QStringList &folders, QStringList &links, QString &error) const
{
    QList<Entry> entries;
    if (!read(entries, error))
        return false;
    for (const Entry &entry : std::as_const(entries)) {
        if (entry.hidden)
            continue;
        if (entry.kind == Entry::Kind::Folder)
            folders.append(entry.name);
        else if (entry.kind == Entry::Kind::LinkToFolder)
            links.append(entry.name);
    }
    return true;
}

} // namespace TreeFs

QString TreePath(const QString &root, const QString &relative)
{
    if (relative.isEmpty())
        return root;
    return root.endsWith(u'/') ? QString(root + relative) : QString(root + u'/' + relative);
}

namespace {

QString joined(const QString &parent, const QString &name)
{
    return parent.isEmpty() ? name : QString(parent + u'/' + name);
}

// A subfolder waiting its turn. It holds its parent open (shared with its siblings), so it is
// opened from the folder it was seen in, never by a path: the parent is let go of once its last
// subfolder is opened, so a deep chain of folders holds a few handles, not one per level.
struct Pending
{
    std::shared_ptr<const TreeFs::Dir> parent;
    QString name;
    qint32 parentIndex;
};

} // namespace

TreeListing ListTree(const QString &root)
{
    TreeListing tree;
    std::unique_ptr<TreeFs::Dir> rootDir = TreeFs::Dir::openRoot(root, tree.reason);
    if (!rootDir)
        return tree;
    tree.ok = true;

    QSet<QByteArray> seen;
    std::vector<Pending> stack;
    // Takes in the open folder `dir` at `path`, and puts its subfolders on the stack, the first on top.
    const auto takeIn = [&](std::shared_ptr<const TreeFs::Dir> dir, const QString &path, qint32 parent) {
        // Where the file system tells folders apart, a folder met twice is not listed twice (links
        // and other mounts are never entered, so it takes a file system that shows one folder in two
        // places).
        if (const QByteArray id = dir->identity(); !id.isEmpty()) {
            if (seen.contains(id)) {
                tree.passed.append({path, PassedFolder::Why::SeenBefore, {}});
                return;
            }
            seen.insert(id);
        }
        const qint32 index = qint32(tree.folders.size());
        tree.folders.append({path, parent});
        QStringList folders;
        QStringList links;
        QString error;
        if (!dir->subfolders(folders, links, error)) {
            tree.passed.append({path, PassedFolder::Why::Unreadable, error});
            return;
        }
        SortFolderNames(links);
        for (const QString &link : std::as_const(links))
            tree.passed.append({joined(path, link), PassedFolder::Why::Link, {}});
        SortFolderNames(folders);
        for (auto name = folders.crbegin(); name != folders.crend(); ++name)
            stack.push_back({dir, *name, index});
    };

    takeIn(std::move(rootDir), QString(), -1);
    while (!stack.empty()) {
        Pending next = std::move(stack.back());
        stack.pop_back();
        const QString path = joined(tree.folders.at(next.parentIndex).path, next.name);
        std::unique_ptr<TreeFs::Dir> child;
        QString error;
        const TreeFs::Opened opened = next.parent->openChild(next.name, child, error);
        next.parent.reset();
        switch (opened) {
        case TreeFs::Opened::Folder:
            takeIn(std::move(child), path, next.parentIndex);
            break;
        case TreeFs::Opened::Link:
            tree.passed.append({path, PassedFolder::Why::Link, {}});
            break;
        case TreeFs::Opened::OtherMount:
            tree.passed.append({path, PassedFolder::Why::OtherMount, {}});
            break;
        case TreeFs::Opened::NotFolder: // gone or replaced since its folder was read: nothing to list
            break;
        case TreeFs::Opened::Failed:
            tree.passed.append({path, PassedFolder::Why::Unreadable, error});
            break;
        }
    }
    return tree;
}
