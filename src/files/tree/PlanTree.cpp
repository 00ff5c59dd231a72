// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/PlanTree.h"

#include "files/FileName.h"
#include "files/Wildcard.h"
#include "files/rename/ItemChecks.h"
#include "files/rename/RenameFs.h"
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
        Exists,    // a folder on disk
        Missing,   // to be made
        IsFile,    // the name is a file's (or anything else that is not a folder)
        IsLink,    // the name is a link: never followed
        TwoCases,  // two folders on disk differ only in case
        BadName,   // the file system cannot hold the name
        Unreadable // the folder it is in cannot be read
    };
    QString path; // relative to the root, as spelled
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
    explicit Tree(const QString &root) : m_root(root)
    {
        Node top;
        top.rules = RenameFs::nameRulesAt(root);
        m_nodes.append(std::move(top));
        m_byKey.insert(QString(), 0);
    }

    // The node of the folder at `parts` from the root, made as needed.
    qint32 nodeOf(const QStringList &parts)
    {
        qint32 node = 0;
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

    // The entries of an existing folder, read once.
    const Node &read(qint32 index)
    {
        Node &node = m_nodes[index];
        if (node.read || node.state != Node::State::Exists)
            return node;
        node.read = true;
        QString error;
        const std::unique_ptr<TreeFs::Dir> dir = open(index, error);
        if (!dir || !dir->read(node.entries, error)) {
            node.state = Node::State::Unreadable;
            node.detail = ReasonDetail::systemError({error, Aftermath::None, {}});
            node.entries.clear();
            return node;
        }
        node.rules = RenameFs::nameRulesAt(TreePath(m_root, node.path));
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
    std::unique_ptr<TreeFs::Dir> open(qint32 index, QString &error) const
    {
        QList<qint32> chain;
        for (qint32 node = index; node > 0; node = m_nodes.at(node).parent)
            chain.prepend(node);
        std::unique_ptr<TreeFs::Dir> dir = TreeFs::Dir::openRoot(m_root, error);
        for (const qint32 node : chain) {
            if (!dir)
                return nullptr;
            std::unique_ptr<TreeFs::Dir> next;
            const QString &path = m_nodes.at(node).path;
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            if (dir->openChild(name, next, error) != TreeFs::Opened::Folder) {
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

    QString m_root;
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

// The item of one entry, checked on its own: its folders, its new name, the length of its path.
TreeItem itemFor(Tree &tree, const TreeEntry &entry, qint32 row, qsizetype rootLength)
{
    TreeItem out;
    RenameItem &item = out.item;
    item.row = row;
    item.from = entry.name;
    item.to = entry.name;
    const QStringList from = entry.folder.isEmpty() ? QStringList() : entry.folder.split(u'/');
    out.fromFolder = tree.nodeOf(from);
    out.toFolder = entry.folders.isEmpty() ? out.fromFolder : tree.nodeOf(entry.folders);
    if (entry.refusal) {
        refuseByRule(item, entry.refusal);
        return out;
    }
    tree.read(out.fromFolder);
    tree.read(out.toFolder);
    if (const qint32 blocked = tree.blocked(out.toFolder); blocked >= 0) {
        refuse(item, reasonFor(tree.at(blocked).state), tree.at(blocked).detail);
        return out;
    }
    item.to = encodeName(entry.newName);
    item.status =
        out.toFolder == out.fromFolder && item.to == item.from ? RenameStatus::Unchanged : RenameStatus::Rename;
    if (item.status != RenameStatus::Rename)
        return out;
    checkName(item, entry.newName, tree.at(out.toFolder).rules);
    const qsizetype maxPath = TreeFs::maxPathLength();
    const qsizetype length = rootLength + 1 + joined(tree.at(out.toFolder).path, entry.newName).size();
    if (item.status == RenameStatus::Rename && maxPath > 0 && length > maxPath)
        refuse(item, RenameReason::PathTooLong, ReasonDetail::tooLong(length, maxPath, true));
    return out;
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
        if (needed.at(node))
            plan.foldersMade.append(tree.at(node).path);
    }
}

} // namespace

TreePlan PlanTree(const QString &root, const QList<TreeEntry> &entries)
{
    TreePlan plan;
    plan.root = root;
    Tree tree(root);
    const qsizetype rootLength = QDir::toNativeSeparators(QDir(root).absolutePath()).size();
    plan.items.reserve(entries.size());
    for (const TreeEntry &entry : entries)
        plan.items.append(itemFor(tree, entry, qint32(plan.items.size()), rootLength));
    refuseBlockedChains(plan, tree, refuseTakenPaths(plan, tree));
    listFolders(plan, tree);
    return plan;
}
