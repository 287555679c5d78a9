#!/usr/bin/env bash
# The program under valgrind's memcheck on the current X display: changed
# once by a click and once by a key, right-clicked, quit through its button;
# no errors, nothing definitely lost.
set -euo pipefail

program=$1
suppressions=$2
source "$(dirname "$0")/../lib.sh"
memcheck_failed() {
    cat "$work"/memcheck.* >&2 || true
    fail "$@"
}

valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=99 \
    --suppressions="$suppressions" --log-file="$work/memcheck.%p" "$program" >/dev/null 2>&1 &
pid=$!
window=$(wait_for_window "$pid" 120) || memcheck_failed "no window"
wait_until "the picture at start" shown "$window" picture_is FF FF FF
xdotool mousemove --window "$window" 270 91 click 1 # green trough
wait_until "a trough click" shown "$window" picture_is FF F5 FF

# A right click on a slider and keys on it.
xdotool mousemove --window "$window" 150 91 click 3 # red slider
xdotool key --window "$window" shift+Tab Left # from the green slider to the blue one
wait_until "the picture after the keys" shown "$window" picture_is FF F5 FE

xdotool mousemove --window "$window" 440 396 click 1 # quit
status=0
wait "$pid" || status=$?
[[ $status == 0 ]] || memcheck_failed "memcheck ended with status $status"
grep -h "ERROR SUMMARY" "$work"/memcheck.* | grep -qv " 0 errors" && memcheck_failed "memcheck reported errors"
grep -h "definitely lost:" "$work"/memcheck.* | grep -qv " 0 bytes" && memcheck_failed "memory definitely lost"
echo "1 passed, 0 failed"
