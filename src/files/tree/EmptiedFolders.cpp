// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/tree/EmptiedFolders.h"

#include <algorithm>

// Counts the files leaving each folder and marks where files arrive, then judges the folders from
// last to first, so that an emptied subfolder counts as one more entry gone from its parent.
QList<qint32> EmptiedFolders(const QList<FolderContents> &folders, const QList<std::pair<qint32, qint32>> &moves)
{
    const qsizetype count = folders.size();
    QList<qint32> leaving(count, 0);
    QList<bool> gains(count, false); // something goes into it, or into a folder under it
    for (const auto &[from, to] : moves) {
        if (from == to)
            continue;
        ++leaving[from];
        // Each folder is marked once: the walk up stops where an earlier move marked the way.
        for (qint32 folder = to; folder >= 0 && !gains.at(folder); folder = folders.at(folder).parent)
            gains[folder] = true;
    }
    QList<qint32> emptiedUnder(count, 0);
    QList<qint32> emptied;
    for (qint32 folder = qint32(count) - 1; folder >= 0; --folder) {
        const FolderContents &contents = folders.at(folder);
        const qint32 goes = leaving.at(folder) + emptiedUnder.at(folder);
        // With 5 entries, 4 files leaving and 1 subfolder emptied give 4 + 1 = 5, so the folder
        // goes. Without the test on `entries`, a folder already empty would match as 0 == 0.
        if (contents.kept || contents.entries <= 0 || gains.at(folder) || goes != contents.entries)
            continue;
        emptied.append(folder);
        if (contents.parent >= 0)
            ++emptiedUnder[contents.parent];
    }
    QList<qint32> depth(count, 0);
    for (qint32 folder = 0; folder < count; ++folder) {
        if (const qint32 parent = folders.at(folder).parent; parent >= 0)
            depth[folder] = depth.at(parent) + 1;
    }
    // Descending index is not depth order: with parents -1, 0, 1, 0, folder 3 (depth 1) was
    // appended before folder 2 (depth 2).
    std::stable_sort(emptied.begin(), emptied.end(), [&depth](qint32 a, qint32 b) {
        return depth.at(a) != depth.at(b) ? depth.at(a) > depth.at(b) : a < b;
    });
    return emptied;
}
