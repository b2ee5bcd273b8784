#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Smoke test of the terminal backend: runs the demo in a detached tmux at 80x25, opens the
# File menu, checks the screen, quits through the confirmation box and checks that the demo
# ended normally and gave the terminal back (canonical mode and echo on again).
#   finalcut_smoke_test.sh path/to/finalcut_demo
set -u
demo=$1
# Each start has a tmux server of its own: a new session on a server whose last session was
# just killed races the server's exit ("server exited unexpectedly").
runs=0
sock=velorin-smoke-$$-$runs
out=$(mktemp -d)
tm() { tmux -L "$sock" "$@"; }
# kill-server leaves the socket behind.
end_server() {
    tm kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
}
cleanup() { end_server; rm -rf "$out"; }
trap cleanup EXIT
fail() { echo "FAIL: $1"; echo "--- screen"; tm capture-pane -p -t smoke 2>/dev/null; exit 1; }

# Waits up to 15 s for a text on the screen.
expect_screen() {
    for _ in $(seq 150); do
        tm capture-pane -p -t smoke 2>/dev/null | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "\"$1\" not on the screen"
}

start() {
    rm -f "$out/rc" "$out/stty" "$out/err"
    end_server
    runs=$((runs + 1))
    sock=velorin-smoke-$$-$runs
    tm new-session -d -x 80 -y 25 -s smoke \
        "TERM=tmux-256color '$demo' 2>'$out/err'; echo \$? >'$out/rc'; stty -a >'$out/stty'; sleep 30" \
        || fail "tmux did not start"
    expect_screen "Setup Filename"
}

# Waits for the demo's end and checks that the terminal was given back.
expect_end() {
    for _ in $(seq 150); do
        [ -s "$out/stty" ] && break
        sleep 0.1
    done
    [ -s "$out/rc" ] || fail "the demo did not end"
    [ "$(cat "$out/rc")" = 0 ] || fail "the demo ended with $(cat "$out/rc"): $(cat "$out/err")"
    grep -q -- "-icanon" "$out/stty" && fail "terminal left in raw mode"
    grep -qw -- "echo" "$out/stty" || fail "echo not restored"
}

start
expect_screen "Velorin - Tracking"

tm send-keys -t smoke M-f
expect_screen "Ctrl+N"
expect_screen "Quit"
expect_screen "menu opened"
tm send-keys -t smoke Escape
sleep 0.6
tm send-keys -t smoke M-s
expect_screen "2 Périod"
expect_screen "Meta+M"
tm send-keys -t smoke Escape
sleep 0.6

tm send-keys -t smoke C-q
expect_screen "Are you sure you wish to quit ?"
tm send-keys -t smoke Enter
expect_end

# SIGTERM while a drop-down is open: the terminate hook runs once, the terminal comes back.
start
tm send-keys -t smoke M-f
expect_screen "Ctrl+N"
shell=$(tm list-panes -t smoke -F '#{pane_pid}')
pid=$(pgrep -P "$shell" | head -1)
[ -n "$pid" ] || fail "no demo process"
kill -TERM "$pid"
expect_end
[ "$(grep -c terminating "$out/err")" = 1 ] || fail "terminate hook: $(cat "$out/err")"
echo "PASS: finalcut smoke test"
