#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds TagLib for Windows, as a DLL, from Debian's own source of the TagLib that the Linux build
# uses (libtag1-dev), cross-compiled with the MinGW-w64 compiler the Windows build uses. No TagLib
# for Windows can be installed here.
#
# The result is cached outside the checkout, keyed by the TagLib version and the flags below, and
# reused: the first build takes a few CPU-minutes.
#   scripts/build-taglib-windows.sh        prints the prefix of the TagLib for Windows (building it if needed)
# VELMORA_TAGLIB_WINDOWS_CACHE sets where the cache lives (default /var/cache/velmora/taglib-windows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${VELMORA_TAGLIB_WINDOWS_CACHE:-/var/cache/velmora/taglib-windows}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# libutfcpp-dev: Debian's source takes its UTF-8 helpers (headers only) from that package instead of
# the copy in TagLib's tarball. libz-mingw-w64-dev: zlib for Windows (zlib1.dll), which TagLib needs
# for the ID3v2 frames stored compressed.
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix dpkg-dev libtag1-dev libutfcpp-dev libz-mingw-w64-dev \
    binutils-mingw-w64-x86-64 >&2
mingw=/usr/x86_64-w64-mingw32

version=$(dpkg-query -W -f='${Version}' libtag1-dev)
flags=(
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DBUILD_BINDINGS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF
    # With zlib, as the Linux TagLib has it, TagLib reads the ID3v2 frames stored compressed too.
    # Named here, not searched for: a zlib found elsewhere (or none, which TagLib takes quietly)
    # would make another library under the same key.
    -DWITH_ZLIB=ON -DZLIB_INCLUDE_DIR=$mingw/include -DZLIB_LIBRARY=$mingw/lib/libz.dll.a
    "-DCMAKE_CXX_FLAGS=-isystem /usr/include/utf8cpp"
)
key=$(printf '%s\n' "$version" "${flags[@]}" | sha256sum | cut -c1-16)
prefix=$cache/$key/prefix
if [ -f "$prefix/include/taglib/fileref.h" ] && compgen -G "$prefix/bin/libtag*.dll" >/dev/null; then
    echo "$prefix"
    exit 0
fi
$sudo mkdir -p "$cache/$key"
$sudo chown "$(id -u):$(id -g)" "$cache/$key"
work=$cache/$key/work
mkdir -p "$work"

if ! ls "$work"/taglib-*/CMakeLists.txt >/dev/null 2>&1; then
    . "$root/scripts/debian-source.sh"
    debian_source taglib "$version" "$work"
fi
src=$(ls -d "$work"/taglib-*/ 2>/dev/null | head -n 1)
[ -n "$src" ] || { echo "build-taglib-windows: the source of taglib was not unpacked" >&2; exit 1; }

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
rm -rf "$work/build"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${flags[@]}" >&2
cmake --build "$work/build" -j "${JOBS:-$(nproc)}" >&2
cmake --install "$work/build" >&2
rm -rf "$work/build"
# TagLib leaves zlib out without a word when it cannot use it: the DLL must import it. (Read whole
# first: grep -q would stop reading, and under pipefail objdump's SIGPIPE would pass for a failure.)
imports=$(x86_64-w64-mingw32-objdump -p "$prefix"/bin/libtag*.dll)
if ! grep -qi 'DLL Name: zlib1.dll' <<<"$imports"; then
    echo "build-taglib-windows: the TagLib built does not use zlib (zlib1.dll)" >&2
    rm -rf "$prefix"
    exit 1
fi
echo "$prefix"
