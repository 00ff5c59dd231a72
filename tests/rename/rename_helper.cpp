// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: runs one batch with arbitrary pairs of names, which the name rules alone cannot
// produce (swaps and cycles), as a process of its own so a test can kill it midway.
//
// Usage: rename_helper FOLDER PAIRS_FILE, where each line of PAIRS_FILE is "old<TAB>new". The
// journal goes where velmora-cli keeps it (XDG_DATA_HOME on Linux). The tests kill it from outside,
// right after a chosen system call (runTraced in RenameTestUtil.h), where they can.

#include "files/FileName.h"
#include "files/FolderJob.h"
#include "files/rename/BatchRename.h"
#include "lang/BatchErrorText.h"
#include "lang/ReasonText.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    // Qt's own arguments: on Windows they come as the system gave them (UTF-16), not through the
    // ANSI code page that argv is made in.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: rename_helper FOLDER PAIRS_FILE\n");
        return 2;
    }
    QFile pairs(args.at(2));
    if (!pairs.open(QIODevice::ReadOnly))
        return 2;
    FileList files;
    PreviewList preview;
    for (const QByteArray &line : pairs.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        files.append({line.left(tab), true});
        preview.append(FileName::decode(line.mid(tab + 1)));
    }
    const QString folder = args.at(1);
    RenamePlan plan = FolderJob(folder).plan(files, preview);
    const BatchResult result = RunRename(std::move(plan), JournalStore::standard());
    if (!result.ok) {
        std::fprintf(stderr, "rename_helper: %s\n",
                     BatchErrorText(Language::En, result.failure).toLocal8Bit().constData());
        return 2;
    }
    for (const RenameItem &item : result.items) {
        if (item.status != RenameStatus::Renamed && item.status != RenameStatus::Unchanged) {
            std::fprintf(stderr, "rename_helper: %s -> %s: %s\n", item.from.constData(), item.to.constData(),
                         ReasonText(Language::En, item.reason, item.detail).toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
