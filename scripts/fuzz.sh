#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in out/fuzz and runs each over its seed corpus
# (fuzz/corpus/<target>/, copied so that the tree is never written).
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]    default: 600 seconds each, every target
#   scripts/fuzz.sh 0                         builds them only
#
# The targets run side by side. A crash, a leak, a timeout (10 s for one input) or memory past
# 2 GB is a finding: the input is kept under out/fuzz/findings/<target>/ and the script exits 1.
# Replay one with: out/fuzz/fuzz/<target> out/fuzz/findings/<target>/<file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true

if ! command -v clang++ >/dev/null; then
    echo "clang++ is not installed: no fuzzing" >&2
    exit 1
fi

mkdir -p out
# Optimised, with the assertions kept and line tables for the findings' stack traces.
cmake -S . -B out/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -D_GLIBCXX_ASSERTIONS" \
    -DVELORIN_FUZZ=ON -DVELORIN_TERMINAL=OFF -DVELORIN_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON \
    -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 >out/fuzz.configure.log 2>&1 ||
    { cat out/fuzz.configure.log; exit 1; }
cmake --build out/fuzz --target fuzzers -j "$(nproc)" >out/fuzz.build.log 2>&1 ||
    { tail -n 40 out/fuzz.build.log; exit 1; }
if [ "$seconds" = 0 ]; then
    exit 0
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

run_one() {
    local target=$1
    # Absolute paths: a target may change its working directory.
    local corpus=$PWD/out/fuzz/corpus/$target findings=$PWD/out/fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        out/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
        >out/fuzz/"$target".log 2>&1
}

status=0
pids=()
for target in "${targets[@]}"; do
    run_one "$target" &
    pids+=($!)
done
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' out/fuzz/"$target".log |
            grep -o '[0-9]*$' || echo "?")
        echo "fuzz $target: $runs executions, nothing found"
    else
        echo "fuzz $target: FINDING (see out/fuzz/$target.log and out/fuzz/findings/$target/)"
        grep -E 'ERROR|SUMMARY|Test unit written' out/fuzz/"$target".log | head -n 5
        status=1
    fi
done
exit $status
