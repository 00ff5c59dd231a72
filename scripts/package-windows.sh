#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows package (installing what is missing): a release build with MinGW-w64 against
# Qt for Windows and TagLib for Windows (scripts/build-qt-windows.sh, build-taglib-windows.sh), packed by cpack into an installer (NSIS) and a
# portable zip with the same files; then checks both under wine (scripts/check-windows-package.sh).
# The installer and the zip are left in build/package/.
# Usage: scripts/package-windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix nsis wine wine64 xvfb xauth x11-utils icoutils qt6-translations-l10n
build=$root/build/package-win
out=$root/build/package
jobs=${JOBS:-2}

qt=$("$root/scripts/build-qt-windows.sh")
taglib=$("$root/scripts/build-taglib-windows.sh")

echo "== release build for Windows"
rm -rf "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
    -DVELMORA_TAGLIB_PREFIX="$taglib" >/dev/null
cmake --build "$build" -j "$jobs"

echo "== package"
(cd "$build" && cpack >/dev/null)
mkdir -p "$out"
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
installer=$out/velmora-$version-win64.exe
zip=$out/velmora-$version-win64.zip
cp "$build/${installer##*/}" "$build/${zip##*/}" "$out/"
ls -l "$installer" "$zip"

"$root/scripts/check-windows-package.sh" "$installer" "$zip"
