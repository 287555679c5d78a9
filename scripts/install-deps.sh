#!/usr/bin/env bash
# Installs the Debian packages horote2 needs, when missing.
#   install-deps.sh run    what building the program and opening it need
#   install-deps.sh web    what building the page for the browser and opening it need
#   install-deps.sh release  what building the files a school hands out needs:
#                          the program, its package, the page and the Windows program
#   install-deps.sh [test] that and what every test, the Windows build, the
#                          web page, the package checks and the benchmarks need
set -euo pipefail

# The default preset builds the tests as well, so building needs their
# libraries; Xvfb and the screenshot tools open the program without a display.
packages=(
    cmake ninja-build g++ qt6-base-dev fonts-ipafont-gothic libpng-dev
    googletest libgtest-dev libx11-dev libxcb1-dev libglib2.0-dev pkg-config
    xvfb xauth xdotool imagemagick
)
case ${1:-test} in
run) ;;
web) packages=(cmake ninja-build emscripten xdg-utils) ;;
release) packages+=(dpkg-dev file emscripten g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64) ;;
test)
    packages+=(
        x11-utils openbox valgrind dbus at-spi2-core python3-pyatspi orca
        libbenchmark-dev libxdamage-dev libxfixes-dev libxtst-dev
        desktop-file-utils appstream appstream-compose dpkg-dev file lintian man-db make
        g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64
        emscripten chromium chromium-driver python3-selenium python3-pil
        firefox-esr webkit2gtk-driver python3-websocket
        weston qt6-wayland xdg-utils xrestop devscripts
    )
    # npm, for axe-core below, unless a Node.js of another source brings it.
    command -v npm >/dev/null || packages+=(npm)
    ;;
*)
    echo "usage: $0 [run|web|release|test]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done

sudo_if_needed=()
[[ $(id -u) == 0 ]] || sudo_if_needed=(sudo)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# apt-get waiting up to 15 minutes for another package manager to finish: it
# waits for dpkg's lock itself, but gives up at once on the lock of the package
# lists, so that one is waited for here.
apt_get() {
    for _ in $(seq 90); do
        "${sudo_if_needed[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -q "$@" 2>&1 |
            tee "$log" && return 0
        grep -q '^E: Could not get lock' "$log" || return 1
        sleep 10
    done
    return 1
}

if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    apt_get update
    apt_get install -y "${missing[@]}"
fi

# axe-core, which the page's tests run in each engine, comes from npm only
# (Debian has no package of it): it goes into the build folder, where the
# tests look for it (tests/web/CMakeLists.txt), at the version they were
# written against.
if [[ ${1:-test} == test ]]; then
    axe=$(cd "$(dirname "$0")/.." && pwd)/build/npm
    version=4.14.1
    if ! grep -qs "\"version\": \"$version\"" "$axe/node_modules/axe-core/package.json"; then
        echo "installing: axe-core $version from npm into $axe"
        npm install --prefix "$axe" --no-save --no-package-lock --no-audit --no-fund "axe-core@$version"
    fi
fi
