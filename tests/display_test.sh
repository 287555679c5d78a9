#!/usr/bin/env bash
# The display a test starts keeps its state when its last client leaves: a
# server that reset then would race the next client, a window manager's say.
set -euo pipefail
xprop -root -f HOROTE2_KEPT 8s -set HOROTE2_KEPT yes
[[ $(xprop -root HOROTE2_KEPT) == *'"yes"'* ]] || { echo "FAIL: the display reset when its last client left" >&2; exit 1; }
echo "ok: the display kept a root property after its only client left"
