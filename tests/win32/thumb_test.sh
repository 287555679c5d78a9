#!/usr/bin/env bash
# Takes the red slider's thumb of horote2.exe under Wine with the pointer, as
# a user does, at 96 dpi. Let go where it was taken, the thumb changes
# nothing: the value, the disc, the label and the thumb's place stay as they
# were, at values whose place stands for them only roughly or is shared with
# a neighbour's. Dragged and let go, it commits the value its place stands
# for, exactly, and stays there; back where it was taken (dragged back, too
# far from the bar, or after Escape), nothing.
set -euo pipefail

exe=$1
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/wine.sh"

# The red slider: its middle row, where its trough begins and the thumb's
# travel in it (169 x 17, arrows and thumb 17 wide).
middle=91 trough=70 travel=118
# The thumb's place for a value, the nearest.
place_of() { echo $((($1 * travel * 2 + 255) / 510)); }
hex() { printf %02X "$1"; }

# The thumb's place in the last screenshot: across the middle the trough is
# stippled in white and near white, and the thumb's left edge, pressed or
# not, is neither (its face may be either, flashing while it has the focus).
thumb_place() {
    /usr/bin/python3 - "$work/shot.png" "$middle" "$trough" "$travel" <<'END'
import sys
from PIL import Image
middle, trough, travel = map(int, sys.argv[2:5])
shot = Image.open(sys.argv[1]).convert("RGB")
stipple = ((255, 255, 255), (245, 245, 245))
print(next(x for x in range(trough, trough + travel + 1) if shot.getpixel((x, middle)) not in stipple) - trough)
END
}
thumb_at() { [[ $(thumb_place) == "$1" ]] || { mismatch="the thumb at $(thumb_place), not $1"; return 1; }; }
# The red slider and the picture show VALUE, the others full.
red_shows() { picture_is "$(hex "$1")" FF FF && thumb_at "$(place_of "$1")"; }
label() { convert "$work/shot.png" -crop 174x20+53+53 +repage "$1"; }
label_as_before() {
    label "$work/label_now.png"
    [[ $(compare -metric AE "$work/label_now.png" "$work/label.png" null: 2>&1) == 0 ]] ||
        { mismatch="the label differs"; return 1; }
}

# Keys the focused red slider to VALUE, from the minimum by pages and lines.
key_red_to() {
    xdotool key Home $(for _ in $(seq $(($1 / 10))); do echo Next; done) \
        $(for _ in $(seq $(($1 % 10))); do echo Right; done)
    wait_until "the red slider keyed to $1" shown "$window" red_shows "$1"
}
# Whether the red slider was at VALUE when it took the key: a step either way
# that it must show, and back.
still_at() {
    local there=Right back=Left
    (($1 < 255)) || { there=Left back=Right; }
    xdotool key "$there"
    wait_until "a key after letting go, from $1" shown "$window" red_shows $(($1 + ($1 < 255 ? 1 : -1)))
    xdotool key "$back"
    wait_until "the key back to $1" shown "$window" red_shows "$1"
}
# Presses on the red thumb at VALUE at its middle, makes each move given and
# lets go. A move is a number of pixels along the bar from where the thumb
# was taken, which it follows; "below", too far below the bar for it to
# follow; or "Escape". After either of these it is back where it was taken.
drag_red_from() {
    local value=$1 taken x y=$middle move place
    shift
    taken=$((trough + $(place_of "$value") + 8)) x=$taken
    xdotool mousemove --window "$window" "$x" "$y" mousedown 1
    for move in "$@"; do
        place=$(place_of "$value")
        case $move in
        Escape) xdotool key Escape ;;
        below) xdotool mousemove --window "$window" "$x" $((y = middle + 300)) ;;
        *)
            xdotool mousemove --window "$window" $((x = taken + move)) "$y"
            place=$((place + move < 0 ? 0 : place + move > travel ? travel : place + move))
            ;;
        esac
        wait_until "the thumb after the move $move" shown "$window" thumb_at "$place"
        picture_is "$(hex "$value")" FF FF || fail "the picture changed during the drag: $mismatch"
    done
    xdotool mouseup 1
}

start_copy 96
wait_until "the picture after start-up" shown "$window" picture_is FF FF FF

# The thumb at 113 is taken at the position 112; the places of 3 and 254
# are those of 2 and 255.
for value in 113 0 255 3 254; do
    key_red_to "$value"
    label "$work/label.png"
    drag_red_from "$value"
    still_at "$value"
    label_as_before || fail "a thumb at $value let go unmoved: $mismatch"
done
ok "a thumb let go where it was taken keeps the value, the disc, the label and its place"

# From 113, at 52: one pixel on is the place of 115, six that of 125; back
# where it was taken, of 113 again. From 255 past the left end: 0. Let go
# too far from the bar, where it is back where it was taken, or after Escape
# has ended the drag, it keeps the value.
for drag in "113 115 1" "113 125 3 6" "113 113 6 0" "255 0 -40 -119" "113 113 6 below" "113 113 6 Escape"; do
    read -r value expected moves <<<"$drag"
    key_red_to "$value"
    drag_red_from "$value" $moves
    wait_until "the thumb dragged from $value by $moves and let go" shown "$window" red_shows "$expected"
    still_at "$expected"
done
ok "a dragged thumb commits the value of the place it is let go at and stays there; one back where it was taken keeps the value"

xdotool mousemove --window "$window" 440 396 click 1 # the quit button
wait_for_exit "$pid"
echo "$passed passed, 0 failed"
