#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the Windows build honest without a Windows machine: compiles (syntax only) every source of
# the core, the command-line tool and the window with the MinGW-w64 compiler, against this
# machine's Qt headers and Qt's win32-g++ settings, and its TagLib headers (libtag1-dev: the same
# files as those of the TagLib for Windows, which build-taglib-windows.sh builds from their source).
# The sources are those CMake chooses on Windows: the _win files in place of their _linux and _posix
# ones. Each file gets the flags the given build gave its _linux or _posix counterpart (read from
# compile_commands.json), so the defines stay CMake's own.
# Usage: scripts/check-windows.sh BUILD_DIR   (a build configured with CMAKE_EXPORT_COMPILE_COMMANDS=ON)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: check-windows.sh BUILD_DIR}
compiler=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
jobs=${JOBS:-2}

if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "check-windows: skipped, $compiler is not installed (Debian: g++-mingw-w64-x86-64-posix)"
    exit 0
fi
commands=$build/compile_commands.json
if [ ! -f "$commands" ]; then
    echo "check-windows: $commands is missing; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 1
fi
# sed stops at the first match itself: "| head -n 1" would cut sed off mid-write, and under
# pipefail its SIGPIPE would end the script.
qt_specs=$(sed -n '/-isystem [^ ]*\/mkspecs\/linux-g++ /{s|.*-isystem \([^ ]*/mkspecs\)/linux-g++ .*|\1|p;q;}' "$commands")
if [ -z "$qt_specs" ] || [ ! -d "$qt_specs/win32-g++" ]; then
    echo "check-windows: Qt's win32-g++ settings are not found beside linux-g++ ($qt_specs)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file -> command, one pair a line: CMake writes "command" just before "file" for each entry.
awk -F'": "' '
    /^  "command": / { command = $2; sub(/",$/, "", command) }
    /^  "file": /    { file = $2; sub(/",?$/, "", file); print file "\t" command }
' "$commands" >"$work/commands"

# The sources a Windows build compiles: everything under src/ but the _linux and _posix files.
cd "$root"
missing=0
while IFS= read -r source; do
    counterpart=$root/$source
    case "$source" in
        *_win.cpp)
            # Its _linux or _posix counterpart; for what Windows adds to a shared file
            # (WindowsNames_win.cpp), that file.
            counterpart=$root/${source%_win.cpp}_linux.cpp
            [ -f "$counterpart" ] || counterpart=$root/${source%_win.cpp}_posix.cpp
            [ -f "$counterpart" ] || counterpart=$root/${source%_win.cpp}.cpp
            ;;
    esac
    command=$(awk -F'\t' -v f="$counterpart" '$1 == f { print $2; exit }' "$work/commands")
    if [ -z "$command" ]; then
        echo "check-windows: $source has no compile command in $commands (is it in a CMake list?)" >&2
        missing=1
        continue
    fi
    # JSON string to shell words: \\ is \, \" is ".
    command=$(printf '%s' "$command" | sed -e 's/\\\\/\x01/g' -e 's/\\"/"/g' -e 's/\x01/\\/g')
    printf '%s\t%s\n' "$source" "$command" >>"$work/jobs"
done < <(find src -name '*.cpp' ! -name '*_posix.cpp' ! -name '*_linux.cpp' | LC_ALL=C sort)
[ $missing -eq 0 ] || exit 1

check_one() {
    local source=$1 command=$2 args=() out=()
    eval "args=($command)"
    local skip=0
    for a in "${args[@]:1}"; do
        if [ $skip -eq 1 ]; then skip=0; continue; fi
        case "$a" in
            -o | -c) skip=1 ;;
            -fPIC | -fPIE | -g | -Werror | -fsanitize=* | -fno-sanitize-recover=* | -fno-omit-frame-pointer) ;;
            */mkspecs/linux-g++) out+=("${a%/linux-g++}/win32-g++") ;;
            *) out+=("$a") ;;
        esac
    done
    if ! "$compiler" -fsyntax-only "${out[@]}" "$root/$source" >"$work/log.${source//\//_}" 2>&1; then
        echo "check-windows: $source does not compile for Windows:" >&2
        cat "$work/log.${source//\//_}" >&2
        return 1
    fi
    # Warnings are shown, not fatal: they may come from Qt's headers under this compiler.
    [ ! -s "$work/log.${source//\//_}" ] || cat "$work/log.${source//\//_}" >&2
}
export -f check_one
export compiler root work

count=$(wc -l <"$work/jobs")
echo "check-windows: $count sources, syntax only, with $compiler"
tr '\t' '\n' <"$work/jobs" | tr '\n' '\0' |
    xargs -0 -n 2 -P "$jobs" bash -c 'check_one "$0" "$1"'
echo "check-windows: every source compiles for Windows"
