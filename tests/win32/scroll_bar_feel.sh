#!/usr/bin/env bash
# scroll_bar_feel.sh PROBE [ROUNDS [HEIGHT]]: measures how the native scroll bar of
# scroll_bar_probe.exe answers a real pointer under Wine, on a display of its
# own (run it through tests/with_display.sh): how long a held arrow and a held
# trough wait before their first repeat and between repeats, how far from the
# bar a dragged thumb still follows the pointer on each side (the edge of the
# area, in pixels beyond the bar's own edge), whether a corner of that area
# follows as well, whether the thumb follows again once the pointer comes
# back, and what a release away from the bar sends. A measurement, not a
# test: it prints the figures and fails only when the probe does not run.
#   tests/with_display.sh tests/win32/scroll_bar_feel.sh build/windows/tests/win32/scroll_bar_probe.exe
set -euo pipefail

exe=$1
rounds=${2:-3}
height=${3:-17}
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/wine.sh"

# The probe's bar, in its window's pixels: 169 x HEIGHT at (300, 300), 0 to
# 255, its arrows and thumb as wide as it is high.
left=300 top=300 width=169
right=$((left + width)) bottom=$((top + height)) middle=$((top + height / 2))
log=$work/probe.log

# Starts the probe anew, its bar at 128.
start_probe() {
    : >"$log"
    wine "$exe" "$(winepath -w "$log")" "$height" >/dev/null 2>&1 &
    probe=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'scroll bar probe' | head -1) ||
        fail "no probe window"
    sleep 1
}

last() { tail -1 "$log" | cut -d' ' -f2-3; }
# The x of the pointer that drags the thumb, taken at its middle, to a place.
grab=$((height / 2))
at_place() { echo $((left + height + $1 + grab)); }
# Moves the pointer and waits for the bar to have answered.
move() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.12
}

# Times of each step while PART (x) is held for a second and a half; the
# first delay and the intervals, in milliseconds.
hold() {
    : >"$log"
    xdotool mousemove --window "$window" "$1" "$middle" mousedown 1
    sleep 1.5
    xdotool mouseup 1
    sleep 0.3
    awk '$2 ~ /^(line|page)/ { t[n++] = $1 }
         END { if (n < 3) exit 1
               printf "first repeat after %.0f ms, then every", t[1] - t[0]
               for (i = 2; i < n; i++) printf " %.0f", t[i] - t[i - 1]; printf " ms\n" }' "$log"
}

# Whether the thumb, dragged first to place 20, follows to the point X Y.
follows_at() {
    move "$(at_place 20)" "$middle"
    move "$1" "$2"
    [[ $(last) != "thumbtrack $start" ]]
}
# The widest distance beyond the bar's edge on SIDE that the thumb still follows at.
reach() {
    local side=$1 low=0 high=400 d x y
    while ((high - low > 1)); do
        d=$(((low + high) / 2))
        case $side in
        below) x=$(($(at_place 40) + d % 5)) y=$((bottom - 1 + d)) ;;
        above) x=$(($(at_place 40) + d % 5)) y=$((top - d)) ;;
        left) x=$((left - d)) y=$middle ;;
        right) x=$((right - 1 + d)) y=$middle ;;
        esac
        if follows_at "$x" "$y"; then low=$d; else high=$d; fi
    done
    echo "$low"
}

for round in $(seq "$rounds"); do
    echo "round $round"
    start_probe
    # The drags first, from 128: the thumb's middle at the middle of its travel.
    : >"$log"
    xdotool mousemove --window "$window" "$(at_place $(((width - 3 * height) / 2)))" "$middle" mousedown 1
    sleep 0.2
    # Far below, where it snaps back: the track position it started at.
    move "$(at_place 20)" "$middle"
    move "$(at_place 20)" $((bottom + 400))
    start=$(last | cut -d' ' -f2)
    echo "  a thumb taken at 128 snaps back to the track position $start"
    declare -A edge
    for side in below above left right; do
        edge[$side]=$(reach "$side")
        echo "  follows up to ${edge[$side]} px $side the bar"
    done
    corner_x=$((right - 1 + edge[right])) corner_y=$((bottom - 1 + edge[below]))
    follows_at "$corner_x" "$corner_y" && corner=follows || corner="snaps back"
    echo "  at the corner of both reaches below right it $corner"
    move "$(at_place 20)" $((bottom + 400))
    move "$(at_place 70)" "$middle"
    [[ $(last) != "thumbtrack $start" ]] && again=yes || again=no
    echo "  follows again when the pointer comes back: $again"
    move "$(at_place 70)" $((bottom + 400))
    : >"$log"
    xdotool mouseup 1
    sleep 0.3
    echo "  a release while snapped back sends: $(cut -d' ' -f2-4 "$log" | paste -sd, -)"
    echo "  left arrow held: $(hold $((left + 8)))"
    echo "  trough left of the thumb held: $(hold $((left + height + 2)))"
    kill "$probe"
    wait "$probe" || true
done
