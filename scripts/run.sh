#!/usr/bin/env bash
# scripts/run.sh      builds horote2 and opens it. Without a display it runs
#                     on a virtual X server, saves a screenshot, prints its
#                     path and ends.
# scripts/run.sh web  builds the page for the browser, prints its path and,
#                     with a display, opens it in the default browser.
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
'') ;;
web)
    scripts/install-deps.sh web
    # Quiet unless it fails: then what the build said, and its status.
    for step in "cmake --preset web" "cmake --build --preset web --target horote2"; do
        log=$($step 2>&1) || { status=$?; printf '%s\n' "$log" >&2; exit "$status"; }
    done
    page=$PWD/build/web/horote2.html
    if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
        xdg-open "$page" >/dev/null 2>&1 &
    fi
    echo "$page"
    exit 0
    ;;
*)
    echo "usage: $0 [web]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default

if [[ -n ${DISPLAY:-} ]]; then
    exec build/default/horote2
fi

shot=${HOROTE2_SCREENSHOT:-$PWD/build/horote2.png}
# The virtual display's program gets a runtime folder of its own, removed
# afterwards, rather than one Qt would make up in /tmp and leave behind.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash -c '
    build/default/horote2 & pid=$!
    window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name "ホロテ")
    sleep 0.5
    import -window "${window%%$'"'"'\n'"'"'*}" "$1"
    kill "$pid"
' _ "$shot"
echo "$shot"
