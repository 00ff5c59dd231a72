#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each fuzz target for a bounded time. Usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
for target in fuzz_rules fuzz_filenames fuzz_journal fuzz_tagpattern; do
    corpus=$(mktemp -d)
    cp "$here"/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "fuzzing $target for ${seconds}s"
    rc=0
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$([ "$target" = fuzz_journal ] && echo 8192 || echo 512)" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz/$target-" "$corpus" >"$build/fuzz/$target.log" 2>&1 || rc=$?
    tail -n 6 "$build/fuzz/$target.log"
    rm -rf "$corpus"
    if [ "$rc" -ne 0 ]; then
        echo "fuzzing $target found a fault (exit $rc); the input is under $build/fuzz/" >&2
        exit 1
    fi
done
