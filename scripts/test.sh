#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a release build with -Werror and a Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the whole test suite in both, checks the
# layers (scripts/check-layers.py) and the formatting. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
# The end-to-end cases spend most of their time waiting for the screen or the rotator: six of
# them a processor (at most 16) keep the processors busy without crowding them (on two
# processors the release tests use a third of them).
test_jobs=$((jobs * 6 < 16 ? jobs * 6 : 16))
status=0

run_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DWARNINGS_AS_ERRORS=ON "$@" >"$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j "$jobs"
}

mkdir -p out
echo "== Release build (-Werror)"
run_build out/release -DCMAKE_BUILD_TYPE=Release || status=1
echo "== Debug build (ASan + UBSan)"
run_build out/sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON || status=1

if [ $status -eq 0 ]; then
    echo "== Tests, release"
    # A test without a time limit of its own is ended after ten minutes: a hang fails it.
    ctest --test-dir out/release --output-on-failure --timeout 600 -j "$test_jobs" || status=1
    echo "== Tests, Debug with sanitizers"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir out/sanitize --output-on-failure --timeout 600 -j "$test_jobs" || status=1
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

if command -v clang++ >/dev/null; then
    echo "== Fuzzing, 10 seconds a target"
    scripts/fuzz.sh 10 || status=1
fi

if [ $status -eq 0 ]; then
    echo "All builds and tests passed."
else
    echo "FAILED"
fi
exit $status
