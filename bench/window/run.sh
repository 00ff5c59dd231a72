#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on a folder of 100,000 files, against the core's own listing and preview of the same
# folder in the same run. Run on demand:
#   bench/window/run.sh [BUILD_DIR] [COUNT]
# Prints, for start-up, relist, All, None, Invert, Preview and Example, the median of 9 runs and its
# ratio to the core, then one Convert of a fresh folder against the core's own steps (one read, the
# plan, the batch and the listing after it), and the peak memory of the whole run. Targets: start-up
# at most 1.5 times the core's listing, Example and Convert at most 1.3 times the core's steps, and
# under 400 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-window}
count=${2:-100000}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target bench_window >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_folder" "$root/bench/common/make_folder.c"
"$work/make_folder" "$work/music" "$count"
# Two more of the same, for one Convert each: by the core, then by the window.
"$work/make_folder" "$work/convert-core" "$count"
"$work/make_folder" "$work/convert-window" "$count"

export QT_QPA_PLATFORM=offscreen
echo "== the window on $count files"
"$build/bin/bench_window" "$work/music" 9 "$work/convert-core" "$work/convert-window"
