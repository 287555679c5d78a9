#!/usr/bin/env bash
# scripts/release.sh  builds the files a school hands out, each in a release
#                     build of its own made afresh, into dist/:
#   horote2.html               the page: opens in any browser, offline
#   horote2.exe                the Windows program: runs as it is, nothing to install
#   horote2_VERSION_amd64.deb  the package for Debian and Ubuntu
#   SHA256SUMS                 their SHA-256 sums, for sha256sum -c SHA256SUMS
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh release
builds=build/release
rm -rf "$builds" dist
mkdir dist

# The Windows build runs its icon maker under Wine, in a prefix of its own:
# its server is ended afterwards, and the folder of its socket, which would
# outlive it in the temporary folder, removed.
export WINEPREFIX=$PWD/$builds/wineprefix WINEDEBUG=-all
end_wine() {
    [[ -d $WINEPREFIX ]] || return 0
    wineserver -k 2>/dev/null || true
    wineserver -w || true
    local socket_folder
    socket_folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 0
    [[ $socket_folder != wine-* ]] || rm -rf "${TMPDIR:-/tmp}/$socket_folder"
}
trap end_wine EXIT

# Quiet unless it fails: then what the step said, and its status.
step() {
    local log status
    log=$("$@" 2>&1) || { status=$?; printf '%s\n' "$log" >&2; exit "$status"; }
}
# The presets' builds without their tests, each in a folder of its own.
for preset in web windows default; do
    echo "building: $preset"
    step cmake --preset "$preset" -B "$builds/$preset" -DHOROTE2_TESTS=OFF
    step cmake --build "$builds/$preset"
done
step cpack --config "$builds/default/CPackConfig.cmake"

cp "$builds/web/horote2.html" "$builds/windows/horote2.exe" "$builds"/default/horote2_*_amd64.deb dist/
(cd dist && sha256sum horote2.html horote2.exe horote2_*_amd64.deb >SHA256SUMS)
ls -l dist
