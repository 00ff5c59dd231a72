#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every test (installing what is missing): a check that the sources are formatted,
# a build with warnings as errors, with a check of its installed layout and a syntax-only compile
# of the sources for Windows, the short fuzzing run, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Windows build with its tests run under wine and the Windows
# package checked there.
# Usage: scripts/test.sh [--quick]   (--quick: the plain build's tests only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
# The MinGW-w64 compiler for the Windows check; the validators of the desktop entry and metadata.
deps=(g++-mingw-w64-x86-64-posix desktop-file-utils appstream)
# What the Windows stages need, installed now so that nothing calls apt while Qt and TagLib for
# Windows build beside the Linux stages.
[ $quick -eq 1 ] || deps+=(dpkg-dev qt6-base-dev-tools libutfcpp-dev wine wine64 binutils-mingw-w64-x86-64 nsis xvfb
    xauth x11-utils icoutils qt6-translations-l10n)
"$root/scripts/install-deps.sh" "${deps[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

# TagLib and Qt for Windows are built once and cached (scripts/build-taglib-windows.sh,
# scripts/build-qt-windows.sh). On a machine that has no cache yet, their builds start now, one after
# the other (each may fetch Debian's source through apt), and they come first: they are the longest
# road to the end of the run, as the Windows stages wait for them. The Linux stages go on beside
# them at a lower priority, and take the cores the builds leave idle. The exit status says which
# build failed: 1 TagLib, 2 Qt, 3 both.
windows_pid=""
if [ $quick -eq 0 ]; then
    mkdir -p "$root/build"
    # In a process group of their own, for the kill below, but in this session: the kernel shares
    # the processor out between sessions first (its autogroups) and by nice only within one, so in
    # a session of their own (setsid) the builds would get half of it at most, whatever the nice.
    set -m
    bash -c '
        status=0
        "$1/scripts/build-taglib-windows.sh" >"$1/build/taglib-windows.log" 2>&1 || status=1
        "$1/scripts/build-qt-windows.sh" >"$1/build/qt-windows.log" 2>&1 || status=$((status + 2))
        exit $status' windows-libraries "$root" </dev/null &
    windows_pid=$!
    set +m
    # A stage that fails ends the run: the builds beside it go too (they resume next time).
    trap 'kill -- "-$windows_pid" 2>/dev/null || true' EXIT
    # Everything from here on, the Linux stages first, 10 steps of nice below the builds. renice -n
    # sets the value in util-linux and adds it in POSIX: the run's own plus 10 is right for the
    # one, and lower still for the other.
    renice -n "$(($(nice) + 10))" -p $$ >/dev/null
fi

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

# The fuzzing and the sanitizer run need no Qt for Windows: they run while it builds.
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
# The crash-point and power-loss tests kill an instrumented program at every call there: on one kind
# of file system here (the one with the most steps to a move), on every kind in the plain build.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 VELMORA_CRASH_KINDS=placeholder \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"
crash_summary "$root/build/asan"

echo "== TagLib and Qt for Windows"
status=0
wait "$windows_pid" || status=$?
[ $status -le 3 ] || status=3 # stopped from outside: either may be unfinished
for failed in "1 TagLib taglib-windows" "2 Qt qt-windows"; do
    read -r bit name log <<<"$failed"
    if [ $((status & bit)) -ne 0 ]; then
        tail -n 40 "$root/build/$log.log" >&2
        echo "test: $name for Windows could not be built (the whole log: build/$log.log)" >&2
    fi
done
[ $status -eq 0 ] || exit 1
echo "== Windows build, every test under wine"
"$root/scripts/test-windows.sh"
echo "== Windows package, installed, run and uninstalled under wine"
"$root/scripts/package-windows.sh"
