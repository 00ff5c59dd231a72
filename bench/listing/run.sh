#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Listing and preview benchmarks on generated folders of 10,000 and 100,000 files, each against a
# plain C program run in the same script on the same folder. Run on demand:
#   bench/listing/run.sh [BUILD_DIR]
# Prints, per folder size, each as a ratio to a baseline run in the same script on the same folder,
# with the run-to-run range:
#   listing in-process (best of 7) against readdir + fnmatch;
#   listing as a whole velmora-cli process (no rules) against readdir + fnmatch(FNM_CASEFOLD) as a
#   whole process (target <= 1.5);
#   the whole preview with all eight rules against a C program that lists, applies the rules,
#   checks every new name with a hash set and prints (target <= 1.5), and against a python3
#   script that previews without the checks (target: faster);
#   the preview's peak memory (target < 60 MB at 100,000 files).
# VELMORA_BENCH_SIZES="10000 100000 1000000" adds a million files (slow to generate).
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
# N runs of a command: "median min max" wall time in ms
times_ms() {
    local n=$1; shift
    local times=()
    for _ in $(seq "$n"); do
        local a b
        a=$(now); run_quiet "$@"; b=$(now)
        times+=($(( (b - a) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n |
        awk '{a[NR]=$1} END {printf "%.1f %.1f %.1f\n", a[int((NR+1)/2)]/1000, a[1]/1000, a[NR]/1000}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# "x.xx (a.aa to b.bb)": the ratio of the medians, and the range from best against worst
ratios() { echo "$(ratio "$1" "$4") ($(ratio "$2" "$6") to $(ratio "$3" "$5"))"; }

rules=(--remove-start 3 --remove-end 1 --prefix x_ --suffix " -y" --underscores --dash-spaces --capitalise
       --collapse-spaces)
for count in ${VELMORA_BENCH_SIZES:-10000 100000}; do
    folder="$work/f$count"
    "$work/make_folder" "$folder" "$count"
    read -r c_us c_n < <("$work/list_readdir" "$folder" 7)
    read -r v_us v_n < <("$build/bin/bench_listfiles" "$folder" 7)
    [ "$c_n" = "$v_n" ] || echo "warning: match counts differ: C $c_n, velmora $v_n" >&2
    read -r cl_med cl_min cl_max < <(times_ms 5 "$work/list_readdir" "$folder" 1)
    read -r vl_med vl_min vl_max < <(times_ms 5 "$build/bin/velmora-cli" "$folder")
    read -r c_med c_min c_max < <(times_ms 5 "$work/preview_rules" "$folder")
    read -r v_med v_min v_max < <(times_ms 5 "$build/bin/velmora-cli" "${rules[@]}" "$folder")
    read -r p_med p_min p_max < <(times_ms 3 python3 "$root/bench/listing/python/preview.py" "$folder")
    /usr/bin/time -f '%M' -o "$work/peak" "$build/bin/velmora-cli" "${rules[@]}" "$folder" >/dev/null 2>&1 || true
    peak_kb=$(tail -n 1 "$work/peak")
    echo "== $count files ($v_n listed)"
    echo "listing in-process: velmora $(awk -v u="$v_us" 'BEGIN{printf "%.1f", u/1000}') ms, readdir+fnmatch $(awk -v u="$c_us" 'BEGIN{printf "%.1f", u/1000}') ms, ratio $(ratio "$v_us" "$c_us")"
    echo "listing, whole process: velmora-cli $vl_med ms ($vl_min to $vl_max), C $cl_med ms ($cl_min to $cl_max), ratio $(ratios "$vl_med" "$vl_min" "$vl_max" "$cl_med" "$cl_min" "$cl_max") (target <= 1.5)"
    echo "preview, all rules: velmora-cli $v_med ms ($v_min to $v_max), C with checks $c_med ms ($c_min to $c_max), ratio $(ratios "$v_med" "$v_min" "$v_max" "$c_med" "$c_min" "$c_max") (target <= 1.5)"
    echo "preview against python3 (no checks): $p_med ms ($p_min to $p_max), ratio $(ratios "$v_med" "$v_min" "$v_max" "$p_med" "$p_min" "$p_max") (target < 1)"
    echo "peak memory of the preview: $(awk -v k="$peak_kb" 'BEGIN{printf "%.1f", k/1024}') MB (target < 60 at 100,000 files)"
done
