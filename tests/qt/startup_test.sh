#!/usr/bin/env bash
# A hostile start: no display, a dead display, an unusable platform plugin,
# Wayland without a compositor, a platform without a screen or without a
# visible window, a scale factor of 0 or one that makes the window smaller
# than a pixel or larger than X11 allows, too little address space, few
# free file descriptors, no Japanese face, no UTF-8 locale, a session bus
# that never answers, no XDG_RUNTIME_DIR, a closed standard error, no
# session bus. The program says in one line what is missing and ends with
# status 1, or runs on; it never aborts and never starts another program.
set -euo pipefail

program=$1
close_window=$2
source "$(dirname "$0")/../lib.sh"

# Failed starts: one line on standard error, status 1.
check_failed_start() { # name, expected text, environment...
    local name=$1 expected=$2 status=0
    shift 2
    timeout 60 env "$@" "$program" >"$work/out" 2>"$work/err" || status=$? # a minute: only a hang takes it
    [[ $status == 1 ]] || fail "$name: status $status"
    [[ $(wc -l <"$work/err") == 1 ]] || fail "$name: $(cat "$work/err")"
    grep -qF "$expected" "$work/err" || fail "$name: $(cat "$work/err")"
    ok "$name"
}
check_failed_start "no display" "DISPLAY is not set" -u DISPLAY
# What a server that died leaves behind: its socket, with nobody listening.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/dead-display"
check_failed_start "a dead display" "DISPLAY=\"$work/dead-display\"" DISPLAY="$work/dead-display"
check_failed_start "an unusable platform plugin" '"bogus"' QT_QPA_PLATFORM=bogus
check_failed_start "a frame buffer that cannot be opened" '"linuxfb" has no screen' \
    QT_QPA_PLATFORM=linuxfb:fb=$work/no-frame-buffer
check_failed_start "a scale factor of 0" 'QT_SCALE_FACTOR="0"' QT_SCALE_FACTOR=0
check_failed_start "a window smaller than a pixel" 'QT_SCALE_FACTOR="0.0001" makes the window' QT_SCALE_FACTOR=0.0001
check_failed_start "a window larger than X11 allows" 'larger than the window system allows' QT_SCALE_FACTOR=100
check_failed_start "Wayland without a compositor" 'no Wayland compositor was found at WAYLAND_DISPLAY="horote2-none"' \
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=horote2-none
# Starts that may run or fail, but never end in a signal: a platform without
# a visible window, and few free file descriptors. A run is stopped after a
# while; a failure ends with one line of the program's and status 1 (Qt may
# have warned of what it went without before, and the program that it found
# no Japanese face where fontconfig could not read its fonts), or the
# loader's status 127 where too few descriptors are left to load the
# libraries at all.
check_runs_or_fails_plainly() { # name, command...
    local name=$1 status=0
    shift
    timeout 3 "$@" >"$work/out" 2>"$work/err" || status=$?
    case $status in
    124) ;;
    127) grep -q 'error while loading shared libraries' "$work/err" || fail "$name: $(cat "$work/err")" ;;
    1) [[ $(grep -v 'no Japanese gothic face' "$work/err" | grep -c '^horote2:') == 1 &&
        $(tail -1 "$work/err") == horote2:* ]] || fail "$name: $(cat "$work/err")" ;;
    *) fail "$name: status $status: $(cat "$work/err")" ;;
    esac
    ok "$name"
}
check_runs_or_fails_plainly "the offscreen platform" env QT_QPA_PLATFORM=offscreen "$program"
if [[ -z ${HOROTE2_SANITIZED:-} ]]; then
    for limit in 4 5 6 7 8 9 10 12; do
        check_runs_or_fails_plainly "at most $limit open files" bash -c 'ulimit -n "$1" && exec "$2"' - "$limit" "$program"
    done
    # Too few to load the platform's plugin, which Qt reports as not found.
    for platform in xcb minimal; do
        check_failed_start "at most 4 open files, $platform" \
            "could not be started: too few file descriptors are allowed (at most 4 open files, ulimit -n)" \
            QT_QPA_PLATFORM=$platform bash -c 'ulimit -n 4 && exec "$0"'
    done
fi

# The minimal platform lists no fonts at all, which says nothing of whether a
# Japanese face is installed: the program says nothing of it either.
status=0
timeout 5 env QT_QPA_PLATFORM=minimal "$program" >"$work/out" 2>"$work/err" || status=$?
[[ $status == 124 && ! -s $work/err ]] || fail "the minimal platform: status $status: $(cat "$work/err")"
ok "the minimal platform runs, and says nothing of fonts"

# Too little address space (the sanitizers need far more of their own).
# Memory runs out in Qt's static initialisation, in the loading of the
# platform plugin, in the connection to the X server (whose teardown would
# wait for ever), for the threads Qt starts, or in a library whose
# allocation was refused and which crashes on it (fontconfig at the first
# text). Which comes at which limit depends on the machine's libraries and
# cores (on the one these limits were chosen on, in that order, and the last
# three start or crash): at each, the program shows its window, or ends with
# status 1 and, last, one line of its own that names the limit, or the
# loader cannot map the libraries at all (status 127); a window closed ends
# the program.
check_shows_window_or_fails_plainly() { # address-space limit in kB
    local name="$1 kB of address space" status=0 pid window= deadline=$((SECONDS + 60))
    bash -c 'ulimit -v "$1" && exec "$2"' - "$1" "$program" >"$work/out" 2>"$work/err" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [[ -z $window ]]; do
        ((SECONDS < deadline)) || { kill -9 "$pid"; fail "$name: neither a window nor an end in a minute"; }
        sleep 0.2
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name 'ホロテ' 2>/dev/null | head -1) || true
    done
    # A window closed ends the program, at once or (its teardown out of
    # memory) with its line.
    [[ -z $window ]] || "$close_window" "$window"
    wait "$pid" || status=$?
    case $status in
    0) [[ -n $window ]] || fail "$name: status 0 without a window" ;;
    127) grep -q 'error while loading shared libraries' "$work/err" || fail "$name: $(cat "$work/err")" ;;
    # Status 1 with the program's line, or with the one line of a library
    # that ran out as it was loaded, before the program could start (the
    # hashing library's thread runtime, a few kB above the loader's own end).
    1) [[ $(grep -v 'no Japanese gothic face' "$work/err" | grep -c '^horote2:') == 1 &&
        $(tail -1 "$work/err") == horote2:* ]] &&
        grep -qF "(the address space is limited to $1 kB, ulimit -v)" "$work/err" ||
        [[ $(grep -c . "$work/err") == 1 && $(grep . "$work/err") == "libgomp: Out of memory allocating "* ]] ||
        fail "$name: $(cat "$work/err")" ;;
    *) fail "$name: status $status: $(cat "$work/err")" ;;
    esac
    ok "$name: ${window:+the window shows; }status $status $(tail -1 "$work/err")"
}
if [[ -z ${HOROTE2_SANITIZED:-} ]]; then
    for limit in 70000 74000 85000 90000 94000 96000 226000; do
        check_shows_window_or_fails_plainly "$limit"
    done
    # A large scale under a memory limit: the window's pixels cannot be had
    # (the shared memory is refused, then the image), and the window, never
    # painted, would stay.
    for scale_and_limit in "10 300000" "30 1000000"; do
        read -r scale limit <<<"$scale_and_limit"
        check_failed_start "a scale of $scale in $limit kB" \
            "horote2: the window's pixels could not be held in memory (the address space is limited to $limit kB, ulimit -v)" \
            QT_SCALE_FACTOR="$scale" bash -c "ulimit -v $limit"' && exec "$0"'
    done
fi

# A machine without a Japanese gothic face: one line names the packages that
# provide one, and the program runs.
FONTCONFIG_FILE=$(realpath "$(dirname "$0")")/fonts-without-japanese-gothic.conf "$program" 2>"$work/err" &
pid=$!
window=$(wait_for_window "$pid") || fail "no window without a Japanese face: $(cat "$work/err")"
"$close_window" "$window"
wait "$pid" || fail "without a Japanese face: status $?"
[[ $(wc -l <"$work/err") == 1 ]] && grep -q 'fonts-ipafont-gothic, fonts-noto-cjk and fonts-vlgothic' "$work/err" ||
    fail "without a Japanese face: $(cat "$work/err")"
ok "without a Japanese face, one line names the packages that provide one"

# Without a UTF-8 locale the window still carries its title as the name that
# tools find windows by (WM_NAME, which Xlib writes in the locale's
# character set), not only in _NET_WM_NAME: the window is found by it.
check_window_name() { # name, environment...
    local name=$1 pid window
    shift
    env "$@" "$program" 2>"$work/err" &
    pid=$!
    window=$(wait_for_window "$pid") || fail "$name: no window found by its name: $(cat "$work/err")"
    [[ $(LC_ALL=C.UTF-8 xprop -id "$window" -notype WM_NAME) == 'WM_NAME = "ホロテ２（加色混合）"' ]] ||
        fail "$name: $(xprop -id "$window" WM_NAME)"
    "$close_window" "$window"
    wait "$pid" || fail "$name: status $?"
    [[ ! -s $work/err ]] || fail "$name: $(cat "$work/err")"
    ok "$name: the window is found by its name"
}
check_window_name "no locale set" -u LC_ALL -u LC_CTYPE -u LANG
check_window_name "the POSIX locale" LC_ALL=POSIX

# A session bus that takes the connection and never answers (a frozen
# daemon): one line says so, and the window shows as at any start, not after
# the bus library's 25 seconds.
/usr/bin/python3 -c 'import socket, sys, time
bus = socket.socket(socket.AF_UNIX)
bus.bind(sys.argv[1])
bus.listen(8)
time.sleep(600)' "$work/silent-bus" &
silent_bus=$!
wait_until "the silent bus does not listen" test -S "$work/silent-bus"
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/silent-bus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>"$work/err" &
pid=$!
window=$(wait_for_window "$pid") || fail "no window with a silent session bus: $(cat "$work/err")"
"$close_window" "$window"
wait "$pid" || fail "with a silent session bus: status $?"
kill "$silent_bus"
wait "$silent_bus" || true
[[ $(cat "$work/err") == "horote2: the session bus at unix:path=$work/silent-bus did not answer within a second: the program runs without it" ]] ||
    fail "with a silent session bus: $(cat "$work/err")"
ok "a session bus that does not answer is told, and left out"

# No XDG_RUNTIME_DIR (ssh, cron): nothing is said of it, and nothing is left
# in the temporary folder (where Qt would make a runtime folder of its own).
mkdir "$work/tmp"
env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$program" 2>"$work/err" &
pid=$!
window=$(wait_for_window "$pid") || fail "no window without XDG_RUNTIME_DIR: $(cat "$work/err")"
"$close_window" "$window"
wait "$pid" || fail "without XDG_RUNTIME_DIR: status $?"
[[ ! -s $work/err ]] || fail "without XDG_RUNTIME_DIR: $(cat "$work/err")"
[[ -z $(ls -A "$work/tmp") ]] || fail "without XDG_RUNTIME_DIR, left behind: $(ls -A "$work/tmp")"
ok "without XDG_RUNTIME_DIR nothing is said and nothing left"

# Standard error closed at once; a recording dbus-launch first on PATH, and
# no session bus.
mkdir "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/launched"\nexit 1\n' "$work" >"$work/bin/dbus-launch"
chmod +x "$work/bin/dbus-launch"
{
    (
        env -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS TMPDIR="$work" PATH="$work/bin:$PATH" \
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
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
ok "a closed standard error does not end it"
[[ ! -e $work/launched ]] || fail "started dbus-launch $(cat "$work/launched")"
ok "no other program started"
echo "$passed passed, 0 failed"
