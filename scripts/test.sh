#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a release build with -Werror and a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole test suite in both, checks the
# layers (scripts/check-layers.py) and the formatting, and fuzzes each target for 10 seconds.
# Exits non-zero on any failure.
#
# The end-to-end cases mostly wait for the screen, the clock or the rotator: each build after
# the first compiles at the lowest priority while the tests of the one before run, so the tests
# get a processor whenever they want one and the builds take the rest. Each target is compiled
# as one unit (CMake's unity build): the headers are read once a target instead of once a file.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
# Ten cases a processor (at most 24): most of them wait; on two processors the release tests
# then use about a half of them.
test_jobs=$((jobs * 10 < 24 ? jobs * 10 : 24))
status=0

configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DWARNINGS_AS_ERRORS=ON -DCMAKE_UNITY_BUILD=ON \
        -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 "$@" >"$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log"; return 1; }
}

# A build at the lowest priority, its output in DIR.build.log; wait_build tells how it ended.
build_behind() {
    local dir=$1
    shift
    (configure "$dir" "$@" && nice -n 19 cmake --build "$dir" -j "$jobs") >"$dir.build.log" 2>&1 &
    build_pid=$!
}
wait_build() {
    local dir=$1 what=$2
    if wait "$build_pid"; then
        return 0
    fi
    echo "$what failed:"
    # Without ninja's progress lines: the failing commands and what the compiler said.
    grep -v '^\[[0-9]*/[0-9]*\] ' "$dir.build.log" | tail -n 200
    return 1
}

run_tests() {
    local dir=$1
    # A test without a time limit of its own is ended after ten minutes: a hang fails it.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$dir" --output-on-failure --timeout 600 -j "$test_jobs"
}

mkdir -p out
echo "== Release build (-Werror)"
release=0
{ configure out/release -DCMAKE_BUILD_TYPE=Release && cmake --build out/release -j "$jobs"; } ||
    { release=1; status=1; }

echo "== Debug build (ASan + UBSan), beside the release tests"
# A benchmark under the sanitizers would measure them: none is built there.
build_behind out/sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DVELORIN_BENCHMARKS=OFF
if [ $release -eq 0 ]; then
    echo "== Tests, release"
    run_tests out/release || status=1
fi
sanitize=0
wait_build out/sanitize "The Debug build" || { sanitize=1; status=1; }

fuzz_build=1
if command -v clang++ >/dev/null; then
    echo "== Fuzz targets' build (clang), beside the Debug tests"
    (nice -n 19 scripts/fuzz.sh 0) >out/fuzz.behind.log 2>&1 &
    fuzz_pid=$!
    fuzz_build=0
fi
if [ $sanitize -eq 0 ]; then
    echo "== Tests, Debug with sanitizers"
    run_tests out/sanitize || status=1
fi

echo "== Layers"
python3 scripts/check-layers.py || status=1
python3 scripts/check_layers_test.py -q || status=1

echo "== Conventions"
python3 scripts/check-conventions.py || status=1
python3 scripts/check_conventions_test.py -q || status=1

echo "== Licence lines"
python3 scripts/licence-lines.py || status=1

echo "== Formatting"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ ${#sources[@]} -gt 0 ]; then
    clang-format --dry-run -Werror "${sources[@]}" || status=1
fi

if [ $fuzz_build -eq 0 ]; then
    echo "== Fuzzing, 10 seconds a target"
    if wait "$fuzz_pid"; then
        scripts/fuzz.sh 10 || status=1
    else
        echo "The fuzz targets' build failed:"
        cat out/fuzz.behind.log
        status=1
    fi
fi

if [ $status -eq 0 ]; then
    echo "All builds and tests passed."
else
    echo "FAILED"
fi
exit $status
