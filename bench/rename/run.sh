#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Batch-rename benchmark: velmora-cli --rename over a generated folder of 100,000 files, with its
# journal on, as a whole process, against a plain C loop of renameat2(RENAME_NOREPLACE) giving the
# same files the same new names. Each run works on a freshly generated folder. Run on demand:
#   bench/rename/run.sh [BUILD_DIR] [COUNT] [RUNS]
# Prints the median wall time of each over RUNS runs (default 5) with the run-to-run range, the ratio
# to the loop in the folder's own order (target <= 1.3), the same loop in name order, and the peak
# memory of velmora-cli --rename (target < 100 MB at 100,000 files).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
count=${2:-100000}
runs=${3:-5}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_WINDOW=OFF >/dev/null
cmake --build "$build" --target velmora-cli >/dev/null

# Beside the build, on the same file system as a user's music would be, not on a RAM disk.
work=$(mktemp -d "$build/bench-rename.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_folder" "$root/bench/common/make_folder.c"
cc -O2 -o "$work/rename_loop" "$root/bench/rename/c/rename_loop.c"
export XDG_DATA_HOME="$work/data" # the journal, kept out of the user's own

now() { date +%s%N; }
# wall time in microseconds of one run of a command on a fresh folder
timed() {
    local folder="$work/folder"
    rm -rf "$folder" "$XDG_DATA_HOME"
    "$work/make_folder" "$folder" "$count"
    sync
    local a b
    a=$(now)
    "$@" "$folder" >/dev/null
    b=$(now)
    local left
    left=$(find "$folder" -maxdepth 1 -type f ! -name 'x *' ! -name '.*' | wc -l)
    [ "$left" -eq 0 ] || { echo "error: $left files not renamed by $1" >&2; exit 1; }
    echo $(( (b - a) / 1000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timed_sorted() { timed_with_arg sorted "$work/rename_loop"; }
# as timed, for a program that takes the folder first and one more argument after it
timed_with_arg() {
    local arg=$1 program=$2 folder="$work/folder"
    rm -rf "$folder" "$XDG_DATA_HOME"
    "$work/make_folder" "$folder" "$count"
    sync
    local a b
    a=$(now)
    "$program" "$folder" "$arg" >/dev/null
    b=$(now)
    echo $(( (b - a) / 1000 ))
}

c_times=()
s_times=()
v_times=()
for _ in $(seq "$runs"); do
    c_times+=("$(timed "$work/rename_loop")")
    s_times+=("$(timed_sorted)")
    v_times+=("$(timed "$build/bin/velmora-cli" --rename --prefix "x " --filter "*")")
done
c_us=$(printf '%s\n' "${c_times[@]}" | median)
s_us=$(printf '%s\n' "${s_times[@]}" | median)
v_us=$(printf '%s\n' "${v_times[@]}" | median)
low() { printf '%s\n' "$@" | sort -n | head -n 1; }
high() { printf '%s\n' "$@" | sort -n | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }
rm -rf "$work/folder" "$XDG_DATA_HOME"
"$work/make_folder" "$work/folder" "$count"
/usr/bin/time -f '%M' -o "$work/peak" "$build/bin/velmora-cli" --rename --prefix "x " --filter "*" "$work/folder" \
    >/dev/null 2>&1 || true
echo "== rename $count files (median of $runs, fresh folder each run)"
echo "velmora-cli --rename:      $(awk -v u="$v_us" 'BEGIN{printf "%.1f", u/1000}') ms   (runs: ${v_times[*]} us)"
echo "C loop, folder's order:    $(awk -v u="$c_us" 'BEGIN{printf "%.1f", u/1000}') ms   (runs: ${c_times[*]} us)"
echo "C loop, name order:        $(awk -v u="$s_us" 'BEGIN{printf "%.1f", u/1000}') ms   (runs: ${s_times[*]} us)"
echo "ratio to the folder's order: $(ratio "$v_us" "$c_us") ($(ratio "$(low "${v_times[@]}")" "$(high "${c_times[@]}")") to $(ratio "$(high "${v_times[@]}")" "$(low "${c_times[@]}")")) (target <= 1.3)"
echo "ratio to name order:         $(ratio "$v_us" "$s_us")"
echo "name order against the folder's order, in C: $(ratio "$s_us" "$c_us")"
echo "peak memory of velmora-cli --rename: $(awk -v k="$(tail -n 1 "$work/peak")" 'BEGIN{printf "%.1f", k/1024}') MB (target < 100)"
