#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a Linux desktop
# expects of it; then builds the .deb, checks its dependencies and starts the
# program from the package's files.
set -euo pipefail

build=$(realpath "$1")
app_id=$2
source "$(dirname "$0")/../lib.sh"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/horote2 share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
            share/icons/hicolor/16x16/apps/$app_id.png share/icons/hicolor/32x32/apps/$app_id.png; do
    [[ -f $work/prefix/$file ]] || fail "$file not installed"
done
desktop-file-validate "$work/prefix/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null || fail "metainfo"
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
"$work/root/usr/bin/horote2" >/dev/null 2>&1 &
pid=$!
timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name 'ホロテ' >/dev/null || fail "packaged program showed no window"
kill "$pid"
echo "ok: package"
echo "2 passed, 0 failed"
