#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a Linux desktop
# expects of it; then builds the .deb, checks its dependencies (and, for a
# Release build, lintian and the binary's hardening) and starts the program
# from the package's files on an X server of its own; last, install-deps.sh
# against stand-in package tools.
set -euo pipefail

build=$(realpath "$1")
app_id=$2
source "$(dirname "$0")/../lib.sh"
entry_key() { sed -n "s/^$1=//p" "$work/prefix/share/applications/$app_id.desktop"; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/horote2 share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml; do
    [[ -f $work/prefix/$file ]] || fail "$file not installed"
done
desktop-file-validate "$work/prefix/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$work/prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null || fail "metainfo"
[[ $(entry_key StartupNotify) == true ]] || fail "the desktop entry does not ask for startup notification"
grep -q 'release version="1.00"' "$work/prefix/share/metainfo/$app_id.metainfo.xml" || fail "release 1.00"
grep -q '<project_license>MIT</project_license>' "$work/prefix/share/metainfo/$app_id.metainfo.xml" || fail "licence"

# Each theme icon is the 16 or the 32 px art repeated whole pixels (centred
# when the size is no multiple), and compressed: under a quarter of its raw RGBA size.
icon() { echo "$work/prefix/share/icons/hicolor/$1x$1/apps/$app_id.png"; }
for size_art_scale in 16:16:1 24:16:1 32:32:1 48:16:3 64:32:2 128:32:4 256:32:8; do
    IFS=: read -r size art scale <<<"$size_art_scale"
    [[ -f $(icon "$size") ]] || fail "no $size px icon"
    [[ $(identify -format '%wx%h' "$(icon "$size")") == "${size}x$size" ]] || fail "$size px icon has the wrong size"
    (($(stat -c %s "$(icon "$size")") < size * size)) || fail "$size px icon is not compressed"
    convert "$(icon "$art")" -filter point -resize "$((scale * 100))%" -background none -gravity center \
        -extent "${size}x$size" "$work/expected.png"
    [[ $(compare -metric AE "$(icon "$size")" "$work/expected.png" null: 2>&1) == 0 ]] || fail "$size px icon is not the art scaled $scale times"
done
appstreamcli compose --no-net --prefix=/ --origin=horote2 --result-root="$work/catalog" "$work/prefix" >"$work/compose.log" ||
    { cat "$work/compose.log" >&2; fail "appstreamcli compose"; }
zgrep -q "<id>$app_id</id>" "$work"/catalog/share/swcatalog/xml/horote2.xml.gz || fail "the catalog lacks $app_id"
echo "ok: install tree"

# As the README runs it, from another folder: the package lands in the build folder.
rm -f "$build"/*.deb
(cd "$work" && cpack --config "$build/CPackConfig.cmake" >/dev/null)
[[ -z $(find "$work" -maxdepth 1 \( -name '*.deb' -o -name _CPack_Packages \)) ]] || fail "cpack wrote into the folder it ran in"
deb=$(ls "$build"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
# Each a dependency of its own, the faces one choice among the three the program looks for.
for needed in libqt6gui6 'fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic' qt6-qpa-plugins; do
    [[ ", $depends, " == *", $needed"[,\ ]* ]] || fail "the package does not depend on $needed: $depends"
done
# The program is on Qt's GUI layer alone.
[[ $depends != *libqt6widgets6* ]] || fail "the package depends on Qt Widgets: $depends"
[[ $(dpkg-deb -f "$deb" Version) == 1.00 ]] || fail "package version"
dpkg-deb -x "$deb" "$work/root"
if grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    # Its temporary files go into the test's folder, which is removed.
    # Every tag fails it, down to the informational ones.
    TMPDIR=$work lintian --fail-on error,warning,info "$deb" 2>/dev/null || fail "lintian"
    binary=$work/root/usr/bin/horote2
    [[ $(readelf -lW "$binary") == *GNU_RELRO* ]] || fail "relocations are not read-only"
    [[ $(readelf -dW "$binary") =~ FLAGS[^$'\n']*BIND_NOW ]] || fail "symbols are not bound at start"
    [[ $(readelf --dyn-syms -W "$binary") == *__stack_chk_fail* ]] || fail "no stack protector"
    # The program calls no libc function that fortification would check, so
    # only its compile commands can show it, where the generator lists them.
    if [[ -f $build/compile_commands.json ]]; then
        python3 -c 'import json, sys; commands = json.load(open(sys.argv[1]))
sys.exit(not commands or any("-D_FORTIFY_SOURCE=2" not in c["command"] for c in commands))' \
            "$build/compile_commands.json" || fail "not compiled with _FORTIFY_SOURCE=2"
    else
        echo "not checked: _FORTIFY_SOURCE=2 (the build's generator lists no compile commands)"
    fi
fi
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(<"$work/display")
"$work/root/usr/bin/horote2" >/dev/null 2>&1 &
pid=$!
window=$(wait_for_window "$pid") || fail "packaged program showed no window"
# WM_CLASS(STRING) = "instance", "class": a dock matches the class to the entry.
window_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[[ $window_class == "$(entry_key StartupWMClass)" ]] || fail "window class '$window_class' is not the entry's StartupWMClass"
kill "$pid"
wait "$pid" || true
echo "ok: package"

# install-deps.sh against stand-ins that report nothing installed and an apt-get
# whose first call finds the lists locked by another package manager.
fake=$work/fake
mkdir "$fake"
printf '#!/bin/sh\nexit 1\n' >"$fake/dpkg-query"
printf '#!/bin/sh\n' >"$fake/sleep"
printf '#!/bin/sh\nexec "$@"\n' >"$fake/sudo"
cat >"$fake/apt-get" <<'END'
#!/bin/bash
echo "$*" >>"${0%/*}/calls"
[[ -e ${0%/*}/calls_before ]] && exit 0
touch "${0%/*}/calls_before"
echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)"
exit 100
END
chmod +x "$fake"/*
for set_needed_unneeded in "run:qt6-base-dev xvfb:wine valgrind lintian" "web:emscripten xdg-utils:qt6-base-dev wine" \
    "test:wine valgrind lintian emscripten:"; do
    IFS=: read -r set needed unneeded <<<"$set_needed_unneeded"
    rm -f "$fake/calls" "$fake/calls_before"
    PATH=$fake:$PATH bash "$(dirname "$0")/../../scripts/install-deps.sh" "$set" >/dev/null || fail "install-deps.sh $set"
    [[ $(grep -c ' update$' "$fake/calls") == 2 ]] || fail "install-deps.sh $set did not wait for the lists' lock"
    install=" $(grep ' install ' "$fake/calls") "
    for package in $needed; do [[ $install == *" $package "* ]] || fail "install-deps.sh $set skips $package"; done
    for package in $unneeded; do [[ $install != *" $package "* ]] || fail "install-deps.sh $set installs $package"; done
done
echo "ok: install-deps.sh"
echo "3 passed, 0 failed"
