#!/usr/bin/env bash
# The teachers' commands for a projector, run as written on a screen of its
# size under a window manager: the README's factor for the screen shows the
# whole window, frame and all, on the screen and larger than designed, and
# the next larger factor would not fit; on 1280 x 720 the desktop entry's
# projector action does the same.
#   projector_test.sh WIDTHxHEIGHT README DESKTOP_ENTRY PROGRAM_FOLDER
set -euo pipefail
screen=$1
readme=$2
entry=$3
export PATH=$4:$PATH
source "$(dirname "$0")/../lib.sh"
width=${screen%x*}
height=${screen#*x}
# The window as designed, in pixels at a scale of 1.
designed_width=518
designed_height=545

extents() { [[ $(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]]; }
# Starts COMMAND, checks that it shows the picture as designed at its scale
# and larger than designed, and says whether its window lies on the screen
# with its frame; the frame's bounds are in $frame.
fits() {
    local pid left right top bottom X Y WIDTH HEIGHT SCREEN WINDOW
    # As a shell or the desktop runs it, the program in the process started.
    env $1 >/dev/null 2>&1 &
    pid=$!
    window=$(wait_for_window "$pid") || fail "no window from '$1'"
    wait_until "the window manager framed the window of '$1'" extents
    scale=$(grep -o 'QT_SCALE_FACTOR=[0-9.]*' <<<"$1") || fail "'$1' sets no scale"
    scale=${scale#*=}
    wait_until "the picture of '$1'" shown "$window" picture_is FF FF FF
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    eval "$(xdotool getwindowgeometry --shell "$window")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    [[ $WIDTH -gt $designed_width && $HEIGHT -gt $designed_height ]] ||
        fail "'$1' shows the window ${WIDTH}x$HEIGHT, not larger than designed"
    frame="$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))"
    ((X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= width && Y + HEIGHT + bottom <= height))
}

row=$(grep -F "| ${width} × ${height} |" "$readme") || fail "the README has no projector row for $width × $height"
command=$(grep -o 'QT_SCALE_FACTOR=[0-9.]* horote2' <<<"$row") || fail "the README's row has no command: $row"
fits "$command" || fail "'$command' puts the window's frame at $frame, off the $screen screen"
ok "'$command' shows the whole window larger on $screen, its frame at $frame"
larger="QT_SCALE_FACTOR=$(awk "BEGIN { print $scale + 0.05 }") horote2"
! fits "$larger" || fail "'$larger' fits the $screen screen as well, with its frame at $frame"
ok "'$larger' would not fit: its frame at $frame"

if [[ $screen == 1280x720 ]]; then
    action=$(sed -n '/^\[Desktop Action projector\]/,/^\[/s/^Exec=//p' "$entry")
    [[ -n $action ]] || fail "the desktop entry has no projector action"
    fits "$action" || fail "the projector action '$action' puts the window's frame at $frame, off the screen"
    ok "the desktop entry's projector action '$action' shows the whole window larger, its frame at $frame"
fi
echo "$passed passed, 0 failed"
