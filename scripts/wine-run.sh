#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program of the Windows build under wine, with the DLLs of Qt for Windows and of MinGW-w64
# on its path and Qt's plugins beside it: CMake's emulator for the Windows build's tests. Each
# --dlls DIR puts another folder of DLLs on the path (TagLib's, zlib's).
# Usage: scripts/wine-run.sh QT_PREFIX [--dlls DIR]... PROGRAM.exe [ARGS...]
# WINEPREFIX defaults to ~/.cache/velmora/wine (see scripts/wine-prefix.sh).
set -euo pipefail
usage="usage: wine-run.sh QT_PREFIX [--dlls DIR]... PROGRAM [ARGS...]"
qt=${1:?$usage}
shift
dlls=""
while [ "${1:-}" = "--dlls" ]; do
    dlls="$dlls;Z:${2:?$usage}"
    shift 2
done
program=${1:?$usage}
shift

. "$(dirname "$0")/wine-prefix.sh"
mingw_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="Z:$qt/bin$dlls;Z:$mingw_runtime;Z:/usr/x86_64-w64-mingw32/lib"
export QT_PLUGIN_PATH="Z:$qt/plugins"
# Wine keeps the host's QT_ variables from Windows programs (they are meant for the Linux Qt) and
# passes WINEQT_ ones on under their own names.
while IFS='=' read -r name _; do
    case "$name" in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)

# QtTest writes nothing to a pipe under wine, only to a console or a file: a test's log goes to a
# file and is shown from there, and its exit code is the test's.
case "$(basename "$program")" in
tst_*.exe)
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    status=0
    wine "$program" "$@" -o "Z:$log,txt" &
    pid=$!
    # Seen on a new machine: a window test that has written its whole log (every function run,
    # its totals, "Finished testing") is never let go by wine, and every window test after it in
    # the same wineserver hangs the same way. So once the log is whole the program gets 30 s to
    # end; if it has not, it is ended, said so, and its result is the one its log gives. A test
    # that hangs before its log is whole still runs into CTest's own time limit.
    while kill -0 "$pid" 2>/dev/null; do
        if grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of' "$log" 2>/dev/null; then
            for _ in $(seq 30); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 1
            done
            if kill -0 "$pid" 2>/dev/null; then
                kill -KILL "$pid" 2>/dev/null || true
                wait "$pid" 2>/dev/null || true
                cat "$log"
                echo "wine-run: $(basename "$program") wrote its whole log but did not end within 30 s; ended" >&2
                grep -q '^Totals: [0-9]* passed, 0 failed,' "$log" && exit 0
                exit 1
            fi
            break
        fi
        sleep 1
    done
    wait "$pid" || status=$?
    cat "$log"
    exit $status
    ;;
esac
exec wine "$program" "$@"
