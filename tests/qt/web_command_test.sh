#!/usr/bin/env bash
# The teacher's command, scripts/run.sh web, as the README gives it: without a
# display it builds the page and prints where it is; the page, copied to
# another folder as to a USB stick, opens from there in a browser and shows
# the picture; with a display the command also hands the page to the default
# browser, here a stand-in that a desktop's own settings name.
set -euo pipefail

source_dir=$(realpath "$1")
source "$(dirname "$0")/../lib.sh"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications"

command=$(grep -o -m1 'scripts/run.sh web' "$source_dir/README.md") || fail "the README gives no scripts/run.sh web"
page=$(cd "$source_dir" && env -u DISPLAY -u WAYLAND_DISPLAY bash -c "$command" | tail -1)
[[ $page == /* && -f $page ]] || fail "'$command' printed '$page', not the path of the page"
echo "ok: $command prints where the page is"

mkdir "$work/stick"
cp "$page" "$work/stick/"
# Chromium starts as root only without its sandbox.
sandbox=()
[[ $(id -u) != 0 ]] || sandbox=(--no-sandbox)
# At the window's own size the page fits it to the viewport at scale 1, so the
# samples stand where the window's own pixels are.
chromium --headless "${sandbox[@]}" --disable-gpu --user-data-dir="$work/profile" --window-size=518,545 \
    --virtual-time-budget=5000 --screenshot="$work/shot.png" "file://$work/stick/${page##*/}" >/dev/null 2>&1 ||
    fail "chromium could not open the copied page"
picture_is FF FF FF || fail "the copied page: $mismatch"
echo "ok: the page opens alone from a copy"

# The default browser as a desktop names it: a desktop entry for text/html.
printf '#!/bin/sh\necho "$1" >"%s/opened"\n' "$work" >"$work/browser"
chmod +x "$work/browser"
printf '[Desktop Entry]\nType=Application\nName=Recording browser\nExec=%s %%f\nMimeType=text/html;\n' \
    "$work/browser" >"$XDG_DATA_HOME/applications/recording-browser.desktop"
printf '[Default Applications]\ntext/html=recording-browser.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
opened_page() { [[ -s $work/opened && $(<"$work/opened") == "$page" ]]; }
[[ $(cd "$source_dir" && bash -c "$command" | tail -1) == "$page" ]] || fail "with a display, the path is not printed"
wait_until "with a display, the page should open in the default browser" opened_page
echo "ok: with a display it opens the page in the default browser"
echo "3 passed, 0 failed"
