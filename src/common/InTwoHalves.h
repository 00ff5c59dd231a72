// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <thread>

// Runs work(from, to) over [0, count): on two threads when the list is long enough to pay for the
// second one and the machine has a second core. A preview of a hundred thousand names is a long
// run of independent steps, one per name, while the other core would otherwise wait. `work` must
// touch only what belongs to the items of its own range.
template <typename Work> void InTwoHalves(qsizetype count, Work &&work)
{
    constexpr qsizetype worthASecondThread = 20000;
    static const bool secondCore = std::thread::hardware_concurrency() >= 2;
    if (count < worthASecondThread || !secondCore) {
        work(qsizetype(0), count);
        return;
    }
    const qsizetype half = count / 2;
    std::jthread second([&] { work(half, count); });
    work(qsizetype(0), half);
}
