// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/PlanTree.h"

#include "files/FileName.h"
#include "files/Wildcard.h"
#include "files/rename/ItemChecks.h"
#include "files/rename/RenameFs.h"
#include "files/tree/CompanionTargets.h"
#include "files/tree/EmptiedFolders.h"
#include "files/tree/ListTree.h"
#include "files/tree/TreeFs.h"

#include <QDir>
#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <cerrno>

#include <memory>

using namespace ItemChecks;

namespace {

// A folder's name as folders are told apart: one case, one normal form.
QString folderKey(const QString &name)
{
    return Wildcard::foldForMatch(name.normalized(QString::NormalizationForm_C));
}

// A folder the plan refers to: one that is there, or one to be made, or one that cannot be.
struct Node
{
    enum class State : quint8 {
        Exists,     // a folder on disk
        Missing,    // to be made
        IsFile,     // the name is a file's (or anything else that is not a folder)
        IsLink,     // the name is a link: never followed
        TwoCases,   // two folders on disk differ only in case
        BadName,    // the file system cannot hold the name
        Unreadable, // the folder it is in cannot be read
        OtherMount, // on another mount than the root's: a rename cannot reach it
    };
    qint32 root = 0;
    QString path; // relative to its root, as spelled
    QString key;  // where the tree finds it again (see Tree::nodeOf)
    qint32 parent = -1;
    State state = State::Exists;
    ReasonDetail detail; // what a refusal for this folder quotes
    bool read = false;
    QList<TreeFs::Entry> entries;     // of a folder that exists, once read
    QHash<QString, qsizetype> byName; // entries by exact name, and by case key where case is ignored
    RenameFs::NameRules rules;        // of the nearest folder that exists
};

class Tree
{
public:
    // The roots are nodes 0, 1, ...: each opened once here, so that a root on another mount than
    // the first keeps every file out of it.
    explicit Tree(const QStringList &roots) : m_roots(roots)
    {
        quint64 firstMount = 0;
        for (qint32 r = 0; r < roots.size(); ++r) {
            Node top;
            top.root = r;
            top.key = r == 0 ? QString() : QString(u'#' + QString::number(r));
            top.rules = RenameFs::nameRulesAt(roots.at(r));
            QString error;
            if (const std::unique_ptr<TreeFs::Dir> dir = TreeFs::Dir::openRoot(roots.at(r), error)) {
                if (r == 0)
                    firstMount = dir->mount();
                else if (dir->mount() != firstMount)
                    top.state = Node::State::OtherMount;
            } else {
                top.state = Node::State::Unreadable;
            }
            top.detail = top.state == Node::State::Unreadable
                             ? ReasonDetail::systemError({error, Aftermath::None, {}})
                             : ReasonDetail::text(QDir::toNativeSeparators(roots.at(r)));
            m_byKey.insert(top.key, r);
            m_nodes.append(std::move(top));
        }
    }

    // The node of the folder at `parts` from the root `start`, made as needed.
    qint32 nodeOf(qint32 start, const QStringList &parts)
    {
        qint32 node = start;
        for (const QString &part : parts) {
            // Under the folder's own key, so that the folders under two folders that differ only
            // in case stay apart too.
            const QString key = m_nodes.at(node).key + u'/' + folderKey(part);
            // Where the folder holds the name in more than one case, the exact spelling says which
            // folder is meant, and any other spelling leaves it unsaid.
            const QString exact = key + u'|' + part;
            if (const auto known = m_byKey.constFind(key); known != m_byKey.cend())
                node = *known;
            else if (const auto spelled = m_byKey.constFind(exact); spelled != m_byKey.cend())
                node = *spelled;
            else if (const auto unsaid = m_byKey.constFind(key + u'|');
                     unsaid != m_byKey.cend() && !m_cases.contains(exact))
                node = *unsaid;
            else
                node = child(node, part, key);
        }
        return node;
    }

    Node &at(qint32 node) { return m_nodes[node]; }
    qsizetype size() const { return m_nodes.size(); }
    QList<qint32> parents() const
    {
        QList<qint32> parents;
        parents.reserve(m_nodes.size());
        for (const Node &node : m_nodes)
            parents.append(node.parent);
        return parents;
    }

    // The entries of an existing folder, read once.
    const Node &read(qint32 index)
    {
        Node &node = m_nodes[index];
        if (node.read || node.state != Node::State::Exists)
            return node;
        node.read = true;
        QString error;
        TreeFs::Opened how = TreeFs::Opened::Folder;
        const std::unique_ptr<TreeFs::Dir> dir = open(index, error, how);
        if (how == TreeFs::Opened::OtherMount) {
            node.state = Node::State::OtherMount;
            node.detail = ReasonDetail::text(QDir::toNativeSeparators(TreePath(m_roots.at(node.root), node.path)));
            return node;
        }
        if (!dir || !dir->read(node.entries, error)) {
            node.state = Node::State::Unreadable;
            node.detail = ReasonDetail::systemError({error, Aftermath::None, {}});
            node.entries.clear();
            return node;
        }
        node.rules = RenameFs::nameRulesAt(TreePath(m_roots.at(node.root), node.path));
        for (qsizetype i = 0; i < node.entries.size(); ++i) {
            const QString &name = node.entries.at(i).name;
            node.byName.insert(name, i);
            if (node.rules.ignoresCase)
                node.byName.insert(u'\x1f' + Wildcard::foldForMatch(name), i);
        }
        return node;
    }

    // The entry of folder `index` that a file named `name` would meet there, or -1.
    qsizetype entryAt(qint32 index, const QString &name)
    {
        const Node &node = read(index);
        if (const auto exact = node.byName.constFind(name); exact != node.byName.cend())
            return *exact;
        if (node.rules.ignoresCase) {
            if (const auto folded = node.byName.constFind(u'\x1f' + Wildcard::foldForMatch(name));
                folded != node.byName.cend())
                return *folded;
        }
        return -1;
    }

    // The first folder on the way to `index` that keeps a file from going there, or -1.
    qint32 blocked(qint32 index) const
    {
        qint32 first = -1;
        for (qint32 node = index; node >= 0; node = m_nodes.at(node).parent) {
            const Node::State state = m_nodes.at(node).state;
            if (state != Node::State::Exists && state != Node::State::Missing)
                first = node;
        }
        return first;
    }

private:
    // Each folder is opened from the one it is in, from the root down, never through a link: a
    // folder swapped for a link since the listing cannot lead outside the tree. Only the handles of
    // one path are open at a time.
    std::unique_ptr<TreeFs::Dir> open(qint32 index, QString &error, TreeFs::Opened &how) const
    {
        QList<qint32> chain;
        qint32 top = index;
        for (; m_nodes.at(top).parent >= 0; top = m_nodes.at(top).parent)
            chain.prepend(top);
        std::unique_ptr<TreeFs::Dir> dir = TreeFs::Dir::openRoot(m_roots.at(m_nodes.at(top).root), error);
        for (const qint32 node : chain) {
            if (!dir)
                return nullptr;
            std::unique_ptr<TreeFs::Dir> next;
            const QString &path = m_nodes.at(node).path;
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            how = dir->openChild(name, next, error);
            if (how != TreeFs::Opened::Folder) {
                if (error.isEmpty())
                    error = RenameFs::systemMessage(ENOTDIR);
                return nullptr;
            }
            dir = std::move(next);
        }
        return dir;
    }

    qint32 child(qint32 parentIndex, const QString &part, const QString &key)
    {
        QString keyed = key; // where the node is found again: see nodeOf
        Node node;
        node.parent = parentIndex;
        const Node &parent = read(parentIndex);
        node.root = parent.root;
        node.path = parent.path.isEmpty() ? part : parent.path + u'/' + part;
        node.rules = parent.rules;
        node.state = parent.state == Node::State::Exists ? Node::State::Missing : parent.state;
        if (parent.state == Node::State::Exists) {
            // What the folder holds under this name, in any case and normal form.
            const QString wanted = folderKey(part);
            QStringList folders;
            QString other;
            bool link = false;
            for (const TreeFs::Entry &entry : parent.entries) {
                if (folderKey(entry.name) != wanted)
                    continue;
                if (entry.kind == TreeFs::Entry::Kind::Folder) {
                    folders.append(entry.name);
                } else {
                    other = entry.name;
                    link = link || entry.kind == TreeFs::Entry::Kind::LinkToFolder;
                }
            }
            const QString in = parent.path.isEmpty() ? QString() : parent.path + u'/';
            if (folders.size() > 1) {
                // Only a folder of a file system that tells case apart can have one: the files of
                // each are found in their own, and a file is put in one only by its exact name.
                for (const QString &folder : std::as_const(folders))
                    m_cases.insert(key + u'|' + folder);
                keyed = folders.contains(part) ? QString(key + u'|' + part) : QString(key + u'|');
            }
            if (folders.size() == 1 || folders.contains(part)) {
                node.state = Node::State::Exists;
                node.path = in + (folders.size() == 1 ? folders.first() : part);
            } else if (folders.size() > 1) {
                node.state = Node::State::TwoCases;
                for (QString &folder : folders)
                    folder.prepend(in);
                folders.sort();
                node.detail = ReasonDetail::text(folders.join(QStringLiteral(", ")));
            } else if (!other.isEmpty()) {
                node.state = link ? Node::State::IsLink : Node::State::IsFile;
                node.detail = ReasonDetail::text(in + other);
            } else {
                RenameItem probe;
                probe.to = FileName::encode(part);
                checkName(probe, part, parent.rules);
                if (probe.status == RenameStatus::Refused) {
                    node.state = Node::State::BadName;
                    node.detail = ReasonDetail::text(node.path);
                }
            }
        }
        const qint32 index = qint32(m_nodes.size());
        node.key = keyed;
        m_nodes.append(std::move(node));
        m_byKey.insert(keyed, index);
        return index;
    }

    QStringList m_roots;
    QList<Node> m_nodes;
    QHash<QString, qint32> m_byKey; // "/KEY/KEY" of each folder's path ("|" and a spelling, see nodeOf)
    QSet<QString> m_cases;          // "/KEY/KEY|Name" of each folder held in more than one case
};

RenameReason reasonFor(Node::State state)
{
    switch (state) {
    case Node::State::IsFile:
        return RenameReason::FolderIsFile;
    case Node::State::IsLink:
        return RenameReason::FolderIsLink;
    case Node::State::TwoCases:
        return RenameReason::FoldersDifferInCase;
    case Node::State::BadName:
        return RenameReason::BadFolderName;
    case Node::State::Unreadable:
        return RenameReason::SystemError;
    case Node::State::OtherMount: // a reason of the tree's own: see refuseFor
    case Node::State::Exists:
    case Node::State::Missing:
        break;
    }
    return RenameReason::None;
}

QString joined(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? name : folder + u'/' + name;
}

} // namespace

namespace {

QStringList partsOf(const QString &path)
{
    return path.isEmpty() ? QStringList() : path.split(u'/');
}

// Refuses the item for what keeps it out of the folder `node`.
void refuseFor(TreeItem &out, const Node &node)
{
    if (node.state == Node::State::OtherMount) {
        out.treeReason = TreeReason::OtherMount;
        refuse(out.item, RenameReason::None, node.detail);
        return;
    }
    refuse(out.item, reasonFor(node.state), node.detail);
}

// The lengths of the roots' whole paths, as the system counts a path.
QList<qsizetype> rootLengths(const QStringList &roots)
{
    QList<qsizetype> lengths;
    for (const QString &root : roots)
        lengths.append(QDir::toNativeSeparators(QDir(root).absolutePath()).size());
    return lengths;
}

// Checks an item whose folders are set, for the name `newName` there: its folders, the name, the
// length of its path.
void checkItem(Tree &tree, TreeItem &out, const QString &newName, const QList<qsizetype> &lengths)
{
    RenameItem &item = out.item;
    tree.read(out.fromFolder);
    tree.read(out.toFolder);
    if (const qint32 blocked = tree.blocked(out.toFolder); blocked >= 0) {
        refuseFor(out, tree.at(blocked));
        return;
    }
    item.to = encodeName(newName);
    item.status =
        out.toFolder == out.fromFolder && item.to == item.from ? RenameStatus::Unchanged : RenameStatus::Rename;
    if (item.status != RenameStatus::Rename)
        return;
    checkName(item, newName, tree.at(out.toFolder).rules);
    const qsizetype maxPath = TreeFs::maxPathLength();
    const Node &to = tree.at(out.toFolder);
    const qsizetype length = lengths.at(to.root) + 1 + joined(to.path, newName).size();
    if (item.status == RenameStatus::Rename && maxPath > 0 && length > maxPath)
        refuse(item, RenameReason::PathTooLong, ReasonDetail::tooLong(length, maxPath, true));
}

// The item of one entry, checked on its own. A companion stays where it is until the music around
// it is planned (followMusic).
TreeItem itemFor(Tree &tree, const TreeRoots &roots, const TreeEntry &entry, qint32 row,
                 const QList<qsizetype> &lengths)
{
    TreeItem out;
    RenameItem &item = out.item;
    item.row = row;
    item.from = entry.name;
    item.to = entry.name;
    out.fromFolder = tree.nodeOf(roots.tree.root, partsOf(roots.tree.path) + partsOf(entry.folder));
    out.toFolder = entry.folders.isEmpty() || entry.companion
                       ? out.fromFolder
                       : tree.nodeOf(roots.target.root, partsOf(roots.target.path) + entry.folders);
    if (entry.companion) {
        out.companion = true;
        item.status = RenameStatus::Unchanged;
        return out;
    }
    if (entry.refusal) {
        refuseByRule(item, entry.refusal);
        return out;
    }
    checkItem(tree, out, entry.newName, lengths);
    return out;
}

// Where each music file of the plan ends up: where the plan puts it, or, refused, where it is.
QList<MusicPlace> musicPlaces(const TreePlan &plan, const QList<TreeEntry> &entries)
{
    QList<MusicPlace> music;
    music.reserve(plan.items.size());
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        if (entries.at(i).companion)
            continue;
        const TreeItem &item = plan.items.at(i);
        const bool stays = item.item.status != RenameStatus::Rename && item.item.status != RenameStatus::Unchanged;
        music.append({item.fromFolder, stays ? item.fromFolder : item.toFolder, qint32(i)});
    }
    return music;
}

// Each companion goes where all the music in its folder and under it goes, if that is one folder
// other than its own; where the music goes apart, it stays, and names a file that went elsewhere.
void followMusic(TreePlan &plan, Tree &tree, const QList<TreeEntry> &entries, const QList<qsizetype> &companions,
                 const QList<qsizetype> &lengths)
{
    const QList<CompanionTarget> targets = CompanionTargets(tree.parents(), musicPlaces(plan, entries));
    for (const qsizetype i : companions) {
        TreeItem &out = plan.items[i];
        const CompanionTarget &target = targets.at(out.fromFolder);
        if (target.folder >= 0 && target.folder != out.fromFolder) {
            out.toFolder = target.folder;
            checkItem(tree, out, FileName::decode(out.item.from), lengths);
        } else {
            out.keptBy = target.keptBy;
        }
    }
}

// Once every check is done, a music file refused may keep its folder's music from going to one
// folder after all: a companion that was to follow stays then. True if one did.
bool keepCompanionsBehind(TreePlan &plan, Tree &tree, const QList<TreeEntry> &entries,
                          const QList<qsizetype> &companions)
{
    const QList<CompanionTarget> targets = CompanionTargets(tree.parents(), musicPlaces(plan, entries));
    bool changed = false;
    for (const qsizetype i : companions) {
        TreeItem &out = plan.items[i];
        const CompanionTarget &target = targets.at(out.fromFolder);
        if (out.item.status != RenameStatus::Rename || target.folder == out.toFolder)
            continue;
        out.toFolder = out.fromFolder;
        out.item.to = out.item.from;
        out.item.status = RenameStatus::Unchanged;
        out.item.viaTemporary = false;
        out.keptBy = target.keptBy;
        changed = true;
    }
    return changed;
}

// Refuses the second of two files given one path, and a file whose path is held by a file or
// folder outside the plan. Gives, for each file, the file of the plan now at its path (-1: none).
QList<qsizetype> refuseTakenPaths(TreePlan &plan, Tree &tree)
{
    // Where each file of the plan is now, to tell a path it leaves from one that stays taken.
    const auto placeKey = [&tree](qint32 node, const QByteArray &name) -> QString {
        const QString text = FileName::decode(name);
        return QString::number(node) + u'/' + (tree.at(node).rules.ignoresCase ? Wildcard::foldForMatch(text) : text);
    };
    QHash<QString, qsizetype> source; // "<node>/<name>" (a case key where case is ignored)
    for (qsizetype i = 0; i < plan.items.size(); ++i)
        source.insert(placeKey(plan.items.at(i).fromFolder, plan.items.at(i).item.from), i);

    QHash<QString, qsizetype> taken; // the first in the list keeps a path
    QList<qsizetype> occupant(plan.items.size(), -1);
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        RenameItem &item = plan.items[i].item;
        if (item.status != RenameStatus::Rename)
            continue;
        const qint32 node = plan.items.at(i).toFolder;
        const QString key = placeKey(node, item.to);
        if (const auto first = taken.constFind(key); first != taken.cend()) {
            const TreeItem &earlier = plan.items.at(*first);
            refuse(item, RenameReason::DuplicateTarget,
                   ReasonDetail::text(joined(tree.at(earlier.fromFolder).path, earlier.item.fromName())));
            continue;
        }
        taken.insert(key, i);
        if (tree.at(node).state != Node::State::Exists)
            continue; // a folder to be made holds nothing yet
        const qsizetype entry = tree.entryAt(node, item.toName());
        if (entry < 0)
            continue;
        const qsizetype mover = source.value(key, -1);
        if (mover < 0 || tree.at(node).entries.at(entry).kind == TreeFs::Entry::Kind::Folder)
            refuse(item, RenameReason::TargetExists,
                   ReasonDetail::text(joined(tree.at(node).path, tree.at(node).entries.at(entry).name)));
        else if (mover == i)
            item.viaTemporary = true; // the same file under another case: the file system sees one name
        else
            occupant[i] = mover;
    }
    return occupant;
}

// A path another file of the plan leaves is free only if that file does leave: a file refused
// keeps the path of the one waiting on it taken, and so on down a chain.
void refuseBlockedChains(TreePlan &plan, Tree &tree, const QList<qsizetype> &occupant)
{
    QMultiHash<qsizetype, qsizetype> waiting; // a file of the plan, and those waiting for its path
    QList<qsizetype> stays;
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        if (occupant.at(i) < 0)
            continue;
        waiting.insert(occupant.at(i), i);
        if (plan.items.at(occupant.at(i)).item.status != RenameStatus::Rename)
            stays.append(occupant.at(i));
    }
    while (!stays.isEmpty()) {
        const qsizetype kept = stays.takeLast();
        const TreeItem &keeper = plan.items.at(kept);
        const QString where = joined(tree.at(keeper.fromFolder).path, keeper.item.fromName());
        for (auto it = waiting.constFind(kept); it != waiting.cend() && it.key() == kept; ++it) {
            RenameItem &item = plan.items[*it].item;
            if (item.status != RenameStatus::Rename)
                continue;
            refuse(item, RenameReason::TargetExists, ReasonDetail::text(where));
            stays.append(*it);
        }
    }
}

// The folders the items refer to, and those to make: the ones a file goes into that are not there
// yet, each after its parent.
void listFolders(TreePlan &plan, Tree &tree)
{
    QList<bool> needed(tree.size(), false);
    for (const TreeItem &item : std::as_const(plan.items)) {
        if (item.item.status != RenameStatus::Rename)
            continue;
        for (qint32 node = item.toFolder; node >= 0 && tree.at(node).state == Node::State::Missing;
             node = tree.at(node).parent)
            needed[node] = true;
    }
    for (qint32 node = 0; node < tree.size(); ++node) {
        plan.folders.append(tree.at(node).path);
        plan.folderRoots.append(tree.at(node).root);
        if (needed.at(node))
            plan.made.append(node);
    }
}

// The folders the moves leave empty: never a root, the folder listed or the target folder.
QList<qint32> emptiedFolders(const TreePlan &plan, Tree &tree, const QList<qint32> &kept)
{
    QList<FolderContents> folders(tree.size());
    for (qint32 node = 0; node < tree.size(); ++node) {
        const Node &at = tree.at(node);
        folders[node] = {at.parent, at.state == Node::State::Exists && at.read ? qint32(at.entries.size()) : -1,
                         at.parent < 0 || kept.contains(node)};
    }
    QList<std::pair<qint32, qint32>> moves;
    for (const TreeItem &item : plan.items) {
        if (item.item.status == RenameStatus::Rename)
            moves.append({item.fromFolder, item.toFolder});
    }
    return EmptiedFolders(folders, moves);
}

// The albums whose music the plan puts in more than one folder. A file refused is left out: it is
// shown refused already, and where it stays says nothing of the layout the tags make.
QList<SplitAlbum> splitAlbums(const TreePlan &plan, const QList<TreeEntry> &entries)
{
    QList<std::pair<QString, qint32>> files;
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        const TreeEntry &entry = entries.at(i);
        const TreeItem &item = plan.items.at(i);
        const bool placed = item.item.status == RenameStatus::Rename || item.item.status == RenameStatus::Unchanged;
        if (!entry.companion && placed && !entry.album.isEmpty())
            files.append({entry.album, item.toFolder});
    }
    return SplitAlbums(files);
}

} // namespace

QStringList TreePlan::pathsOf(const QList<qint32> &indices) const
{
    QStringList paths;
    paths.reserve(indices.size());
    for (const qint32 index : indices)
        paths.append(folders.at(index));
    return paths;
}

TreePlan PlanTree(const TreeRoots &roots, const QList<TreeEntry> &entries)
{
    TreePlan plan;
    plan.roots = roots;
    Tree tree(roots.roots);
    const QList<qsizetype> lengths = rootLengths(roots.roots);
    const QList<qint32> kept{tree.nodeOf(roots.tree.root, partsOf(roots.tree.path)),
                             tree.nodeOf(roots.target.root, partsOf(roots.target.path))};
    QList<qsizetype> companions;
    plan.items.reserve(entries.size());
    for (const TreeEntry &entry : entries) {
        if (entry.companion)
            companions.append(plan.items.size());
        plan.items.append(itemFor(tree, roots, entry, qint32(plan.items.size()), lengths));
    }
    if (!companions.isEmpty())
        followMusic(plan, tree, entries, companions, lengths);
    const QList<qsizetype> occupant = refuseTakenPaths(plan, tree);
    refuseBlockedChains(plan, tree, occupant);
    if (!companions.isEmpty() && keepCompanionsBehind(plan, tree, entries, companions))
        refuseBlockedChains(plan, tree, occupant);
    listFolders(plan, tree);
    plan.emptied = emptiedFolders(plan, tree, kept);
    plan.splitAlbums = splitAlbums(plan, entries);
    return plan;
}
