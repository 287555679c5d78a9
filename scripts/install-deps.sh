#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ googletest libgtest-dev
    qt6-base-dev qt6-translations-l10n fonts-ipafont-gothic libx11-dev
    xvfb xauth xdotool imagemagick valgrind
    dbus at-spi2-core python3-pyatspi
    libbenchmark-dev libxdamage-dev libxfixes-dev libxtst-dev
    desktop-file-utils appstream dpkg-dev file
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine wine64
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo_if_needed=()
    [[ $(id -u) == 0 ]] || sudo_if_needed=(sudo)
    "${sudo_if_needed[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_if_needed[@]}" apt-get install -y -q "${missing[@]}"
fi
