#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium side by side with
# bench/web/minimal.html; writes bench/web/RESULTS.md.
#   bench/web/run.sh [RUNS]    RUNS loads of each page (default 9)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-9}

scripts/install-deps.sh test
cmake --preset web >/dev/null
cmake --build --preset web
# Debian's python3, which has selenium, whatever python3 comes first on PATH.
/usr/bin/python3 bench/web/bench.py build/web/horote2.html bench/web/minimal.html "$runs" bench/web/RESULTS.md
