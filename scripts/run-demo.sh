#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and starts the demo station in a scratch copy of
# examples/station/, with the antenna interface box simulated on a pseudo-terminal at ./COM1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/install-deps.sh

mkdir -p out
cmake -S . -B out/release -G Ninja -DCMAKE_BUILD_TYPE=Release >out/release.configure.log 2>&1 ||
    { cat out/release.configure.log; exit 1; }
# Every program the README names.
cmake --build out/release -j "$(nproc)" \
    --target velorin-track velorin-boxsim velorin-ephem velorin-prefixes velorin-setup \
    velorin-bridge

# The example station's prefix database comes from the amateur radio country file of the
# hamradio-files package. The file carries its release as a pseudo call "=VERyyyymmdd";
# examples/station/dxccpref.version holds the release the database was written from. A newer
# release in the package writes the database again; a file without the stamp counts as newer
# when its modification time is. A country file the tool refuses leaves the old database in
# place (the tool writes a complete file beside it and renames it).
country_file=/usr/share/hamradio-files/cty.dat
database=examples/station/dxccpref.dbr
version_file=examples/station/dxccpref.version
if [ -r "$country_file" ]; then
    package_version="$(grep -o -m 1 '=VER[0-9]\{8\}' "$country_file" | cut -c5- || true)"
    database_version="$(cat "$version_file" 2>/dev/null || true)"
    [[ "$database_version" =~ ^[0-9]{8}$ ]] || database_version=0
    newer=no
    if [ -n "$package_version" ]; then
        if [ "$package_version" -gt "$database_version" ]; then
            newer=yes
        fi
    elif [ "$country_file" -nt "$database" ]; then
        newer=yes
    fi
    if [ "$newer" = yes ]; then
        echo "The country file ${package_version:-of the package} is newer: writing $database"
        if out/release/tools/prefixes/velorin-prefixes "$country_file" "$database" \
            >out/prefixes.log 2>&1; then
            tail -n 1 out/prefixes.log
            if [ -n "$package_version" ]; then
                echo "$package_version" >"$version_file"
            fi
        else
            cat out/prefixes.log
            echo "Keeping the database as it was."
        fi
    fi
fi

station="$(mktemp -d "${TMPDIR:-/tmp}/velorin-demo.XXXXXX")"
sim=""
# The simulator stops and the scratch directory goes when the script ends, however it ends.
cleanup() {
    if [ -n "$sim" ]; then
        kill "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    fi
    cd /
    rm -rf -- "$station"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
cp -r examples/station/. "$station/"
cd "$station"

# The demo station's rotator: BIN sensors over 360 degrees, no offset, 3 and 2 degrees/s.
"$root/out/release/tools/boxsim/velorin-boxsim" --link COM1 \
    --az-format BIN --az-range 360 --az-offset 0 --el-format BIN --el-range 360 --el-offset 0 \
    --az-speed 3 --el-speed 2 --az 150 --el 5 --log boxsim.log --state boxsim.state \
    >boxsim.out 2>&1 &
sim=$!
for _ in $(seq 50); do
    [ -e COM1 ] && break
    sleep 0.1
done

case "${TERM:-}" in
*256color* | *direct*) ;;
*) export TERM=xterm-256color ;;
esac
echo "Demo station in $station (removed when the demo ends)"
"$root/out/release/velorin-track"
