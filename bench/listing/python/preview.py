#!/usr/bin/env python3
"""A preview as a short script would do it: list FOLDER with the default patterns (letter case
ignored), apply the eight name rules with the same settings as the benchmark gives velmora-cli,
and print "old -> new" lines. No checks against the folder. Usage: preview.py FOLDER > /dev/null
"""
import fnmatch
import os
import sys

PATTERNS = ["*.mp3", "*.ogg", "*.wma"]


def split_title(name):
    dot = name.rfind(".")
    return (name, "") if dot < 0 else (name[:dot], name[dot:])


def rules(name):
    name = name[3:]                                   # 1: remove 3 at the start
    title, ext = split_title(name)
    name = title[:-1] + ext if title else name        # 2: remove 1 at the end of the title
    name = "x_" + name                                # 3: prefix
    title, ext = split_title(name)
    name = title + " -y" + ext                        # 4: suffix
    name = name.replace("_", " ")                     # 5: underscores
    dash = name.find("-")                             # 6: spaces around the first dash
    if dash >= 0:
        name = name[:dash] + " - " + name[dash + 1:]
    words = name.split(" ")                           # 7: a capital at the start of each word
    name = " ".join(w[:1].upper() + w[1:] for w in words)
    while "  " in name:                               # 8: double spaces
        name = name.replace("  ", " ")
    return name


def main():
    folder = sys.argv[1]
    with os.scandir(folder) as it:
        names = sorted(e.name for e in it if not e.name.startswith(".") and e.is_file())
    out = []
    for pattern in PATTERNS:
        for name in names:
            if fnmatch.fnmatch(name.lower(), pattern):
                out.append(f"{name} -> {rules(name)}\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
