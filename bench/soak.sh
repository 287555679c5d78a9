#!/usr/bin/env bash
# The monkey test's long form for MINUTES (30), on a virtual X server of its
# own, with what the program holds sampled every ten seconds: its memory,
# descriptors and threads from /proc, its X resources from the server
# (xrestop) and the server's shared memory segments. A descriptor, a pixmap
# or a segment that grows without bound shows as a column that only rises.
#   bench/soak.sh [MINUTES [SEED]]
# The samples go to build/default/bench/soak.tsv, the test's output beside
# them; it ends with the test's status, or 0 when the time ran out first.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-30}
seed=${2:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
out=build/default/bench
tests=build/default/tests/qt/qt_host_tests
[[ -x $tests ]] || cmake --build --preset default --target qt_host_tests
mkdir -p "$out"

sample() { # pid, the X server's pid
    local pid=$1 server_pid=$2 since=$SECONDS
    printf 'seconds\trss_kB\thwm_kB\tdescriptors\tthreads\tx_windows\tx_pixmaps\tx_gcs\tx_pixmap_kB\tx_unknowns\tserver_descriptors\n'
    while kill -0 "$pid" 2>/dev/null; do
        local rss hwm threads descriptors x server
        rss=$(awk '$1 == "VmRSS:" {print $2}' "/proc/$pid/status" 2>/dev/null) || break
        hwm=$(awk '$1 == "VmHWM:" {print $2}' "/proc/$pid/status")
        threads=$(awk '$1 == "Threads:" {print $2}' "/proc/$pid/status")
        descriptors=$(ls "/proc/$pid/fd" | wc -l)
        # xrestop's batch block for the test, the one client on the display
        # besides xrestop itself and the server's own.
        x=$(xrestop -b -m 1 2>/dev/null | awk '
            /^[0-9]+ - / {mine = $3 != "xrestop" && $3 != "<unknown>"}
            mine && /windows/ {w = $3} mine && /GCs/ {g = $3} mine && /^\tpixmaps/ {p = $3}
            mine && /unknowns/ {o = $3} mine && /pixmap bytes/ {b = int($4 / 1024)}
            END {print w "\t" p "\t" g "\t" b "\t" o}')
        server=$(ls "/proc/$server_pid/fd" 2>/dev/null | wc -l)
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' $((SECONDS - since)) "$rss" "$hwm" "$descriptors" "$threads" \
            "${x:-?	?	?	?	?}" "$server"
        sleep 10
    done
}

echo "soak: seed $seed, $minutes minutes; samples in $out/soak.tsv" >&2
status=0
tests/with_display.sh bash -c '
    HOROTE2_MONKEY_SEEDS=$1 HOROTE2_MONKEY_ACTIONS=100000000 "$2" --gtest_filter="*Monkey*" >"$3/soak.log" 2>&1 &
    pid=$!
    trap "kill $pid 2>/dev/null" EXIT
    '"$(declare -f sample)"'
    sample $pid "$(pgrep -P $PPID -x Xvfb)" >"$3/soak.tsv" &
    sampler=$!
    ( sleep $(($4 * 60)); kill $pid 2>/dev/null; touch "$3/soak.timed-out" ) &
    timer=$!
    status=0
    wait $pid || status=$?
    kill $timer 2>/dev/null || true
    wait $sampler || true
    if [[ -e $3/soak.timed-out ]]; then rm -f "$3/soak.timed-out"; status=0; fi
    exit $status
' - "$seed" "$tests" "$out" "$minutes" || status=$?
tail -n 3 "$out/soak.tsv" >&2
tail -n 5 "$out/soak.log" >&2
echo "soak: status $status" >&2
exit "$status"
