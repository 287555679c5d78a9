#!/usr/bin/env bash
# The window resized to 32767 x 32767 pixels under a 3 GB memory limit: the
# program's memory does not grow with the window, so it runs on, and once
# the window is back to a usable size it shows its picture again.
set -euo pipefail

program=$1
source "$(dirname "$0")/../lib.sh"

(
    ulimit -v 3000000
    exec "$program" >"$work/out" 2>&1
) &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name 'ホロテ' | head -1) || fail "no window"
xdotool windowsize "$window" 32767 32767
sleep 2
ended "$pid" && fail "ended at 32767 x 32767: $(tail -3 "$work/out")"
xdotool windowsize "$window" 600 600
white_centre() { shoot "$window" && pixel_is 233 260 FFFFFF; }
wait_until "the picture did not come back" white_centre
ended "$pid" && fail "ended after the resize"
echo "ok: a huge window under a memory limit"
echo "1 passed, 0 failed"
