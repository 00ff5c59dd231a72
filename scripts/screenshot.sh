#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/screenshot.png: the window in English with a folder listed and a preview shown, on
# a virtual X server (Xvfb), so it works on a machine without a display.
# Usage: scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/docs/screenshot.png}
"$root/scripts/install-deps.sh" xvfb xauth

build=$root/build/screenshot
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target velmora_screenshot >/dev/null

work=$(mktemp -d /var/tmp/velmora-screenshot.XXXXXX)
trap 'rm -rf "$work"' EXIT
folder="$work/Music/Compilation"
. "$root/scripts/screenshot-folder.sh"
fill_screenshot_folder "$folder"

mkdir -p "$(dirname "$output")"
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/bin/velmora_screenshot" "$folder" "$output"
echo "screenshot: $output"
