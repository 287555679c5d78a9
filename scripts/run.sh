#!/usr/bin/env bash
# Builds horote2 and opens it. Without a display it runs on a virtual X
# server, saves a screenshot, prints its path and ends.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default

if [[ -n ${DISPLAY:-} ]]; then
    exec build/default/horote2
fi

shot=${HOROTE2_SCREENSHOT:-$PWD/build/horote2.png}
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
    build/default/horote2 & pid=$!
    window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name "ホロテ")
    sleep 0.5
    import -window "${window%%$'"'"'\n'"'"'*}" "$1"
    kill "$pid"
' _ "$shot"
echo "$shot"
