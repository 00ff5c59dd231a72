#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test (installing what is missing): a check that the sources are formatted,
# a build with warnings as errors, with a check of its installed layout and a syntax-only compile
# of the sources for Windows, the Windows build with its tests run under wine and the Windows
# package checked there, the short fuzzing run, and the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
# Usage: scripts/test.sh [--quick]   (--quick: the plain build's tests only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
# The MinGW-w64 compiler for the Windows check; the validators of the desktop entry and metadata.
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix desktop-file-utils appstream

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

# What the crash-point test covered, or why it could not run (no root, no FUSE, no strace): so a
# log shows the crash tests ran instead of passing by skipping.
crash_summary() {
    local log="$1/Testing/Temporary/LastTest.log"
    [ -f "$log" ] || return 0
    grep -h -e "killed at each" -e "^SKIP .*TestCrashPoints" "$log" | sed 's/^[A-Z]* *: TestCrashPoints::/  crash points: /' || true
}

echo "== format"
"$root/scripts/check-format.sh"

echo "== tests (warnings are errors)"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"
crash_summary "$root/build/test"

echo "== installed layout"
"$root/scripts/check-install.sh" "$root/build/test"

echo "== Windows build, syntax only"
JOBS=$jobs "$root/scripts/check-windows.sh" "$root/build/test"

[ $quick -eq 1 ] && exit 0

echo "== Windows build, every test under wine"
"$root/scripts/test-windows.sh"
echo "== Windows package, installed, run and uninstalled under wine"
"$root/scripts/package-windows.sh"

echo "== fuzzing (bounded)"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_WINDOW=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/fuzz" -j "$jobs"
"$root/fuzz/run.sh" "$root/build/fuzz" "${VELMORA_FUZZ_SECONDS:-20}"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_WERROR=ON \
    -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"
