#!/usr/bin/env bash
# Installs what is missing, builds the program and starts the demo station in a scratch copy of
# examples/station/, with the antenna interface box simulated on a pseudo-terminal at ./COM1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh

mkdir -p out
cmake -S . -B out/release -G Ninja -DCMAKE_BUILD_TYPE=Release >out/release.configure.log 2>&1 ||
    { cat out/release.configure.log; exit 1; }
cmake --build out/release -j "$(nproc)" --target velorin-track velorin-boxsim velorin-ephem

station="$(mktemp -d "${TMPDIR:-/tmp}/velorin-demo.XXXXXX")"
cp -r examples/station/. "$station/"
cd "$station"

# The demo station's rotator: BIN sensors over 360 degrees, no offset, 3 and 2 degrees/s.
"$root/out/release/tools/boxsim/velorin-boxsim" --link COM1 \
    --az-format BIN --az-range 360 --az-offset 0 --el-format BIN --el-range 360 --el-offset 0 \
    --az-speed 3 --el-speed 2 --az 150 --el 5 --log boxsim.log --state boxsim.state \
    >boxsim.out 2>&1 &
sim=$!
cleanup() {
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
    [ -e COM1 ] && break
    sleep 0.1
done

case "${TERM:-}" in
*256color* | *direct*) ;;
*) export TERM=xterm-256color ;;
esac
echo "Demo station in $station"
"$root/out/release/velorin-track"
