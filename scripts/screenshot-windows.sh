#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/screenshot-windows.png: the Windows build of the window, in English with a folder
# listed and a preview shown, as scripts/screenshot.sh takes the Linux one, but run under wine with
# Qt's windows platform plugin, on a virtual X server (Xvfb).
# Usage: scripts/screenshot-windows.sh [OUTPUT.png]
# WINEPREFIX defaults to ~/.cache/velmora/wine, as for scripts/wine-run.sh; it is made if missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=$(realpath -m "${1:-$root/docs/screenshot-windows.png}")
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth icoutils

qt=$("$root/scripts/build-qt-windows.sh")
taglib=$("$root/scripts/build-taglib-windows.sh")
build=$root/build/shot-win
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=OFF -DVELMORA_TAGLIB_PREFIX="$taglib" >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target velmora_screenshot >/dev/null

export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
. "$root/scripts/wine-prefix.sh"

# The folder lives on wine's C: drive, so the window shows a Windows path and drive.
folder=$WINEPREFIX/drive_c/Music/Compilation
rm -rf "$folder"
trap 'rm -rf "$WINEPREFIX/drive_c/Music"' EXIT
. "$root/scripts/screenshot-folder.sh"
fill_screenshot_folder "$folder"

mkdir -p "$(dirname "$output")"
rm -f "$output"
# Under wine's virtual desktop wine draws the title bar, as Windows would; on the bare X server the
# window would have none, and its place in the picture would be black. explorer gives no exit code
# of the program it runs: the picture itself tells whether it worked.
# Wine's stderr tells of drives it cannot label and the like; it is shown only if no picture comes.
log=$(mktemp)
trap 'rm -rf "$WINEPREFIX/drive_c/Music" "$log"' EXIT
if ! LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1024x768x24" \
    "$root/scripts/wine-run.sh" "$qt" --dlls "$taglib/bin" explorer /desktop=velmora,1024x768 \
    "Z:$build/bin/velmora_screenshot.exe" 'C:\Music\Compilation' "Z:$output" 2>"$log" || [ ! -s "$output" ]; then
    cat "$log" >&2
    echo "screenshot-windows: no picture taken" >&2
    exit 1
fi
wineserver -w
echo "screenshot: $output"
