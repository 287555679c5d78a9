#!/usr/bin/env bash
# Drives the real program from outside on the current X display, as a user
# does: two copies side by side, a click in one of them, its quit button, and
# the window system's close request for the other.
set -euo pipefail

program=$1
close_window=$2
source "$(dirname "$0")/../lib.sh"

# Starts a copy; sets pid and window.
start_copy() {
    "$program" >"$work/out.$1" 2>&1 &
    pid=$!
    window=$(wait_for_window "$pid") || fail "copy $1 showed no window"
}

start_copy first
first_pid=$pid first_window=$window
start_copy second
second_pid=$pid second_window=$window
xdotool windowmove "$second_window" 600 0
wait_until "the first copy's picture at start" shown "$first_window" picture_is FF FF FF
wait_until "the second copy's picture at start" shown "$second_window" picture_is FF FF FF

# The green slider's trough left of the thumb.
xdotool mousemove --window "$first_window" 270 91 click 1
wait_until "a trough click in the first copy" shown "$first_window" picture_is FF F5 FF
shoot "$second_window"
picture_is FF FF FF || fail "the second copy changed with the first: $mismatch"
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
