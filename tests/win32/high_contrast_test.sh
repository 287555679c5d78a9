#!/usr/bin/env bash
# Runs horote2.exe under Wine with a high-contrast scheme, white text on
# black: the title and the quit button write in the scheme's colours on the
# scheme's back, while the picture and the channel labels keep their own.
set -euo pipefail

exe=$1
source "$(dirname "$0")/../lib.sh"
source "$(dirname "$0")/wine.sh"

# The prefix is shared: its colours go back as they were, before lib.sh's
# clean-up.
colours='HKCU\Control Panel\Colors'
wine reg export "$colours" "$work/colours.reg" /y >/dev/null 2>&1 || fail "the scheme's colours cannot be saved"
trap 'wine reg import "$work/colours.reg" >/dev/null 2>&1; end_wine; kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT
for colour in "Window 0 0 0" "WindowText 255 255 255" "ButtonFace 0 0 0" "ButtonText 255 255 255"; do
    read -r name rgb <<<"$colour"
    wine reg add "$colours" /v "$name" /t REG_SZ /d "$rgb" /f >/dev/null 2>&1
done

start_copy 96
wait_until "the picture keeps its colours" shown "$window" picture_is FF FF FF
pixel_is 55 72 FFFFC0 || fail "channel label: $mismatch"
ok "the picture and the channel labels keep their colours"

# Whether the area WIDTHxHEIGHT+X+Y of the last screenshot holds white.
white_in() { [[ $(convert "$work/shot.png" -crop "$1" -format '%[fx:maxima.intensity == 1]' info:) == 1 ]]; }
pixel_is 140 37 000000 || fail "title label: $mismatch"
white_in 257x33+134+8 || fail "the title's text is not in the scheme's white"
pixel_is 400 382 000000 || fail "quit button: $mismatch"
white_in 70x20+405+386 || fail "the quit button's caption is not in the scheme's white"
ok "the title and the quit button read in the scheme's colours"

xdotool mousemove --window "$window" 440 396 click 1
wait_for_exit "$pid"
echo "$passed passed, 0 failed"
