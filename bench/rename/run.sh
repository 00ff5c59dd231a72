#!/usr/bin/env bash
# Batch-rename benchmark: velmora-cli --rename over a generated folder of 100,000 files, with its
# journal on, as a whole process, against a plain C loop of renameat2(RENAME_NOREPLACE) giving the
# same files the same new names. Each run works on a freshly generated folder. Run on demand:
#   bench/rename/run.sh [BUILD_DIR] [COUNT] [RUNS]
# Prints the median wall time of each over RUNS runs (default 5) and their ratio (target <= 1.25).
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

c_times=()
v_times=()
for _ in $(seq "$runs"); do
    c_times+=("$(timed "$work/rename_loop")")
    v_times+=("$(timed "$build/bin/velmora-cli" --rename --prefix "x " --filter "*")")
done
c_us=$(printf '%s\n' "${c_times[@]}" | median)
v_us=$(printf '%s\n' "${v_times[@]}" | median)
echo "== rename $count files (median of $runs, fresh folder each run)"
echo "velmora-cli --rename: $(awk -v u="$v_us" 'BEGIN{printf "%.1f", u/1000}') ms   (runs: ${v_times[*]} us)"
echo "C renameat2 loop:     $(awk -v u="$c_us" 'BEGIN{printf "%.1f", u/1000}') ms   (runs: ${c_times[*]} us)"
echo "ratio: $(awk -v a="$v_us" -v b="$c_us" 'BEGIN{printf "%.2f", a/b}') (target <= 1.25)"
