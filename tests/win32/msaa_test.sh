#!/usr/bin/env bash
# Reads horote2.exe under Wine through Microsoft Active Accessibility, as a
# screen reader does, with a small client (msaa_client.exe): the window and
# every control are named as a sighted student reads them, and a slider's
# name follows its label's caption as the slider changes. Where Wine's
# accessibility library does not implement a call, the test says so and
# checks what Windows would give no further.
set -euo pipefail

exe=$1
client=$2
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/wine.sh"

note() { echo "note: $*"; }

start_copy 96

# Reads the window; sets line to the one for KIND named NAME.
read_window() { wine "$client" 2>/dev/null | tr -d '\r' >"$work/read"; }
line=
named() {
    read_window
    line=$(awk -F '\t' -v kind="$1" -v name="$2" '$1 == kind && $3 == name' "$work/read")
    [[ -n $line ]] || { mismatch="read: $(tr '\t\n' ' ;' <"$work/read")"; return 1; }
}
field() { cut -f "$1" <<<"$line"; }

wait_until "the client area named by the window's caption" named client 'ホロテ２（加色混合）'
ok "the window's client area is named ホロテ２（加色混合）"
window_object=$(awk -F '\t' '$1 == "window"' "$work/read")
case $window_object in
*'ホロテ２（加色混合）'*) ok "the window is named ホロテ２（加色混合）" ;;
*0x80004001*) note "Wine's accessible object for a window (OBJID_WINDOW) implements no role, name or value (E_NOTIMPL)" ;;
*) fail "the window's object: $window_object" ;;
esac

# Each control as its label or its face reads; under Windows a scroll bar's
# role is 3 (scroll bar) and its value the position, the button's role 43.
for control in "赤(Red)= 255[FF] 3" "緑(Green)= 255[FF] 3" "青(Blue)= 255[FF] 3" "終 了 43"; do
    name=${control% *} role=${control##* }
    named control "$name" || fail "no control named $name: $mismatch"
    case $(field 2) in
    "$role") ;;
    10) note "Wine has no accessible object of its own for $name's window class: its role is the plain client area (10), not $role" ;;
    *) fail "$name has the role $(field 2), not $role" ;;
    esac
    if [[ $role == 3 ]]; then
        case $(field 4) in
        255) ;;
        '(none: 0x00000001)') note "Wine gives no value for $name (get_accValue answers S_FALSE)" ;;
        *) fail "$name has the value $(field 4)" ;;
        esac
    fi
done
ok "the sliders are named by their labels' captions and the quit button 終 了"

# The red slider has the focus: Left lowers it; a click in the green trough,
# left of its thumb, lowers that one by 10. (Windows announces the new name
# with EVENT_OBJECT_NAMECHANGE; Wine passes no window events to a hook in
# another process, so the names are read here, not heard.)
xdotool key Left
wait_until "the red slider named by its new caption" named control '赤(Red)= 254[FE]'
xdotool mousemove --window "$window" 270 91 click 1
wait_until "the green slider named by its new caption" named control '緑(Green)= 245[F5]'
named control '青(Blue)= 255[FF]' || fail "the blue slider's name changed: $mismatch"
ok "a slider's name follows its caption: a key and a trough click"

xdotool mousemove --window "$window" 440 396 click 1
wait_for_exit "$pid"
echo "$passed passed, 0 failed"
