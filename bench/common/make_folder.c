// SPDX-License-Identifier: GPL-3.0-or-later
/* Fills a folder with a realistic mix of music file names for the benchmarks.
 * Usage: make_folder FOLDER COUNT
 * About 88% music files (.mp3, .ogg, .wma, some with upper-case extensions), with underscores,
 * dashes, double spaces and accented names; the rest are covers, playlists and notes. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *artists[] = {"artist",    "The_Band",      "caf\xc3\xa9 del mar", "Sigur  Ros",   "m\xc3\xb6tley",
                                "dj-shadow", "\xc3\x89lodie", "los_lobos",           "Nina  Simone", "bj\xc3\xb6rk"};
static const char *titles[] = {
    "song title",  "live_at_home", "intro", "the  long  road",    "\xc3\xa9t\xc3\xa9 - remix", "track",
    "night-drive", "a_b_c",        "Fin",   "bonus  track (live)"};
static const char *music[] = {".mp3", ".mp3", ".mp3", ".ogg", ".wma", ".MP3", ".Ogg", ".WMA"};
static const char *other[] = {".jpg", ".txt", ".m3u", ".nfo"};

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make_folder FOLDER COUNT\n");
        return 2;
    }
    const char *folder = argv[1];
    const long count = strtol(argv[2], NULL, 10);
    if (mkdir(folder, 0755) != 0 && errno != EEXIST) {
        perror(folder);
        return 1;
    }
    char path[4096];
    unsigned seed = 12345;
    for (long i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = seed >> 8;
        const char *ext = (r % 100) < 88 ? music[r % 8] : other[r % 4];
        snprintf(path, sizeof path, "%s/%06ld_%s-%s%s", folder, i, artists[(r / 7) % 10], titles[(r / 70) % 10], ext);
        const int fd = open(path, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) {
            perror(path);
            return 1;
        }
        close(fd);
    }
    return 0;
}
