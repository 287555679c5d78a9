#!/usr/bin/env bash
# Runs horote2.exe under Wine on the current X display as a user does: the
# picture, the captions inside their labels and bold, the focus rectangles,
# the keys and the Tab order, a trough click, a thumb drag, focus after
# another window was active, after the window was deactivated and after it
# was minimised, a press let go while the window was minimised or ended by
# Escape, the mouse wheel, Alt+F4, the quit button by keyboard and by mouse,
# and the picture at 192 dpi; and checks that the executable imports only
# system DLLs.
set -euo pipefail

exe=$1
objdump=$2
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/wine.sh"

imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort)
for dll in $imports; do
    case $dll in
    kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll) ;;
    *) fail "imports $dll" ;;
    esac
done
ok "imports only system DLLs ($(echo $imports))"

# Pixel positions at 96 dpi: the green trough left of its thumb, the thumbs of
# the red and the blue slider at 255, the window's background, the quit button.
green_trough=(270 91) red_thumb=(197 91) blue_thumb=(290 495) background=(20 530) quit=(440 396)
click() { xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) click 1; }

# Presses KEY and waits for the picture with the channel values RED GREEN BLUE.
key_shows() {
    xdotool key "$1"
    wait_until "$1 should show $2 $3 $4" shown "$window" picture_is "$2" "$3" "$4"
}

# Focus rectangles, at 96 dpi. Whether the eight pixels rightwards of x, y
# hold a dark one: a dotted line over a light face.
dotted_at() {
    [[ $(convert "$work/shot.png" -crop "8x1+$1+$2" -format '%[fx:minima.intensity < 0.5]' info:) == 1 ]]
}
# A point of each slider's trough two rows below its top edge, where its
# focus rectangle runs, clear of the thumb near full value; and one on the
# quit button's, four pixels inside its face.
declare -A focus_line=([red]="100 85" [green]="290 85" [blue]="200 489" [quit]="420 380")
# The named control (or none) shows a focus rectangle, and no other does.
focus_on() {
    local control
    for control in red green blue quit; do
        if [[ $control == "$1" ]]; then
            dotted_at ${focus_line[$control]} || { mismatch="no focus rectangle on $control"; return 1; }
        else
            ! dotted_at ${focus_line[$control]} || { mismatch="a focus rectangle on $control"; return 1; }
        fi
    done
}

start_copy 96
wait_until "the picture after start-up" shown "$window" picture_is FF FF FF
pixel_is 55 72 FFFFC0 || fail "channel label: $mismatch"
pixel_is 140 37 C0FFC0 || fail "title label: $mismatch"
pixel_is 400 382 FF8080 || fail "quit button: $mismatch"
ok "the picture after start-up"

# Bold captions as bold as on the other platforms: in the red label and on
# the quit button, hardly a stroke of the text is one pixel wide (in regular
# text, or in the bold Wine makes up for a face without one, many are).
thin_strokes() { # left top right bottom, text colour as R,G,B: the share of one-pixel runs of ink
    /usr/bin/python3 - "$work/shot.png" "$@" <<'END'
import sys
from PIL import Image
left, top, right, bottom = map(int, sys.argv[2:6])
ink = tuple(map(int, sys.argv[6].split(",")))
area = Image.open(sys.argv[1]).convert("RGB").crop((left, top, right, bottom))
back = area.getpixel((0, 0))
# A pixel is ink where it is at least 40 % of the way from the background to the text colour.
full = sum(abs(i - b) for i, b in zip(ink, back))
inked = [[sum(abs(c - b) for c, b in zip(area.getpixel((x, y)), back)) >= 0.4 * full for x in range(area.width)]
         for y in range(area.height)]
runs = [len(run) for row in inked for run in "".join(".#"[on] for on in row).split(".") if run]
print(round(100 * sum(length == 1 for length in runs) / len(runs)))
END
}
for caption in "red label:54 53 226 72:255,0,0" "quit button:396 380 486 414:0,0,0"; do
    IFS=: read -r name box colour <<<"$caption"
    thin=$(thin_strokes $box "$colour")
    ((thin < 15)) || fail "the $name's caption is not bold: $thin % of its strokes are one pixel wide"
done
ok "bold captions"

# Label boxes as left, right, top, bottom (exclusive): no text in the first
# or last column, whatever face stands in for the designed one.
for box in "134 391 8 41" "53 227 53 73" "240 413 53 73" "147 320 457 477"; do
    read -r left right top bottom <<<"$box"
    for column in $left $((right - 1)); do
        colours=$(convert "$work/shot.png" -crop "1x$((bottom - top))+$column+$top" -format %k info:)
        [[ $colours == 1 ]] || fail "the caption of the label at $box reaches its column $column"
    done
done
ok "every caption lies inside its label"

wait_until "the focus rectangle of the first slider" shown "$window" focus_on red
ok "the focused slider shows a focus rectangle, no other control does"

# The red slider has the focus at start; Tab goes on to blue, green, the quit
# button and back to red.
key_shows Left FE FF FF
key_shows Right FF FF FF
xdotool key Tab
for step in "Home 00" "Right 01" "Down 02" "Left 01" "Up 00" "Next 0A" "Next 14" "Prior 0A" "End FF"; do
    read -r key blue <<<"$step"
    key_shows "$key" FF FF "$blue"
done
xdotool key Tab
key_shows Home FF 00 FF
key_shows End FF FF FF
xdotool key Tab Tab
key_shows Left FE FF FF
key_shows Right FF FF FF
ok "arrows, Page Up/Down, Home and End step the focused slider; Tab goes red, blue, green, quit, red"

click "${green_trough[@]}"
wait_until "a trough click" shown "$window" picture_is FF F5 FF
ok "a trough click darkens the green disc and its overlaps"

# The thumb follows the held button (its face is plain white where the trough
# is stippled); the disc changes only when the button is let go.
thumb_face_at() { pixel_is "$1" 495 FFFFFF && pixel_is $(($1 + 1)) 495 FFFFFF; }
xdotool mousemove --window "$window" "${blue_thumb[@]}" mousedown 1
for x in 280 260 240 220; do xdotool mousemove --window "$window" "$x" 495; done
wait_until "the thumb follows the mouse" shown "$window" thumb_face_at 219
picture_is FF F5 FF || fail "the picture changed during the drag: $mismatch"
xdotool mouseup 1
blue_let_go() { [[ $(pixel 233 426) =~ ^0000([0-9A-E][0-9A-F]|F[0-9A-E])$ ]]; }
wait_until "letting go of the thumb changes nothing" shown "$window" blue_let_go
blue=$(pixel 233 426)
picture_is FF F5 "${blue:4}" || fail "the picture after the drag: $mismatch"
ok "a thumb drag changes the picture once, when the button is let go"

# Another copy takes the activation; Alt+F4 closes it and gives the activation
# back to the first copy, whose red slider must have the focus again.
first_pid=$pid first_window=$window
click "${red_thumb[@]}"
key_shows Left FE F5 "${blue:4}"
start_copy 96
other_pid=$pid
wait_until "the other copy's picture" shown "$window" picture_is FF FF FF
xdotool key alt+F4
wait_for_exit "$other_pid"
ok "Alt+F4 ends the program"

# Right, Tab and Home for the red and the blue slider; then a trough click,
# which always acts, to know the keys have been handled.
pid=$first_pid window=$first_window
xdotool mousemove --window "$window" "${background[@]}" key Right Tab Home
click "${green_trough[@]}"
wait_until "a trough click after the other copy closed" shown "$window" pixel_is 386 200 00EB00
picture_is FF EB 00 || fail "the focus after another window was active: $mismatch"
ok "the focus is where it was after another window was active"

click "${red_thumb[@]}"
xdotool key Tab Tab Tab space
wait_for_exit "$pid"
ok "Space on the focused quit button ends the program"

start_copy 96
wait_until "the picture after start-up" shown "$window" picture_is FF FF FF
xdotool key Tab Tab Tab Left Up Right Down Return
wait_for_exit "$pid"
ok "arrows leave the focus on the quit button, and Enter on it ends the program"

# A copy whose window has the X input focus, as a window manager gives it,
# so that another window can take it.
start_copy 96
xdotool windowfocus "$window"
wait_until "the focus rectangle of the first slider" shown "$window" focus_on red

# The wheel steps the slider under the pointer a line per notch, down for a
# turn away from the user; over anything else it does nothing, though the red
# slider has the focus.
xdotool mousemove --window "$window" "${background[@]}" click --repeat 2 4
xdotool mousemove --window "$window" 290 91 click 4
wait_until "a notch away over the green slider" shown "$window" picture_is FF FE FF
xdotool click 5
wait_until "a notch back over the green slider" shown "$window" picture_is FF FF FF
focus_on red || fail "the wheel moved the focus: $mismatch"
ok "the wheel steps the slider under the pointer and nothing else"

# The root window takes the input focus; a click on the background, with the
# input focus given back, activates the window again.
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '')"
wait_until "the inactive window shows no focus" shown "$window" focus_on none
xdotool windowfocus "$window" mousemove --window "$window" "${background[@]}" click 1
wait_until "the focus back after activation" shown "$window" focus_on red
key_shows Left FE FF FF
ok "activating the window again gives the focus back to its slider"

# Minimised and restored through the window menu (Alt+Space).
iconic() { xprop -id "$window" WM_HINTS | grep -q 'Iconic State'; }
restored() { ! iconic; }
xdotool key alt+space n
wait_until "the window menu minimises the window" iconic
xdotool key alt+space r
wait_until "the window menu restores the window" restored
wait_until "the focus back after restoring" shown "$window" focus_on red
key_shows Left FD FF FF
ok "restoring the window gives the focus back to its slider"

# Shift+Tab from the first control goes round to the last.
xdotool key shift+Tab
wait_until "Shift+Tab from the first slider" shown "$window" focus_on quit
pixel_is 400 382 FF8080 || fail "the focused quit button's face: $mismatch"
ok "Shift+Tab goes round to the quit button, whose face keeps its colour with the focus"

# A press let go while the window is minimised ends there: restored, a held
# arrow no longer steps nor shows pressed, and a dragged thumb is back at the
# value with the picture unchanged.
arrow=(60 91)
xdotool key Tab
wait_until "Tab from the quit button" shown "$window" focus_on red
convert "$work/shot.png" -crop "16x16+$((arrow[0] - 8))+$((arrow[1] - 8))" "$work/arrow.png"
arrow_as_before() {
    [[ $(convert "$work/shot.png" -crop "16x16+$((arrow[0] - 8))+$((arrow[1] - 8))" +repage png:- |
        compare -metric AE - "$work/arrow.png" null: 2>&1) == 0 ]] || { mismatch="the arrow looks pressed"; return 1; }
}
red_below() { [[ $(pixel 80 200) < $1 ]]; }
xdotool mousemove --window "$window" "${arrow[@]}" mousedown 1
wait_until "the held arrow steps" shown "$window" red_below FA0000
xdotool key alt+space n
wait_until "the window menu minimises the window with the arrow held" iconic
xdotool mouseup 1 key alt+space r
wait_until "the window menu restores the window" restored
wait_until "the arrow let go while minimised" shown "$window" arrow_as_before
red=$(pixel 80 200)
shown "$window" pixel_is 80 200 "$red" || fail "the arrow let go while minimised goes on stepping: $mismatch"
ok "an arrow let go while the window was minimised stops and shows released"

xdotool mousemove --window "$window" "${arrow[@]}" mousedown 1
wait_until "the held arrow steps again" shown "$window" red_below "$red"
xdotool key Escape
wait_until "the arrow after Escape" shown "$window" arrow_as_before
red=$(pixel 80 200)
shown "$window" pixel_is 80 200 "$red" || fail "the arrow goes on stepping after Escape: $mismatch"
xdotool mouseup 1
ok "Escape ends a held arrow"

xdotool mousemove --window "$window" "${blue_thumb[@]}" mousedown 1
for x in 280 260 240 220; do xdotool mousemove --window "$window" "$x" 495; done
wait_until "the thumb follows the mouse" shown "$window" thumb_face_at 219
xdotool key alt+space n
wait_until "the window menu minimises the window during a drag" iconic
xdotool mouseup 1 key alt+space r
wait_until "the window menu restores the window" restored
thumb_back() { ! thumb_face_at 219 && thumb_face_at "${blue_thumb[0]}"; }
wait_until "the thumb let go while minimised goes back to the value" shown "$window" thumb_back
picture_is "${red:0:2}" FF FF || fail "the picture after a drag let go while minimised: $mismatch"
ok "a thumb let go while the window was minimised goes back, with no change"

click "${quit[@]}"
wait_for_exit "$pid"

# At 192 dpi everything is twice the size.
scale=2
start_copy 192
wait_until "the picture at 192 dpi" shown "$window" picture_is FF FF FF
pixel_is 55 72 FFFFC0 || fail "channel label at 192 dpi: $mismatch"
pixel_is 400 382 FF8080 || fail "quit button at 192 dpi: $mismatch"
click "${green_trough[@]}"
wait_until "a trough click at 192 dpi" shown "$window" picture_is FF F5 FF
click "${quit[@]}"
wait_for_exit "$pid"
ok "the picture, a trough click and the quit button at 192 dpi"

echo "$passed passed, 0 failed"
