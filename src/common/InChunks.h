// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Runs work(slot, from, to) over [0, count) in runs of `chunk` items, which `threads` threads (the
// caller's among them) take one after another from a shared counter; `slot` says which thread
// runs it, from 0 to threads - 1. For items whose cost differs and is not known ahead, such as
// files read from a disk: a thread that drew quick ones takes more, where two fixed halves would
// leave one thread idle while the other ends its slow half. `work` must touch only what belongs
// to the items of its own range, and what belongs to its slot.
template <typename Work> void InChunks(qsizetype count, qsizetype chunk, int threads, Work &&work)
{
    threads = int(std::clamp<qsizetype>((count + chunk - 1) / chunk, 1, std::max(threads, 1)));
    if (threads == 1) {
        work(0, qsizetype(0), count);
        return;
    }
    std::atomic<qsizetype> next{0};
    const auto take = [&](int slot) {
        for (;;) {
            const qsizetype from = next.fetch_add(chunk, std::memory_order_relaxed);
            if (from >= count)
                return;
            work(slot, from, std::min(count, from + chunk));
        }
    };
    std::vector<std::jthread> others;
    others.reserve(size_t(threads - 1));
    for (int slot = 1; slot < threads; ++slot)
        others.emplace_back(take, slot);
    take(0);
}

// How many threads read files at once: four for each core, at least eight. A thread that waits for
// the disk leaves its core to another, and a disk with several reads asked of it at once serves
// them in a better order.
int ReadingThreads();
