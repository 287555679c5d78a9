#!/usr/bin/env bash
# The install test on a tree built with another generator than the presets'
# Ninja: it reads nothing that only one generator writes.
set -euo pipefail

source_dir=$1
app_id=$2
source "$(dirname "$0")/../lib.sh"

cmake -S "$source_dir" -B "$work/tree" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; fail "configuring with Unix Makefiles"; }
cmake --build "$work/tree" -j4 >"$work/log" 2>&1 || { tail -40 "$work/log" >&2; fail "building with Unix Makefiles"; }
bash "$(dirname "$0")/install_test.sh" "$work/tree" "$app_id"
