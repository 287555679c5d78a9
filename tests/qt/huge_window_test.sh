#!/usr/bin/env bash
# The window resized to 32767 x 32767 pixels, whose frame alone would be 4 GB:
# the program's memory does not grow with the window (it paints only what is
# on the screen), so it runs on, with a peak of well under 256 MB; what comes
# onto the screen as the window moves is painted then; and once the window is
# back to a usable size it shows its picture again. The address
# space is limited to 6 GB, so that a program that did paint all of it could
# not take the machine's memory.
set -euo pipefail

program=$1
source "$(dirname "$0")/../lib.sh"

(
    ulimit -v 6000000
    exec "$program" >"$work/out" 2>&1
) &
pid=$!
window=$(wait_for_window "$pid") || fail "no window"
# The white centre (233, 260) off the screen's right edge while the window grows.
xdotool windowmove "$window" 2400 0
xdotool windowsize "$window" 32767 32767
sleep 2
ended "$pid" && fail "ended at 32767 x 32767: $(tail -3 "$work/out")"
peak=$(awk '$1 == "VmHWM:" {print $2}' /proc/"$pid"/status)
[[ -n $peak ]] && ((peak < 256 * 1024)) || fail "a peak of ${peak:-?} kB at 32767 x 32767"
xdotool windowmove "$window" 0 0
white_centre_on_screen() { shoot root && pixel_is 233 260 FFFFFF; }
wait_until "what came onto the screen was not painted" white_centre_on_screen
xdotool windowsize "$window" 600 600
white_centre() { shoot "$window" && pixel_is 233 260 FFFFFF; }
wait_until "the picture did not come back" white_centre
ended "$pid" && fail "ended after the resize"
echo "ok: a huge window under a memory limit"
echo "1 passed, 0 failed"
