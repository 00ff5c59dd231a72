#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Names from tags: velmora-cli --tags over a generated folder of tagged MP3 and FLAC files, against
# a plain C++ program on TagLib run in the same script on the same folder (cpp_tags: one thread, no
# checks beyond a hash set, see ../shared/bench/c/cpp_tags.cpp). Run on demand:
#   bench/tags/run.sh [BUILD_DIR] [COUNT]        (COUNT: 100000 by default)
# First checks that both name and refuse the same files. Then prints the median wall time of each,
# warm, on both cores and with both held to one core (taskset -c 0), and cold (the page cache dropped
# before every run) where this machine lets it be dropped; the ratio velmora/floor of the medians
# with the range from best against worst; and the peak memory of each (GNU time %M). Targets: at most
# 0.7 times the floor on two cores, 1.1 times on one, and under 90 MB.
# The floor prints only its counts (-q) while velmora-cli writes a line per file: that line is part
# of its job, and is left in its time.
# The folder is kept in $VELMORA_TAGS_DIR (default /tmp/velmora-tags) for the next run.
# ROUNDS (default 5) rounds of RUNS (default 3) runs each, the two programs taking turns by round.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-tags}
count=${2:-100000}
rounds=${ROUNDS:-5}
runs=${RUNS:-3}
shared=${VELMORA_SHARED:-$root/../shared}/bench
work=${VELMORA_TAGS_DIR:-/tmp/velmora-tags}
mkdir -p "$work"

"$root/scripts/install-deps.sh"
command -v hyperfine >/dev/null || apt-get install -y -qq hyperfine >/dev/null 2>&1 ||
    { echo "bench/tags: hyperfine is missing and could not be installed" >&2; exit 2; }
[ -x /usr/bin/time ] || apt-get install -y -qq time >/dev/null 2>&1 ||
    { echo "bench/tags: GNU time is missing and could not be installed" >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_WINDOW=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target velmora-cli >/dev/null
cli=$build/bin/velmora-cli

rm -rf "$work/c" && cp -a "$shared/c" "$work/c" && make -s -C "$work/c" tags >/dev/null
floor=$work/c/cpp_tags

folder=$work/tagged$count
if [ ! -d "$folder" ]; then
    # Made under another name first, so that a run cut short leaves no half folder to be reused.
    rm -rf "$folder.part"
    python3 "$shared/gen_tagged.py" "$folder.part" "$count" >/dev/null
    mv "$folder.part" "$folder"
fi
# The preview's check of an unfinished batch looks in here; kept out of the user's own.
export LC_ALL=C.UTF-8 XDG_DATA_HOME=$work/xdg
rm -rf "$XDG_DATA_HOME"; mkdir -p "$XDG_DATA_HOME"

velmora=("$cli" --tags '%track% - %artist% - %title%' --filter '*.mp3;*.ogg;*.wma;*.flac' "$folder")
# velmora-cli exits 1 when it refuses a file, as it does here (files without an artist or title).
"${velmora[@]}" >"$work/velmora.out" 2>"$work/velmora.err" || [ $? -eq 1 ]
"$floor" "$folder" >"$work/floor.out"

# The same work on both sides. The floor counts a file whose name stays (none here) as renamed and
# refuses a file without an artist or title, or whose new name is taken; velmora-cli refuses those
# too (and a file missing any field the pattern uses, but every file here has a track). The names
# themselves differ where a tag holds a character a name cannot (the floor puts "_" for "/" only),
# so the counts and the refused files are compared, not the new names.
v_renamed=$(grep -c -E '  \[(rename|unchanged)\]$' "$work/velmora.out" || true)
v_refused=$(grep -c -E '  \[refused: ' "$work/velmora.out" || true)
read -r f_renamed _ f_refused _ < <(tail -n 1 "$work/floor.out" | tr -d ',')
grep -E '  \[refused: ' "$work/velmora.out" | sed -E 's/ -> .*//; s/^'\''(.*)'\''$/\1/' | sort >"$work/velmora.refused"
grep -E ' -> \[(no artist or title|taken)\]$' "$work/floor.out" | sed -E 's/ -> \[[^]]*\]$//' | sort >"$work/floor.refused"
echo "== names from tags, $count files ($(grep -c '\.mp3  \[' "$work/velmora.out" || true) MP3, $(grep -c '\.flac  \[' "$work/velmora.out" || true) FLAC), $(nproc) cores"
echo "velmora-cli: $v_renamed renamed, $v_refused refused; floor: $f_renamed renamed, $f_refused refused"
if [ "$v_renamed" != "$f_renamed" ] || [ "$v_refused" != "$f_refused" ] ||
    ! cmp -s "$work/velmora.refused" "$work/floor.refused"; then
    echo "bench/tags: velmora-cli and the floor do not agree on which files they rename; not timed" >&2
    diff "$work/velmora.refused" "$work/floor.refused" | head -n 20 >&2 || true
    exit 1
fi
cmd_floor="$floor -q $folder"
cmd_velmora="$cli --tags '%track% - %artist% - %title%' --filter '*.mp3;*.ogg;*.wma;*.flac' $folder"

# "velmora_times floor_times" (seconds, space-separated within each, ":" between) of ROUNDS rounds,
# the two programs taking turns; extra hyperfine options (a --prepare) come first.
timed() {
    local prefix=$1 name=$2; shift 2
    local r
    rm -f "$work/$name".*.json
    for r in $(seq "$rounds"); do
        # Who goes first changes each round, so that neither always runs right after the other.
        if [ $((r % 2)) -eq 1 ]; then
            hyperfine -N -i "$@" --runs "$runs" --export-json "$work/$name.$r.json" \
                "$prefix$cmd_velmora" "$prefix$cmd_floor" >/dev/null 2>&1
        else
            hyperfine -N -i "$@" --runs "$runs" --export-json "$work/$name.$r.json" \
                "$prefix$cmd_floor" "$prefix$cmd_velmora" >/dev/null 2>&1
        fi
    done
}

timed "" warm2 --warmup 1
timed "taskset -c 0 " warm1 --warmup 1
cold=skipped
if (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    timed "" cold2 --prepare "sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"
    cold=done
fi

mem() { /usr/bin/time -o "$work/mem" -f %M "$@" >/dev/null 2>&1 || true; tail -n 1 "$work/mem"; }
m_velmora=$(mem "${velmora[@]}")
m_floor=$(mem "$floor" -q "$folder")

python3 - "$work" "$cli" "$floor" "$m_velmora" "$m_floor" "$cold" <<'PY'
import glob, json, statistics, sys
work, cli, floor, m_v, m_f, cold = sys.argv[1:]
def times(name):
    v, f = [], []
    for path in glob.glob(f"{work}/{name}.*.json"):
        for r in json.load(open(path))['results']:
            (f if 'cpp_tags' in r['command'] else v).extend(r['times'])
    return v, f
def row(title, name, target):
    v, f = times(name)
    mv, mf = statistics.median(v), statistics.median(f)
    goal = f"  (target <= {target})" if target else ""
    print(f"{title:22} velmora {mv*1000:8.1f} ms  floor {mf*1000:8.1f} ms  ratio {mv/mf:.2f}"
          f"  (best/worst {min(v)/max(f):.2f} to {max(v)/min(f):.2f}, {len(v)} runs each){goal}")
row("warm, 2 cores", "warm2", "0.7")
row("warm, 1 core", "warm1", "1.1")
if cold == "done":
    row("cold cache, 2 cores", "cold2", None)
else:
    print("cold cache: skipped, /proc/sys/vm/drop_caches is not writable here")
print(f"peak memory: velmora {int(m_v)/1024:.1f} MB (target < 90), floor {int(m_f)/1024:.1f} MB")
PY
