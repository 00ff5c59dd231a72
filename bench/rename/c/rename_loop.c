// SPDX-License-Identifier: GPL-3.0-or-later
/* The baseline for velmora-cli --rename: a plain C loop of renameat2(RENAME_NOREPLACE) that gives
 * every visible file of a folder the same new name as velmora-cli --prefix "x " --filter "*", in
 * the order readdir gives the names (the folder's own order), or with "sorted" in name order
 * without regard to case, as a list shows them.
 * Usage: rename_loop FOLDER [sorted]   (prints the number of files renamed) */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

static int by_name(const void *a, const void *b)
{
    return strcasecmp(*(const char *const *)a, *(const char *const *)b);
}

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: rename_loop FOLDER [sorted]\n");
        return 2;
    }
    DIR *dir = opendir(argv[1]);
    if (!dir) {
        perror(argv[1]);
        return 1;
    }
    size_t count = 0, capacity = 1024;
    char **names = malloc(capacity * sizeof *names);
    struct dirent *e;
    while ((e = readdir(dir))) {
        if (e->d_name[0] == '.' || e->d_type != DT_REG)
            continue;
        if (count == capacity)
            names = realloc(names, (capacity *= 2) * sizeof *names);
        names[count++] = strdup(e->d_name);
    }
    if (argc == 3 && strcmp(argv[2], "sorted") == 0)
        qsort(names, count, sizeof *names, by_name);
    const int fd = dirfd(dir);
    char target[512];
    size_t renamed = 0;
    for (size_t i = 0; i < count; ++i) {
        snprintf(target, sizeof target, "x %s", names[i]);
        if (renameat2(fd, names[i], fd, target, RENAME_NOREPLACE) == 0)
            ++renamed;
        else
            perror(names[i]);
    }
    closedir(dir);
    printf("%zu\n", renamed);
    return 0;
}
