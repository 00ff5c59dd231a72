// SPDX-License-Identifier: GPL-3.0-or-later
// A folder listed with the default filter, as the window lists it, timed in-process: prints the best of REPEATS runs in
// microseconds and the number of matches, in the same form as the C baseline.
// Usage: bench_listfiles FOLDER REPEATS

#include "files/FolderJob.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    double best = 1e30;
    qsizetype matches = 0;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        const ListResult result = FolderJob(folder, false).list(DefaultFilter()).listing;
        const double us = static_cast<double>(timer.nsecsElapsed()) / 1e3;
        if (!result.ok)
            return 1;
        matches = result.files.size();
        if (us < best)
            best = us;
    }
    std::printf("%.0f %lld\n", best, static_cast<long long>(matches));
    return 0;
}
