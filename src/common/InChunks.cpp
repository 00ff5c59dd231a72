// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/InChunks.h"

int ReadingThreads()
{
    // Measured on two cores with 100,000 tagged files: from a cold cache, 8 threads took 40% less
    // time than 2 (the disk gets several reads at once, and orders them), 16 little less than 8;
    // from a warm cache, all took the same time.
    static const int threads = int(std::clamp(4 * std::thread::hardware_concurrency(), 8u, 64u));
    return threads;
}
