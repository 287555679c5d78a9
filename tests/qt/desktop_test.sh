#!/usr/bin/env bash
# Drives the real program from outside on the current X display, as a user
# does: two copies side by side, a click in one of them, its quit button, and
# the window system's close request for the other.
set -euo pipefail

program=$1
close_window=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a copy; sets pid and window.
start_copy() {
    "$program" >"$work/out.$1" 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name 'ホロテ') || fail "copy $1 showed no window"
    window=${window%%$'\n'*}
}

# Hex RGB of a window's pixel at x, y (logical pixels).
pixel_of() {
    import -window "$1" "$work/shot.png"
    convert "$work/shot.png" -format "%[hex:p{$2,$3}]" info:
}

wait_for_exit() {
    local pid=$1 status
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "process $pid still runs"
    wait "$pid" && status=0 || status=$?
    [[ $status == 0 ]] || fail "process $pid ended with status $status"
}

start_copy first
first_pid=$pid first_window=$window
start_copy second
second_pid=$pid second_window=$window
xdotool windowmove "$second_window" 600 0
sleep 0.5

# Green alone lies at (5800, 3000) twips; the green slider's trough left of the
# thumb at about (270, 91) pixels.
[[ $(pixel_of "$first_window" 386 200) == 00FF00 ]] || fail "green disc not full green at start"
xdotool mousemove --window "$first_window" 270 91 click 1
sleep 0.5
[[ $(pixel_of "$first_window" 386 200) == 00F500 ]] || fail "trough click did not darken the green disc"
[[ $(pixel_of "$second_window" 386 200) == 00FF00 ]] || fail "the second copy changed with the first"
echo "ok: two copies run independently"

# The quit button's centre: (5880 + 1455 / 2, 5640 + 615 / 2) twips.
xdotool mousemove --window "$first_window" 440 396 click 1
wait_for_exit "$first_pid"
echo "ok: quit button ends the program"

"$close_window" "$second_window"
wait_for_exit "$second_pid"
echo "ok: the window system's close request ends the program"

grep -v XDG_RUNTIME_DIR "$work"/out.* && fail "unexpected output" || true
echo "3 passed, 0 failed"
