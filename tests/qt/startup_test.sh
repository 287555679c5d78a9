#!/usr/bin/env bash
# A hostile start: no display, a dead display, an unusable platform plugin, a
# closed standard error, no session bus. The program says in one line what is
# missing and ends with status 1, or runs on; it never aborts and never starts
# another program.
set -euo pipefail

program=$1
close_window=$2
source "$(dirname "$0")/../lib.sh"

# Failed starts: one line on standard error, status 1.
check_failed_start() { # name, expected text, environment...
    local name=$1 expected=$2 status=0
    shift 2
    env "$@" "$program" >"$work/out" 2>"$work/err" || status=$?
    [[ $status == 1 ]] || fail "$name: status $status"
    [[ $(wc -l <"$work/err") == 1 ]] || fail "$name: $(cat "$work/err")"
    grep -qF "$expected" "$work/err" || fail "$name: $(cat "$work/err")"
    echo "ok: $name"
}
check_failed_start "no display" "DISPLAY is not set" -u DISPLAY
check_failed_start "a dead display" 'DISPLAY=":249"' DISPLAY=:249
check_failed_start "an unusable platform plugin" '"bogus"' QT_QPA_PLATFORM=bogus

wait_for_window() { timeout 20 xdotool search --sync --onlyvisible --pid "$1" --name 'ホロテ' | head -1; }

# Standard error closed at once, and Qt warning on it (no XDG_RUNTIME_DIR);
# a recording dbus-launch first on PATH, and no session bus.
mkdir "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/launched"\nexit 1\n' "$work" >"$work/bin/dbus-launch"
chmod +x "$work/bin/dbus-launch"
{
    (
        env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS PATH="$work/bin:$PATH" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
            "$program" 2>&1 &
        echo $! >"$work/pid"
        wait $! && echo 0 >"$work/status" || echo $? >"$work/status"
    ) | true
} &
wait_until "the program did not start" test -s "$work/pid"
pid=$(cat "$work/pid")
window=$(wait_for_window "$pid") || fail "no window with standard error closed (status $(cat "$work/status" 2>/dev/null))"
"$close_window" "$window"
wait_until "the program does not end" test -s "$work/status"
[[ $(cat "$work/status") == 0 ]] || fail "ended with status $(cat "$work/status")"
echo "ok: a closed standard error does not end it"
[[ ! -e $work/launched ]] || fail "started dbus-launch $(cat "$work/launched")"
echo "ok: no other program started"
echo "5 passed, 0 failed"
