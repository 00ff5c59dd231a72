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
    wine "$program" "$@" -o "Z:$log,txt" || status=$?
    cat "$log"
    exit $status
    ;;
esac
exec wine "$program" "$@"
