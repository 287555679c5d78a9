#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium and Firefox ESR
# side by side with bench/web/minimal.html, a hand-written page of the same
# shape; writes bench/web/RESULTS.md with the commit, the machine and its load.
#
#   bench/web/run.sh [RUNS]    RUNS loads of each page (default 9)
#   bench/web/run.sh --help
#
#   CPUS=LIST   the CPUs the browsers are pinned to (as taskset -c takes them)
set -euo pipefail
case ${1:-} in
-h | --help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
'' | *[!0-9]*) [[ -z ${1:-} ]] || { echo "RUNS is a number of loads, not $1 (see --help)" >&2; exit 2; } ;;
esac
cd "$(dirname "$0")/../.."
runs=${1:-9}

scripts/install-deps.sh test
cmake --preset web >/dev/null
cmake --build --preset web
# Debian's python3, which has selenium, whatever python3 comes first on PATH.
revision=$(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . 2>/dev/null || echo "+changes")
${CPUS:+taskset -c "$CPUS"} /usr/bin/python3 bench/web/bench.py build/web/horote2.html bench/web/minimal.html "$runs" bench/web/RESULTS.md "$revision"
