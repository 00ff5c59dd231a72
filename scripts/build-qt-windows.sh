#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for Windows (Core, Gui, Widgets, Concurrent, Test and the windows platform plugin) from
# Debian's own source of qt6-base, cross-compiled with MinGW-w64, with the host tools of Debian's
# Linux Qt (the same version, which they require). No Qt for Windows can be installed here.
#
# The result is cached outside the checkout, keyed by the Qt version and the flags below, and
# reused: the first build takes about 45 CPU-minutes.
#   scripts/build-qt-windows.sh            prints the prefix of the Qt for Windows (building it if needed)
# VELMORA_QT_WINDOWS_CACHE sets where the cache lives (default /var/cache/velmora/qt-windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VELMORA_QT_WINDOWS_CACHE:-/var/cache/velmora/qt-windows}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix dpkg-dev qt6-base-dev qt6-base-dev-tools >&2

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
flags=(
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
    # Debian's tarball lacks wintab; Debian's cross patch turns androiddeployqt on. OpenGL stays on:
    # the windows platform plugin of 6.4.2 does not compile without it.
    -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF
)
key=$(printf '%s\n' "$version" "${flags[@]}" | sha256sum | cut -c1-16)
prefix=$cache/$key/prefix
if [ -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
    echo "$prefix"
    exit 0
fi
$sudo mkdir -p "$cache/$key"
$sudo chown "$(id -u):$(id -g)" "$cache/$key"
work=$cache/$key/work
mkdir -p "$work"

if ! ls "$work"/qt6-base-*/CMakeLists.txt >/dev/null 2>&1; then
    . "$root/scripts/debian-source.sh"
    debian_source qt6-base "$version" "$work"
fi
src=$(ls -d "$work"/qt6-base-*/ 2>/dev/null | head -n 1)
[ -n "$src" ] || { echo "build-qt-windows: the source of qt6-base was not unpacked" >&2; exit 1; }

cat >"$work/mingw.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" >&2
cmake --build "$work/build" -j "$(nproc)" >&2
cmake --install "$work/build" >&2
rm -rf "$work/build"
echo "$prefix"
