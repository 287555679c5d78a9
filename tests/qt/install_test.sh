#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a Linux desktop
# expects of it; then builds the .deb, checks its dependencies and starts the
# program from the package's files on an X server of its own.
set -euo pipefail

build=$(realpath "$1")
app_id=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
entry_key() { sed -n "s/^$1=//p" "$work/prefix/share/applications/$app_id.desktop"; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/horote2 share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
            share/icons/hicolor/16x16/apps/$app_id.png share/icons/hicolor/32x32/apps/$app_id.png; do
    [[ -f $work/prefix/$file ]] || fail "$file not installed"
done
desktop-file-validate "$work/prefix/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null || fail "metainfo"
[[ $(entry_key StartupNotify) == true ]] || fail "the desktop entry does not ask for startup notification"
grep -q 'release version="1.00"' "$work/prefix/share/metainfo/$app_id.metainfo.xml" || fail "release 1.00"
[[ $(identify -format '%wx%h' "$work/prefix/share/icons/hicolor/16x16/apps/$app_id.png") == 16x16 ]] || fail "16 px icon"
echo "ok: install tree"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 fonts-ipafont-gothic; do
    [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
[[ $(dpkg-deb -f "$deb" Version) == 1.00 ]] || fail "package version"
dpkg-deb -x "$deb" "$work/root"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(<"$work/display")
"$work/root/usr/bin/horote2" >/dev/null 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name 'ホロテ') || fail "packaged program showed no window"
# WM_CLASS(STRING) = "instance", "class": a dock matches the class to the entry.
window_class=$(xprop -id "${window%%$'\n'*}" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[[ $window_class == "$(entry_key StartupWMClass)" ]] || fail "window class '$window_class' is not the entry's StartupWMClass"
kill "$pid"
echo "ok: package"
echo "2 passed, 0 failed"
