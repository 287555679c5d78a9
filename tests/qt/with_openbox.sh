#!/usr/bin/env bash
# Runs a command under the openbox window manager on the current display.
set -euo pipefail
log=$(mktemp)
openbox --sm-disable >"$log" 2>&1 &
wm=$!
# Ended and waited for: one still ending when this script has ended would
# outlive the test.
trap 'kill $wm 2>/dev/null || true; wait $wm 2>/dev/null || true; rm -f "$log"' EXIT
# The window manager is up once it names its check window on the root. The
# command never runs without it: on a loaded machine openbox took longer than
# the ten seconds once waited here, and the test then ran unmanaged. A minute
# is time only a hang takes.
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 600); do
    managed || ! kill -0 $wm 2>/dev/null && break
    sleep 0.1
done
if ! managed; then
    # What openbox said, and whether the display still answers, say why.
    xdpyinfo >/dev/null 2>&1 && display="answers" || display="does not answer"
    echo "FAIL: openbox did not start ($(kill -0 $wm 2>/dev/null && echo "still running" || echo "it ended"); the display $display): $(cat "$log")" >&2
    exit 1
fi
"$@"
