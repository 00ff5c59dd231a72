#!/usr/bin/env bash
# Listing and preview benchmarks on generated folders of 10,000 and 100,000 files, each against a
# plain C program run in the same script on the same folder. Run on demand:
#   bench/listing/run.sh [BUILD_DIR]
# Prints, per folder size: listing time (best of 7, in-process) against readdir + fnmatch; the
# whole velmora-cli preview process with all eight rules (median of 5, output to /dev/null)
# against a C program that lists and applies the same rules; and the preview's peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_WINDOW=OFF >/dev/null
cmake --build "$build" --target velmora-cli bench_listfiles >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_folder" "$root/bench/common/make_folder.c"
cc -O2 -o "$work/list_readdir" "$root/bench/listing/c/list_readdir.c"
cc -O2 -o "$work/preview_rules" "$root/bench/listing/c/preview_rules.c"

now() { date +%s%N; }
# velmora-cli's preview exits 1 when it would refuse some files (the generated names include
# clashes); only a status above 1 is a failure here.
run_quiet() {
    local rc=0
    "$@" >/dev/null 2>&1 || rc=$?
    [ "$rc" -le 1 ] || { echo "error: $1 exited with $rc" >&2; exit 1; }
}
# median wall time in ms of N runs of a command
median_ms() {
    local n=$1; shift
    local times=()
    for _ in $(seq "$n"); do
        local a b
        a=$(now); run_quiet "$@"; b=$(now)
        times+=($(( (b - a) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

rules=(--remove-start 3 --remove-end 1 --prefix x_ --suffix " -y" --underscores --dash-spaces --capitalise
       --collapse-spaces)
for count in 10000 100000; do
    folder="$work/f$count"
    "$work/make_folder" "$folder" "$count"
    read -r c_us c_n < <("$work/list_readdir" "$folder" 7)
    read -r v_us v_n < <("$build/bin/bench_listfiles" "$folder" 7)
    [ "$c_n" = "$v_n" ] || echo "warning: match counts differ: C $c_n, velmora $v_n" >&2
    c_ms=$(median_ms 5 "$work/preview_rules" "$folder")
    v_ms=$(median_ms 5 "$build/bin/velmora-cli" "${rules[@]}" "$folder")
    /usr/bin/time -f '%M' -o "$work/peak" "$build/bin/velmora-cli" "${rules[@]}" "$folder" >/dev/null 2>&1 || true
    peak_kb=$(tail -n 1 "$work/peak")
    echo "== $count files ($v_n listed)"
    echo "listing:  velmora $(awk -v u="$v_us" 'BEGIN{printf "%.1f", u/1000}') ms, readdir+fnmatch $(awk -v u="$c_us" 'BEGIN{printf "%.1f", u/1000}') ms, ratio $(ratio "$v_us" "$c_us") (target <= 1.5)"
    echo "preview:  velmora-cli $v_ms ms, C $c_ms ms, ratio $(ratio "$v_ms" "$c_ms") (target <= 2)"
    echo "peak memory of the preview: $(awk -v k="$peak_kb" 'BEGIN{printf "%.1f", k/1024}') MB (target < 100)"
done
