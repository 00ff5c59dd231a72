// SPDX-License-Identifier: GPL-3.0-or-later
// The order a batch's moves run in: every name free when a file moves onto it.
#include "files/rename/ItemChecks.h"
#include "files/rename/RenameEngine.h"

#include <algorithm>

using namespace ItemChecks;

namespace {

// For each item, the item that must leave its new name before it can take it (-1: none).
QList<qsizetype> waitsFor(const QList<RenameItem> &items, const QList<qsizetype> &renames, bool ignoreCase)
{
    const Keys keys(items, ignoreCase);
    auto fromOf = [&](qsizetype k) { return keys.from(renames.at(k)); };
    NameTable sources;
    sources.build(renames.size(), fromOf);
    QList<qsizetype> next(items.size(), -1);
    QList<quint64> hashes(renames.size());
    for (qsizetype k = 0; k < renames.size(); ++k)
        hashes[k] = NameTable::hash(keys.to(renames.at(k)));
    for (qsizetype k = 0; k < renames.size(); ++k) {
        if (k + lookAhead < renames.size())
            sources.prefetch(hashes.at(k + lookAhead));
        const qsizetype i = renames.at(k);
        const qsizetype found = sources.find(keys.to(i), hashes.at(k), fromOf);
        // A case-only change waits for no other file (it steps aside through a temporary name).
        next[i] = found < 0 || renames.at(found) == i ? -1 : renames.at(found);
    }
    return next;
}

} // namespace

QList<JournalEntry> OrderMoves(const QList<RenameItem> &items, QList<qsizetype> &itemOfEntry, const QList<bool> &parked,
                               bool ignoreCase)
{
    QList<qsizetype> renames;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).status == RenameStatus::Rename)
            renames.append(i);
    }
    const QList<qsizetype> next = waitsFor(items, renames, ignoreCase);

    QList<JournalEntry> entries;
    entries.reserve(renames.size());
    itemOfEntry.clear();
    itemOfEntry.reserve(renames.size());
    enum : char { Unseen, OnPath, Placed };
    QList<char> mark(items.size(), Unseen);
    QList<qsizetype> path;
    auto place = [&](qsizetype i, MoveKind kind) {
        const RenameItem &item = items.at(i);
        entries.append({item.row, kind, item.fileId, item.from, item.to, item.from, item.stamp});
        itemOfEntry.append(i);
        mark[i] = Placed;
    };
    // A move that waits for no file and that no file waits for stands alone. Those run after the
    // chains and cycles, in the order the folder lists its files: a file system that keeps a folder
    // as a hashed tree (ext4) then goes through its blocks one after the other, instead of all over
    // them as in name order. Chains and cycles keep their own order.
    QList<bool> waitedFor(items.size(), false);
    for (const qsizetype i : std::as_const(renames)) {
        if (next.at(i) >= 0)
            waitedFor[next.at(i)] = true;
    }
    const auto standsAlone = [&](qsizetype i) {
        return next.at(i) < 0 && !waitedFor.at(i) && (parked.isEmpty() || !parked.at(i));
    };
    QList<qsizetype> alone;
    for (const qsizetype i : std::as_const(renames)) {
        if (mark.at(i) != Unseen)
            continue;
        if (standsAlone(i)) {
            alone.append(i);
            continue;
        }
        // Follow the files in the way. Each name is wanted by one file at most, so the walk ends at
        // a free name (a chain) or comes back to where it started (a cycle).
        path.clear();
        qsizetype j = i;
        while (j >= 0 && mark.at(j) == Unseen) {
            mark[j] = OnPath;
            path.append(j);
            j = next.at(j);
        }
        if (j >= 0 && mark.at(j) == OnPath) {
            // The last file of the cycle parks under a temporary name, the others follow it round,
            // and it takes its new name last.
            place(path.last(), MoveKind::CycleHead);
            for (qsizetype k = path.size() - 2; k >= 0; --k)
                place(path.at(k), MoveKind::CycleMember);
        } else if (!parked.isEmpty() && parked.at(path.first())) {
            // A chain that ends at a file an interrupted batch left parked is the rest of that
            // batch's cycle: run as a cycle, so the parked file goes back if the chain cannot close.
            place(path.first(), MoveKind::Parked);
            for (qsizetype k = path.size() - 1; k >= 1; --k)
                place(path.at(k), MoveKind::CycleMember);
        } else {
            for (qsizetype k = path.size() - 1; k >= 0; --k)
                place(path.at(k), items.at(path.at(k)).viaTemporary ? MoveKind::ViaTemp : MoveKind::Single);
        }
    }
    std::stable_sort(alone.begin(), alone.end(),
                     [&](qsizetype a, qsizetype b) { return items.at(a).entry < items.at(b).entry; });
    for (const qsizetype i : std::as_const(alone))
        place(i, items.at(i).viaTemporary ? MoveKind::ViaTemp : MoveKind::Single);
    return entries;
}
