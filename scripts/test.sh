#!/usr/bin/env bash
# Installs what is missing, builds the Linux program and the Windows
# executable, and runs every test on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export WINEDEBUG=-all

cmake --preset windows
cmake --build --preset windows
cmake --preset default -DHOROTE2_WINDOWS_EXE="$PWD/build/windows/horote2.exe"
cmake --build --preset default

xvfb-run -a -s "-screen 0 2560x1600x24 -nolisten tcp" \
    bash -c 'ctest --preset windows && ctest --preset default'
