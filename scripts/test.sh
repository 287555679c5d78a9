#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
xvfb-run -a -s "-screen 0 2560x1600x24 -nolisten tcp" ctest --preset default
