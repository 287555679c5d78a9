#!/usr/bin/env bash
# The bold the Windows executable makes up for a face without one, beside
# Qt's, which FreeType makes up: the ink of each channel label's caption
# under Wine within 15 % of the Qt program's, at 96, 120, 144 and 192 dpi
# (Qt at the same scale), where a stroke overstruck too little or too much
# would show as a washed-out or a smudged caption.
set -euo pipefail

exe=$1
qt_program=$2
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/wine.sh"

# The ink of the captions in a screenshot at a scale: each pixel's distance
# from the label's back colour, summed, for the red, green and blue labels.
ink() {
    /usr/bin/python3 - "$1" "$2" <<'END'
import sys
from PIL import Image
picture, scale = Image.open(sys.argv[1]).convert("RGB"), float(sys.argv[2])
for box in ((54, 53, 226, 72), (241, 53, 412, 72), (148, 457, 319, 476)):
    area = picture.crop(tuple(round(edge * scale) for edge in box))
    back = area.getpixel((1, 1))
    print(sum(abs(a - b) for pixel in area.getdata() for a, b in zip(pixel, back)))
END
}

# Once painted: the centre of the three discs, at (233, 260) at 96 dpi, white.
painted() {
    [[ $(convert "$work/shot.png" -format "%[hex:p{$((233 * $1 / 96)),$((260 * $1 / 96))}]" info:) == FFFFFF* ]]
}

for dpi in 96 120 144 192; do
    scale=$(python3 -c "print($dpi / 96)")
    start_copy "$dpi"
    wait_until "the Windows picture at $dpi dpi" shown "$window" painted "$dpi"
    windows_ink=($(ink "$work/shot.png" "$scale"))
    kill "$pid"
    wait "$pid" || true
    QT_SCALE_FACTOR=$scale "$qt_program" >/dev/null 2>&1 &
    pid=$!
    window=$(wait_for_window "$pid") || fail "no Qt window"
    wait_until "the Qt picture at $dpi dpi" shown "$window" painted "$dpi"
    qt_ink=($(ink "$work/shot.png" "$scale"))
    kill "$pid"
    wait "$pid" || true
    for channel in 0 1 2; do
        percent=$((100 * windows_ink[channel] / qt_ink[channel]))
        ((percent >= 85 && percent <= 115)) ||
            fail "at $dpi dpi the caption of label $((channel + 1)) has $percent % of Qt's ink"
    done
    ok "bold captions at $dpi dpi as heavy as Qt's"
done
echo "$passed passed, 0 failed"
