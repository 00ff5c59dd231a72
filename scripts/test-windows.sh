#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds both programs and every test for Windows (MinGW-w64, against Qt for Windows and TagLib for
# Windows built from Debian's own sources by build-qt-windows.sh and build-taglib-windows.sh) and
# runs the tests under wine, installing what is missing. The programs are left in build/windows/bin/.
# Usage: scripts/test-windows.sh
# The tests that need Linux's own tools (strace, loop mounts, signals) skip there, saying why. In
# strace's place, this build has the counted stop of test builds (VELMORA_CRASH_SEAM), so its
# programs are for testing only: the package is built apart, without it (package-windows.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 qt6-translations-l10n icoutils libz-mingw-w64
jobs=$(nproc 2>/dev/null || echo 2)

qt=$("$root/scripts/build-qt-windows.sh")
taglib=$("$root/scripts/build-taglib-windows.sh")
# TagLib's zlib1.dll (Debian's libz-mingw-w64), from where the compiler finds it, as the package
# takes it: the tests load it from there.
zlib_dll=$(x86_64-w64-mingw32-g++-posix -print-file-name=zlib1.dll)
[ -f "$zlib_dll" ] || { echo "test-windows: zlib1.dll is not found (Debian: libz-mingw-w64)" >&2; exit 1; }
emulator="$root/scripts/wine-run.sh;$qt;--dlls;$taglib/bin;--dlls;$(dirname "$zlib_dll")"
# Qt's own Dutch texts: files of data, the same on every system, taken from Debian's package.
mkdir -p "$qt/translations"
for qm in /usr/share/qt6/translations/qtbase_nl.qm; do
    [ -f "$qt/translations/$(basename "$qm")" ] || cp "$qm" "$qt/translations/"
done

# One wine prefix for every test, made before they start.
. "$root/scripts/wine-prefix.sh"

build=$root/build/windows
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVELMORA_WERROR=ON -DVELMORA_BUILD_BENCH=OFF -DVELMORA_TAGLIB_PREFIX="$taglib" \
    -DVELMORA_CRASH_SEAM=ON "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" >/dev/null
cmake --build "$build" -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs"
wineserver -w
