#!/usr/bin/env bash
# with_display.sh COMMAND [ARG...]: runs COMMAND on a virtual X server of its
# own, so tests that need a display can run side by side; its screen is
# 2560x1600x24, or HOROTE2_SCREEN. It also gets a runtime folder of its own
# and no session bus: a test that needs one starts its own (dbus-run-session),
# and none is launched behind its back nor the user's bus used.
set -euo pipefail

work=$(mktemp -d)
server=
trap '[[ -z $server ]] || kill "$server" 2>/dev/null; wait; rm -rf "$work"' EXIT
mkfifo "$work/display"
# The server picks a free display number and writes it once it accepts clients.
# It keeps its state when its last client leaves (-noreset): a reset then would
# race the next client's connection, a window manager's say.
Xvfb -displayfd 3 -screen 0 "${HOROTE2_SCREEN:-2560x1600x24}" -nolisten tcp -noreset 3>"$work/display" >"$work/log" 2>&1 &
server=$!
read -r number <"$work/display" || true
if [[ -z ${number:-} ]]; then
    echo "with_display.sh: Xvfb did not start" >&2
    cat "$work/log" >&2
    exit 1
fi
mkdir -m 700 "$work/runtime"
status=0
DISPLAY=:$number XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=disabled: "$@" || status=$?
exit "$status"
