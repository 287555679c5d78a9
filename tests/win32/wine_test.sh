#!/usr/bin/env bash
# Runs horote2.exe under Wine on the current X display as a user does: the
# picture after start-up, a click in the green slider's trough, the quit
# button; and checks that the executable imports only system DLLs.
set -euo pipefail

exe=$1
objdump=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort)
for dll in $imports; do
    case $dll in
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll) ;;
    *) fail "imports $dll" ;;
    esac
done
echo "ok: imports only system DLLs ($(echo $imports))"

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$(dirname "$(realpath "$exe")")/wineprefix}
wineboot -i >/dev/null 2>&1 || true

wine "$exe" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ホロテ２（加色混合）') || fail "no window"
window=${window%%$'\n'*}
sleep 1

shoot() { import -window "$window" "$work/shot.png"; }
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info:; }
# Sample points of the seven regions, in pixels at 96 dpi (twips / 15).
expect_mix() {
    local green=$1
    declare -A expected=(
        ["80 200"]=FF0000 ["386 200"]=00${green}00 ["233 426"]=0000FF ["233 133"]=FF${green}00
        ["313 313"]=00${green}FF ["153 313"]=FF00FF ["233 260"]=FF${green}FF ["20 530"]=000000)
    for point in "${!expected[@]}"; do
        [[ $(pixel $point) == "${expected[$point]}" ]] || fail "pixel $point is $(pixel $point), not ${expected[$point]}"
    done
}

shoot
expect_mix FF
[[ $(pixel 55 72) == FFFFC0 ]] || fail "channel label is $(pixel 55 72)"
[[ $(pixel 140 37) == C0FFC0 ]] || fail "title label is $(pixel 140 37)"
[[ $(pixel 400 382) == FF8080 ]] || fail "quit button is $(pixel 400 382)"
echo "ok: the picture after start-up"

xdotool mousemove --window "$window" 270 91 click 1
sleep 1
shoot
expect_mix F5
echo "ok: a trough click darkens the green disc and its overlaps"

xdotool mousemove --window "$window" 440 396 click 1
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the quit button"
wait "$pid" || fail "ended with status $?"
echo "ok: the quit button ends the program"
echo "4 passed, 0 failed"
