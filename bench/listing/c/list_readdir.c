// SPDX-License-Identifier: GPL-3.0-or-later
/* Baseline for listing: readdir once per pattern, case-folding fnmatch, plain files only.
 * Usage: list_readdir FOLDER REPEATS   (prints the best time of REPEATS runs, in microseconds,
 * and the number of matches) */
#define _GNU_SOURCE
#include <dirent.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

static const char *patterns[] = {"*.mp3", "*.ogg", "*.wma"};

static long list_once(const char *folder)
{
    long matches = 0;
    for (int p = 0; p < 3; ++p) {
        DIR *dir = opendir(folder);
        if (!dir) {
            perror(folder);
            exit(1);
        }
        struct dirent *e;
        while ((e = readdir(dir)) != NULL) {
            if (e->d_name[0] == '.' || e->d_type != DT_REG)
                continue;
            if (fnmatch(patterns[p], e->d_name, FNM_CASEFOLD) == 0) {
                char *copy = strdup(e->d_name); /* keep the name, as a real list would */
                free(copy);
                ++matches;
            }
        }
        closedir(dir);
    }
    return matches;
}

int main(int argc, char **argv)
{
    const int repeats = argc > 2 ? atoi(argv[2]) : 5;
    double best = 1e30;
    long matches = 0;
    for (int r = 0; r < repeats; ++r) {
        struct timespec a, b;
        clock_gettime(CLOCK_MONOTONIC, &a);
        matches = list_once(argv[1]);
        clock_gettime(CLOCK_MONOTONIC, &b);
        const double us = (b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3;
        if (us < best)
            best = us;
    }
    printf("%.0f %ld\n", best, matches);
    return 0;
}
