#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every C and C++ source the project tracks is laid out as .clang-format says.
# Usage: scripts/check-format.sh   (to fix: clang-format -i on the files it names)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format: skipped, clang-format is not installed"
    exit 0
fi
files=()
while IFS= read -r -d '' file; do
    files+=("$file")
done < <(git ls-files -z '*.cpp' '*.h' '*.c' 2>/dev/null)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: skipped, not a git checkout"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above are not formatted; run clang-format -i on them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says"
