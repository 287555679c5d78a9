#!/usr/bin/env bash
# The benchmark commands as the README gives them, asked for their usage:
# each prints it and ends at once, building, installing and measuring
# nothing; an unknown section is refused with a pointer to the usage.
set -euo pipefail

source "$(dirname "$0")/lib.sh"
repository=$(realpath "$(dirname "$0")/..")

# Any build, install or bus the scripts would start is recorded instead.
mkdir "$work/bin"
for tool in cmake sudo apt-get dpkg-query dbus-run-session Xvfb python3; do
    printf '#!/bin/sh\necho %s >>"%s/started"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

passed=0
for command in "bench/run.sh --help" "bench/run.sh -h" "bench/web/run.sh --help"; do
    (cd "$repository" && PATH=$work/bin:$PATH $command) >"$work/out" 2>&1 || fail "$command: status $?: $(cat "$work/out")"
    [[ ! -e $work/started ]] || fail "$command started $(paste -sd' ' "$work/started")"
    grep -q "^  ${command%% *}" "$work/out" || fail "$command printed no usage: $(head -3 "$work/out")"
    passed=$((passed + 1))
done

status=0
(cd "$repository" && PATH=$work/bin:$PATH bench/run.sh nonsense) >"$work/out" 2>&1 || status=$?
[[ $status == 2 && ! -e $work/started ]] || fail "an unknown section: status $status, started: $(cat "$work/started" 2>/dev/null)"
grep -q -- "--help" "$work/out" || fail "an unknown section does not point to --help: $(cat "$work/out")"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
