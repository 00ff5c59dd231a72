// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: runs a batch across a tree, or recovers one, as a process of its own so a test can
// kill it midway.
//
// Usage: tree_helper run ROOT ENTRIES_FILE, where each line of ENTRIES_FILE is
// "FOLDER|NAME|NEW NAME|TARGET FOLDERS" (as PlanTree takes them; target folders joined by "/");
// tree_helper finish|rollback ROOT. The journal goes where velmora-cli keeps it (XDG_DATA_HOME on
// Linux). Exit 0: done; 1: a file was not moved; 2: the batch could not run; 3: nothing to recover.

#include "files/tree/PlanTree.h"
#include "files/tree/RunTree.h"
#include "lang/BatchErrorText.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

QList<TreeEntry> readEntries(const QString &path)
{
    QList<TreeEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('|');
        if (f.size() != 4)
            continue;
        TreeEntry entry;
        entry.folder = QString::fromUtf8(f.at(0));
        entry.name = f.at(1);
        entry.newName = QString::fromUtf8(f.at(2));
        if (!f.at(3).isEmpty())
            entry.folders = QString::fromUtf8(f.at(3)).split(u'/');
        entries.append(entry);
    }
    return entries;
}

int report(const TreeBatchResult &result)
{
    if (!result.ok) {
        const bool nothing =
            result.failure.error == BatchError::NothingToRecover || result.failure.error == BatchError::NothingToUndo;
        std::fprintf(stderr, "tree_helper: %s\n",
                     BatchErrorText(Language::En, result.failure).toLocal8Bit().constData());
        return nothing ? 3 : 2;
    }
    for (const RenameItem &item : result.items) {
        if (item.status == RenameStatus::Failed || item.status == RenameStatus::Refused) {
            std::fprintf(stderr, "tree_helper: %s -> %s was not moved\n", item.from.constData(), item.to.constData());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == QLatin1StringView("run"))
        return report(RunTree(PlanTree(args.at(2), readEntries(args.at(3))), JournalStore::standard()));
    if (args.size() == 3 && (args.at(1) == QLatin1StringView("finish") || args.at(1) == QLatin1StringView("rollback")))
        return report(
            RecoverTree(args.at(2), JournalStore::standard(),
                        args.at(1) == QLatin1StringView("finish") ? RecoverMode::Finish : RecoverMode::Rollback));
    std::fprintf(stderr, "usage: tree_helper run ROOT ENTRIES_FILE | tree_helper finish|rollback ROOT\n");
    return 2;
}
