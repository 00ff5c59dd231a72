// SPDX-License-Identifier: GPL-3.0-or-later
/* Baseline for the preview: lists FOLDER with the default patterns (readdir and case-folding
 * fnmatch), applies the eight name rules to each name, checks every new name against the folder's
 * entries and against the other new names with a hash set, and prints "old -> new  [status]"
 * lines, as velmora-cli does with every rule on:
 *   --remove-start 3 --remove-end 1 --prefix x_ --suffix " -y" --underscores --dash-spaces
 *   --capitalise --collapse-spaces
 * Names are handled as code points so accented letters are one character, as in the program.
 * Usage: preview_rules FOLDER > /dev/null */
#define _GNU_SOURCE
#include <dirent.h>
#include <fnmatch.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wctype.h>

#define MAX 2048

static size_t decode(const char *s, unsigned *out)
{
    size_t n = 0;
    const unsigned char *p = (const unsigned char *)s;
    while (*p) {
        unsigned c = *p;
        int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        unsigned code = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            if ((p[k] & 0xC0) != 0x80) {
                len = 1;
                code = c;
                break;
            }
            code = (code << 6) | (p[k] & 0x3F);
        }
        out[n++] = code;
        p += len;
    }
    return n;
}

static size_t encode(const unsigned *s, size_t n, char *out)
{
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned c = s[i];
        if (c < 0x80) {
            out[o++] = (char)c;
        } else if (c < 0x800) {
            out[o++] = (char)(0xC0 | (c >> 6));
            out[o++] = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out[o++] = (char)(0xE0 | (c >> 12));
            out[o++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[o++] = (char)(0x80 | (c & 0x3F));
        } else {
            out[o++] = (char)(0xF0 | (c >> 18));
            out[o++] = (char)(0x80 | ((c >> 12) & 0x3F));
            out[o++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[o++] = (char)(0x80 | (c & 0x3F));
        }
    }
    out[o] = 0;
    return o;
}

static long last_dot(const unsigned *s, size_t n)
{
    for (long i = (long)n - 1; i >= 0; --i)
        if (s[i] == '.')
            return i;
    return -1;
}

static size_t apply_rules(unsigned *s, size_t n)
{
    unsigned t[MAX * 2];
    /* 1: remove 3 at the start */
    if (n <= 3)
        n = 0;
    else {
        memmove(s, s + 3, (n - 3) * sizeof *s);
        n -= 3;
    }
    /* 2: remove 1 at the end of the title */
    long dot = last_dot(s, n);
    size_t title = dot < 0 ? n : (size_t)dot;
    if (title > 0) {
        memmove(s + title - 1, s + title, (n - title) * sizeof *s);
        --n;
    }
    /* 3: prefix "x_" */
    memmove(s + 2, s, n * sizeof *s);
    s[0] = 'x';
    s[1] = '_';
    n += 2;
    /* 4: suffix " -y" before the extension */
    dot = last_dot(s, n);
    title = dot < 0 ? n : (size_t)dot;
    memmove(s + title + 3, s + title, (n - title) * sizeof *s);
    s[title] = ' ';
    s[title + 1] = '-';
    s[title + 2] = 'y';
    n += 3;
    /* 5: underscores */
    for (size_t i = 0; i < n; ++i)
        if (s[i] == '_')
            s[i] = ' ';
    /* 6: spaces around the first dash */
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == '-') {
            memmove(s + i + 3, s + i + 1, (n - i - 1) * sizeof *s);
            s[i] = ' ';
            s[i + 1] = '-';
            s[i + 2] = ' ';
            n += 2;
            break;
        }
    }
    /* 7: capitals */
    if (n > 0)
        s[0] = (unsigned)towupper((wint_t)s[0]);
    for (size_t i = 0; i + 1 < n; ++i)
        if (s[i] == ' ')
            s[i + 1] = (unsigned)towupper((wint_t)s[i + 1]);
    /* 8: double spaces, one pass */
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        t[o++] = s[i];
        if (s[i] == ' ' && i + 1 < n && s[i + 1] == ' ')
            ++i;
    }
    memcpy(s, t, o * sizeof *s);
    return o;
}

static const char *patterns[] = {"*.mp3", "*.ogg", "*.wma"};

/* A set of names: open addressing over a table of string pointers, FNV-1a hashes. */
struct set
{
    const char **slots;
    size_t mask;
};

static unsigned long hash(const char *s)
{
    unsigned long h = 1469598103934665603UL;
    for (; *s; ++s)
        h = (h ^ (unsigned char)*s) * 1099511628211UL;
    return h;
}

static void set_init(struct set *t, size_t expected)
{
    size_t size = 16;
    while (size < expected * 2)
        size *= 2;
    t->slots = calloc(size, sizeof *t->slots);
    t->mask = size - 1;
}

/* Adds the name; returns 0 when it was there already. */
static int set_add(struct set *t, const char *name)
{
    for (size_t i = hash(name) & t->mask;; i = (i + 1) & t->mask) {
        if (!t->slots[i]) {
            t->slots[i] = name;
            return 1;
        }
        if (strcmp(t->slots[i], name) == 0)
            return 0;
    }
}

static int set_has(const struct set *t, const char *name)
{
    for (size_t i = hash(name) & t->mask;; i = (i + 1) & t->mask) {
        if (!t->slots[i])
            return 0;
        if (strcmp(t->slots[i], name) == 0)
            return 1;
    }
}

int main(int argc, char **argv)
{
    (void)argc;
    setlocale(LC_ALL, "C.UTF-8");
    static char outbuf[1 << 16];
    setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);
    static unsigned s[MAX * 2];
    static char encoded[MAX * 8];

    /* One read of the folder: every entry for the checks, the plain files for the patterns. */
    DIR *dir = opendir(argv[1]);
    if (!dir) {
        perror(argv[1]);
        return 1;
    }
    size_t count = 0, capacity = 1024;
    char **names = malloc(capacity * sizeof *names);
    unsigned char *plain = malloc(capacity);
    struct dirent *e;
    while ((e = readdir(dir)) != NULL) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        if (count == capacity) {
            capacity *= 2;
            names = realloc(names, capacity * sizeof *names);
            plain = realloc(plain, capacity);
        }
        plain[count] = e->d_name[0] != '.' && e->d_type == DT_REG;
        names[count++] = strdup(e->d_name);
    }
    closedir(dir);
    struct set folder, wanted;
    set_init(&folder, count);
    set_init(&wanted, count);
    for (size_t i = 0; i < count; ++i)
        set_add(&folder, names[i]);

    for (int p = 0; p < 3; ++p) {
        for (size_t i = 0; i < count; ++i) {
            if (!plain[i] || fnmatch(patterns[p], names[i], FNM_CASEFOLD) != 0)
                continue;
            size_t n = decode(names[i], s);
            n = apply_rules(s, n);
            encode(s, n, encoded);
            const char *status = "rename";
            if (strcmp(encoded, names[i]) == 0)
                status = "unchanged";
            else if (set_has(&folder, encoded) || !set_add(&wanted, strdup(encoded)))
                status = "refused";
            fputs(names[i], stdout);
            fputs(" -> ", stdout);
            fputs(encoded, stdout);
            fputs("  [", stdout);
            fputs(status, stdout);
            fputs("]\n", stdout);
        }
    }
    return 0;
}
