#!/usr/bin/env bash
# Installs what is missing, builds the Linux program (plain and with
# AddressSanitizer and UndefinedBehaviorSanitizer), the Windows executable and
# the web page, and runs every test; each test that needs a display starts its
# own virtual X server (tests/with_display.sh), so the tests run in parallel;
# the page's run in Chromium, Firefox ESR and WebKitGTK.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
export WINEDEBUG=-all
windows_exe="$PWD/build/windows/horote2.exe"

cmake --preset windows
cmake --build --preset windows
cmake --preset web
cmake --build --preset web
for preset in default sanitize; do
    cmake --preset "$preset" -DHOROTE2_WINDOWS_EXE="$windows_exe"
    cmake --build --preset "$preset"
done

for preset in windows web sanitize default; do
    ctest --preset "$preset" -j"$(nproc)"
done
