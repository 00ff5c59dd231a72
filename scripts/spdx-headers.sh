#!/usr/bin/env bash
# Puts the licence's SPDX line first in every source file that lacks it (after a #! line), in
# the comment style of the file: "// " for C and C++, "# " for CMake and shell. Run it again after
# adding files; a file that has the line is left alone.
# Usage: scripts/spdx-headers.sh [FOLDER...]   (default: src tests bench fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[ $# -gt 0 ] || set -- src tests bench fuzz
licence="SPDX-License-Identifier: GPL-3.0-or-later"

find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.cmake' -o -name CMakeLists.txt \
    -o -name '*.sh' \) -print0 | LC_ALL=C sort -z |
    while IFS= read -r -d '' file; do
        grep -q "$licence" "$file" && continue
        case "$file" in
            *.cpp | *.h | *.c) line="// $licence" ;;
            *) line="# $licence" ;;
        esac
        if head -n 1 "$file" | grep -q '^#!'; then
            sed -i "1a $line" "$file"
        else
            sed -i "1i $line" "$file"
        fi
    done
