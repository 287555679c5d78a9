#!/usr/bin/env bash
# The program as a native Wayland client of weston, once on its headless
# backend and once on its X11 backend inside the current X display, which
# gives it a keyboard and a mouse. Each time: the caption and the app id it
# gives the compositor, and a client area of the designed size showing the
# picture the program shows on X11, pixel for pixel; on the X11 backend also
# a trough click and keys. Each weston has a runtime folder and a socket of its
# own.
set -euo pipefail

program=$1
app_id=$2
source "$(dirname "$0")/../lib.sh"

caption='ホロテ２（加色混合）'
# The desktop's colour, which the window does not use; and the window's.
desktop=405060 form_background=000000

# The picture on X11 to compare with, in the designed size there.
"$program" >/dev/null 2>&1 &
pid=$!
window=$(wait_for_window "$pid") || fail "no window on X11"
wait_until "the picture on X11" shown "$window" picture_is FF FF FF
cp "$work/shot.png" "$work/x11.png"
kill "$pid"
wait "$pid" || true

# Finds the picture of $work/x11.png in the screenshot SHOT: prints its
# offset, the number of pixels that differ there (outside the rectangle
# IGNORED, "x y w h", if given), and whether the window's background goes on
# beyond any of its edges.
find_picture() {
    /usr/bin/python3 - "$1" "$work/x11.png" "${2:-0 0 0 0}" "$form_background" <<'END'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
picture = Image.open(sys.argv[2]).convert("RGB")
ix, iy, iw, ih = map(int, sys.argv[3].split())
background = bytes.fromhex(sys.argv[4])
width, height = picture.size
# A row through the three discs, which only the picture itself holds.
row = picture.crop((0, height // 2, width, height // 2 + 1)).tobytes()
for y in range(shot.height - height + 1):
    line = shot.crop((0, y + height // 2, shot.width, y + height // 2 + 1)).tobytes()
    x = line.find(row)
    if x >= 0 and x % 3 == 0:
        x //= 3
        break
else:
    print("nowhere")
    sys.exit()
seen = shot.load()
expected = picture.load()
differing = sum(seen[x + i, y + j] != expected[i, j] for i in range(width) for j in range(height)
                if not (ix <= i < ix + iw and iy <= j < iy + ih))
edges = [(x - 1, y + height // 2), (x + width, y + height // 2), (x + width // 2, y - 1), (x + width // 2, y + height)]
beyond = sum(0 <= ex < shot.width and 0 <= ey < shot.height and bytes(seen[ex, ey]) == background for ex, ey in edges)
print(x, y, differing, beyond)
END
}

socket=horote2-test-$$
# Starts weston with BACKEND in a runtime folder of its own and the program in
# it; sets runtime and pid.
start_on_weston() {
    runtime=$work/$1
    mkdir -m 700 "$runtime" "$runtime/shots"
    printf '[shell]\nbackground-color=0xff%s\npanel-position=none\n' "$desktop" >"$runtime/weston.ini"
    # The debug extension lets weston-screenshooter in; the protocol log shows what the client asked for.
    XDG_RUNTIME_DIR=$runtime weston --config="$runtime/weston.ini" --backend="$1-backend.so" --use-pixman \
        --width=1280 --height=1024 --socket="$socket" --debug --logger-scopes=log,proto --log="$runtime/weston.log" \
        >/dev/null 2>&1 &
    wait_until "weston's $1 backend takes clients" test -S "$runtime/$socket"
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$program" \
        >"$runtime/out" 2>&1 &
    pid=$!
}
asked() { grep -qF "$1" "$runtime/weston.log"; }

# Takes weston's screenshot; sets shot.
wayland_shot() {
    rm -f "$runtime"/shots/*
    (cd "$runtime/shots" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket weston-screenshooter) || return 1
    shot=$(ls "$runtime"/shots/*.png)
}

# The window's picture shown at an offset, where its client area is exactly
# the designed size, with no pixel differing but in the rectangle IGNORED.
picture_found() {
    wayland_shot || return 1
    read -r x y differing beyond <<<"$(find_picture "$shot" "${1:-}")"
    [[ $x != nowhere ]] || { mismatch="nowhere on the screen"; return 1; }
    [[ $differing == 0 ]] || { mismatch="$differing pixels differ"; return 1; }
    [[ $beyond == 0 ]] || { mismatch="the client area is larger than the picture"; return 1; }
}

# On the headless backend nothing has the keyboard, so the focused red slider
# shows no focus rectangle.
start_on_weston headless
wait_until "the window's app id on Wayland" asked "set_app_id(\"$app_id\")"
asked "set_title(\"$caption\")" || fail "the Wayland window's caption is not $caption"
wait_until "the picture on the headless backend" picture_found "180 82 32 20"
echo "ok: headless: caption, app id, size and picture"
kill "$pid"
wait "$pid" || true

start_on_weston x11
wait_until "the window's app id on Wayland" asked "set_app_id(\"$app_id\")"
asked "set_title(\"$caption\")" || fail "the Wayland window's caption is not $caption"
wait_until "the picture on the X11 backend" picture_found
echo "ok: x11: caption, app id, size and picture"

# Clicks and keys reach weston through its X window, at the picture's offset.
output=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$runtime/weston.log")
[[ -n $output ]] || fail "weston named no X window"
shown_on_wayland() { wayland_shot && convert "$shot" -crop "518x545+$x+$y" +repage "$work/shot.png" && "$@"; }
# The red trough left of its thumb; then Tab to the blue slider and back, with
# the pointer (which weston draws) over the window but clear of the picture's samples.
xdotool mousemove --window "$output" $((x + 100)) $((y + 91)) click 1
wait_until "a trough click on Wayland" shown_on_wayland picture_is F5 FF FF
xdotool mousemove --window "$output" $((x + 500)) $((y + 20)) key --delay 100 Tab Home shift+Tab End
wait_until "keys on Wayland" shown_on_wayland picture_is FF FF 00
echo "ok: x11: a trough click and keys"
kill "$pid"
wait "$pid" || true
echo "3 passed, 0 failed"
