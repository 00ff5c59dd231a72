#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A library put in order from its tags: velmora-cli --subfolders --tags '%albumartist%/%album%/...'
# over a generated, untidy tree of tagged MP3 and FLAC files, against a plain C++ program on TagLib
# run in the same script on the same tree (cpp_organize: one thread, no journal, a hash set for the
# checks, see ../shared/bench/c/cpp_organize.cpp). Run on demand:
#   bench/library/run.sh [BUILD_DIR] [COUNT]     (COUNT: music files, 100000 by default: about
#                                                 9,600 folders and 112,600 files in all)
# What is timed: the preview of the whole tree against the floor's plan without its moves (-q), and
# the real run (--rename against the floor's -x) on a fresh copy of the tree each time. First the two are checked for doing
# comparable work: how many music files each would move and how many each refuses (the floor does
# some things differently on purpose; the script says which and what they change). Then it prints
# the median wall time of each, warm on both cores, and cold (the page cache dropped before every
# run) where this machine lets it be dropped; the ratio velmora/floor of the medians with the range
# from best against worst; the peak memory of each (GNU time %M); and how many folders velmora-cli
# would make. Targets: at most 0.7 times the floor on two cores, under 120 MB.
# The floor prints only its counts (-q) while velmora-cli writes a line per file: that line is part
# of its job, and is left in its time.
# The tree is kept in $VELMORA_LIBRARY_DIR (default /tmp/velmora-library) for the next run.
# ROUNDS (default 5) rounds of RUNS (default 3) runs each, the two programs taking turns by round.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/bench-library}
count=${2:-100000}
rounds=${ROUNDS:-5}
runs=${RUNS:-3}
shared=${VELMORA_SHARED:-$root/../shared}/bench
work=${VELMORA_LIBRARY_DIR:-/tmp/velmora-library}
mkdir -p "$work"

"$root/scripts/install-deps.sh"
command -v hyperfine >/dev/null || apt-get install -y -qq hyperfine >/dev/null 2>&1 ||
    { echo "bench/library: hyperfine is missing and could not be installed" >&2; exit 2; }
[ -x /usr/bin/time ] || apt-get install -y -qq time >/dev/null 2>&1 ||
    { echo "bench/library: GNU time is missing and could not be installed" >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_WINDOW=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target velmora-cli >/dev/null
cli=$build/bin/velmora-cli

rm -rf "$work/c" && cp -a "$shared/c" "$work/c" && make -s -C "$work/c" tags >/dev/null
floor=$work/c/cpp_organize

tree=$work/library$count
if [ ! -d "$tree" ]; then
    # Made under another name first, so that a run cut short leaves no half tree to be reused.
    rm -rf "$tree.part"
    python3 "$shared/gen_library.py" "$tree.part" "$count" >/dev/null
    mv "$tree.part" "$tree"
fi
# The preview's check of an unfinished batch looks in here; kept out of the user's own.
export LC_ALL=C.UTF-8 XDG_DATA_HOME=$work/xdg
rm -rf "$XDG_DATA_HOME"; mkdir -p "$XDG_DATA_HOME"

pattern='%albumartist%/%album%/%track% - %title%'
velmora=("$cli" --subfolders --filter '*.mp3;*.flac' --tags "$pattern" "$tree")
# velmora-cli exits 1 when it refuses a file, as it does here (files without an artist or title).
"${velmora[@]}" >"$work/velmora.out" 2>"$work/velmora.err" || [ $? -eq 1 ]
"$cli" --json --subfolders --filter '*.mp3;*.flac' --tags "$pattern" "$tree" >"$work/velmora.json" \
    2>/dev/null || [ $? -eq 1 ]
"$floor" "$tree" >"$work/floor.out"

# The same work on both sides, as far as their outputs tell. Both give a music file the path
# <album artist, else artist>/<album>/<track> - <title>.<ext> and refuse one that lacks a field of
# it (every file here has a track, so the floor's 00 for none never shows) or whose new path is
# another's. What differs on purpose, in the floor:
# - a disc prefix ("2-05") where the disc tag says "n/m" with m > 1: velmora's pattern has no
#   %disc%, so the two discs of a split album go to one folder, and a track number and title that
#   both discs share is one path, which velmora refuses and the floor does not;
# - the covers, cue sheets and logs of a folder whose music all goes to one place move along on both
#   sides (counted apart, "others"; velmora-cli's --companions);
# - a name part has / \ : ? " * < > | and controls made "_" and dots and spaces trimmed; velmora
#   cleans tag text its own way, so a few names (and so a few clashes) differ.
# And one that is velmora-cli's own: where two folders on disk differ only in case (the tree has a
# few artists typed in lower case), it refuses every file that would go into either.
# velmora-cli's per-file statuses come from its --json output; the floor lists only what it moves,
# so a music file it leaves out of its list is one it refuses (none here keeps its place).
if ! python3 - "$work" "$tree" "$count" <<'PY'; then
import collections, json, os, re, sys
work, tree, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
def kind(reason):
    # The detail (a file name, a path) would make every reason its own row.
    reason = re.sub(r"^The folders .* differ only in case", "The folders X, x differ only in case", reason)
    reason = re.sub(r'^".*", earlier in the list,', '"X", earlier in the list,', reason)
    return reason.split(":")[0].split(" (")[0]
doc = json.load(open(f"{work}/velmora.json", encoding="utf-8", errors="surrogateescape"))
# Paths are matched without regard to case: velmora-cli shows a file in one of two folders that
# differ only in case ("queen", "Queen") under the other one's name, which is not on disk.
v_move, v_same, v_refused, reasons = set(), set(), {}, collections.Counter()
not_there = [e["old"] for e in doc["entries"] if not os.path.exists(os.path.join(tree, e["old"]))]
spelled = {}  # for the examples, as velmora-cli shows them
v_companions = 0  # the covers, cue sheets and logs that go with the music (the floor's "others")
for e in doc["entries"]:
    if e.get("companion"):
        v_companions += e["status"] == "rename"
        continue
    spelled[e["old"].lower()] = e["old"]
    e["old"] = e["old"].lower()
    if e["status"] == "refused":
        v_refused[e["old"]] = e.get("reason", "")
        reasons[kind(e.get("reason", ""))] += 1
    elif e["old"] == e["new"].lower():
        v_same.add(e["old"])
    else:
        v_move.add(e["old"])
made = doc.get("folders", {}).get("made", [])
music = (".mp3", ".flac")
f_music, f_others, new_dirs = set(), 0, set()
for line in open(f"{work}/floor.out", encoding="utf-8", errors="surrogateescape"):
    if " -> " not in line:
        summary = line.strip()
        continue
    old, new = line.rstrip("\n").split(" -> ", 1)
    if old.lower().endswith(music):
        f_music.add(old.lower())
    else:
        f_others += 1
    d = os.path.dirname(new)
    while d and d not in new_dirs and not os.path.isdir(os.path.join(tree, d)):
        new_dirs.add(d)
        d = os.path.dirname(d)
listed = v_move | v_same | set(v_refused)
f_refused = listed - f_music
print(f"== a library in order from tags, {count} music files listed by velmora-cli: {len(listed)}, "
      f"{os.cpu_count()} cores")
print(f"velmora-cli: {len(v_move)} music files to move, {len(v_same)} staying, {len(v_refused)} refused, "
      f"and {v_companions} other files along; {len(made)} folders to make")
print(f"floor:       {len(f_music)} music files to move, {len(f_refused)} refused, and {f_others} other files "
      f"along; {len(new_dirs)} folders to make   [{summary}]")
for reason, n in reasons.most_common():
    print(f"  velmora-cli refuses {n:6}: {reason}")
only_v = sorted(set(v_refused) - f_refused)
only_f = sorted(f_refused - set(v_refused))
ok = len(v_move) == len(f_music) and len(v_refused) == len(f_refused)
if only_v:
    print(f"  refused by velmora-cli only: {len(only_v)}, by reason:")
    for reason, n in collections.Counter(kind(v_refused[p]) for p in only_v).most_common():
        print(f"    {n:6}  {reason}")
    print(f"    e.g. {spelled[only_v[0]]}  [{v_refused[only_v[0]]}]")
if only_f:
    print(f"  refused by the floor only: {len(only_f)}, e.g. {spelled[only_f[0]]}")
case = sum(1 for r in v_refused.values() if "differ only in case" in r)
if case:
    print(f"less those {case} refused for folders that differ only in case: velmora-cli {len(v_move) + case} "
          f"to move, {len(v_refused) - case} refused; floor {len(f_music)} to move, {len(f_refused)} refused")
if not_there:
    print(f"velmora-cli shows {len(not_there)} files under an old path that is not on disk, e.g. {not_there[0]}")
if ok:
    print("the two agree on which music files move and which are refused")
else:
    # Each known cause is said where it shows; anything else in the lists above is worth a look.
    print("the counts differ; timed all the same. Where they differ:")
    if any("differ only in case" in r for r in reasons):
        print("- the tree holds artist folders that differ only in case (\"Queen\", \"queen\"): velmora-cli "
              "refuses every file that would go into either, since which one is meant cannot be told; the "
              "floor takes the one its tag spells and leaves the other")
    print("- the floor keeps the two discs of a split album apart (\"2-05\"), so it does not refuse a "
          "track number and title both discs share, as velmora-cli must without %disc% in its pattern")
    print("- the two clean tag text for a name differently (the floor: / \\ : ? \" * < > | as \"_\"), "
          "so a few new names, and the clashes between them, differ")
missing = count - len(listed)
if missing:
    print(f"velmora-cli lists {missing} fewer music files than the tree holds")
    sys.exit(1)
PY
    echo "bench/library: velmora-cli does not list every music file of the tree; timed all the same" >&2
fi
cmd_floor="$floor -q $tree"
cmd_velmora="$cli --subfolders --filter '*.mp3;*.flac' --tags '$pattern' $tree"


# "velmora_times floor_times" of ROUNDS rounds, the two programs taking turns; extra hyperfine
# options (a --prepare) come first.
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
cold=skipped
if (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    timed "" cold2 --prepare "sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"
    cold=done
fi

# The real run: --rename (the journal, its syncs, the folders made and removed) against the floor's
# -x (mkdir, renameat2, rmdir, no journal, no sync), each run on a fresh copy of the tree made in a
# --prepare, outside the time, with no journal left from the run before. Target: at most 1.2 times
# the floor on two cores. REAL=0 leaves it out.
copy=$work/run
moved=skipped
if [ "${REAL:-1}" != 0 ]; then
    prepare="sh -c 'rm -rf $copy $XDG_DATA_HOME/velmora && cp -a $tree $copy'"
    cmd_floor="$floor -q -x $copy"
    cmd_velmora="$cli --subfolders --filter '*.mp3;*.flac' --tags '$pattern' --rename $copy"
    timed "" real2 --prepare "$prepare"
    rm -rf "$copy"
    moved=done
fi
cmd_floor="$floor -q $tree"

mem() { /usr/bin/time -o "$work/mem" -f %M "$@" >/dev/null 2>&1 || true; tail -n 1 "$work/mem"; }
m_velmora=$(mem "${velmora[@]}")
m_floor=$(mem "$floor" -q "$tree")

python3 - "$work" "$m_velmora" "$m_floor" "$cold" "$moved" <<'PY'
import glob, json, statistics, sys
work, m_v, m_f, cold, moved = sys.argv[1:]
def times(name):
    v, f = [], []
    for path in glob.glob(f"{work}/{name}.*.json"):
        for r in json.load(open(path))['results']:
            (f if 'cpp_organize' in r['command'] else v).extend(r['times'])
    return v, f
def row(title, name, target):
    v, f = times(name)
    mv, mf = statistics.median(v), statistics.median(f)
    goal = f"  (target <= {target})" if target else ""
    print(f"{title:22} velmora {mv*1000:8.1f} ms  floor {mf*1000:8.1f} ms  ratio {mv/mf:.2f}"
          f"  (best/worst {min(v)/max(f):.2f} to {max(v)/min(f):.2f}, {len(v)} runs each){goal}")
row("warm, 2 cores", "warm2", "0.7")
if cold == "done":
    row("cold cache, 2 cores", "cold2", None)
else:
    print("cold cache: skipped, /proc/sys/vm/drop_caches is not writable here")
if moved == "done":
    row("real run, 2 cores", "real2", "1.2")
else:
    print("real run: skipped (REAL=0)")
print(f"peak memory: velmora {int(m_v)/1024:.1f} MB (target < 120), floor {int(m_f)/1024:.1f} MB")
PY
