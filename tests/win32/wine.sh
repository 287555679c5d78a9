# shellcheck shell=bash
# Wine for the tests that run horote2.exe; sourced after lib.sh. The tests
# share one prefix beside the executable, and take turns with it.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$(dirname "$(realpath "$exe")")/wineprefix}
# The Wine server keeps its socket in a folder of TMPDIR that outlives it:
# the test's own, removed with it.
export TMPDIR=$work
# A Wine server left by an earlier run keeps that run's X display: wait for it to end.
timeout 60 wineserver -w || fail "the Wine server of an earlier run does not end"
# One server for the whole test: one that ends a few seconds after its last
# program, as it does by default, can be ending (and removing its socket
# folder) just as the next copy starts.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1 || true

# Ends the Wine server and every Wine process of the prefix, and waits for
# them: none outlives the test, and the next test's server starts afresh.
end_wine() {
    wineserver -k 2>/dev/null || true
    timeout 60 wineserver -w || true
}
trap 'end_wine; kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

# Starts a copy with the screen at DPI dots per inch; sets pid and window.
start_copy() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine "$exe" >/dev/null 2>"$work/wine.err" &
    pid=$!
    window=$(wait_for_window "$pid" 60) || {
        local state="still running"
        kill -0 "$pid" 2>/dev/null || { wait "$pid" && state="ended" || state="ended with status $?"; }
        fail "no window at $1 dpi in a minute; the program $state; Wine said: $(cat "$work/wine.err")"
    }
    # Keys reach Wine while the pointer is over one of its windows: over the
    # window's background.
    xdotool mousemove --window "$window" 20 530
}
