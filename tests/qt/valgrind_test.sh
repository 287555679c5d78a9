#!/usr/bin/env bash
# The program under valgrind's memcheck on the current X display, changed
# once and quit through its button: no errors, nothing definitely lost.
set -euo pipefail

program=$1
suppressions=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work"/memcheck.* >&2 || true; exit 1; }

valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=99 \
    --suppressions="$suppressions" --log-file="$work/memcheck.%p" "$program" >/dev/null 2>&1 &
pid=$!
window=$(timeout 120 xdotool search --sync --all --onlyvisible --pid "$pid" --name 'ホロテ') || fail "no window"
window=${window%%$'\n'*}
sleep 2
xdotool mousemove --window "$window" 270 91 click 1   # green trough
sleep 2
xdotool mousemove --window "$window" 440 396 click 1  # quit
status=0
wait "$pid" || status=$?
[[ $status == 0 ]] || fail "memcheck ended with status $status"
grep -h "ERROR SUMMARY" "$work"/memcheck.* | grep -qv " 0 errors" && fail "memcheck reported errors"
grep -h "definitely lost:" "$work"/memcheck.* | grep -qv " 0 bytes" && fail "memory definitely lost"
echo "1 passed, 0 failed"
