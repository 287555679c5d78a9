#!/usr/bin/env bash
# Installs what is missing, builds the Linux program (plain and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and the Windows executable,
# and runs every test on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test
export WINEDEBUG=-all
windows_exe="$PWD/build/windows/horote2.exe"

cmake --preset windows
cmake --build --preset windows
for preset in default sanitize; do
    cmake --preset "$preset" -DHOROTE2_WINDOWS_EXE="$windows_exe"
    cmake --build --preset "$preset"
done

xvfb-run -a -s "-screen 0 2560x1600x24 -nolisten tcp" \
    bash -c 'ctest --preset windows && ctest --preset sanitize && ctest --preset default'
