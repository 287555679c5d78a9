#!/usr/bin/env bash
# Measures horote2 side by side with the shared minimal Qt program (qt_min) on
# a private virtual X server, interleaved round by round, and writes the
# figures with the targets they meet or miss.
#
#   bench/run.sh [SECTION...]
#
# Sections: startup, change, held, paint (all four by default; the full set
# writes bench/RESULTS.md, a subset build/default/bench/results.md), and soak
# (the 100,000-action monkey test, only when asked for). Each section runs its
# rounds in turn, the programs interleaved within every round.
#
#   HOROTE2=PATH            the horote2 to measure (default: the one built here)
#   HOROTE2_BASELINE=PATH   a second horote2, measured in the same rounds, for before/after
#   ROUNDS=N                rounds of every measurement (default 9)
#   YARDSTICK=DIR           the shared measuring programs (default: ../shared/perf)
#   LABEL=TEXT              a line saying what this run measures, for the report
set -euo pipefail
# Paths given in the environment are taken from where the script was started.
absolute() { [[ -z $1 ]] || realpath "$1"; }
HOROTE2=$(absolute "${HOROTE2:-}")
HOROTE2_BASELINE=$(absolute "${HOROTE2_BASELINE:-}")
YARDSTICK=$(absolute "${YARDSTICK:-}")
cd "$(dirname "$0")/.."

all_sections=(startup change held paint)
sections=("$@")
((${#sections[@]})) || sections=("${all_sections[@]}")
for section in "${sections[@]}"; do
    [[ " ${all_sections[*]} soak " == *" $section "* ]] || { echo "unknown section: $section" >&2; exit 2; }
done
wants() { [[ " ${sections[*]} " == *" $1 "* ]]; }

rounds=${ROUNDS:-9}
build=build/default
yardstick=${YARDSTICK:-$(realpath -m ../shared/perf)}

scripts/install-deps.sh
cmake --preset default -DHOROTE2_BENCH=ON -DHOROTE2_YARDSTICK_DIR="$yardstick" >/dev/null
targets=(horote2 qt_min floor_xlib xwait xstep resize_step paint_bench)
wants soak && targets+=(qt_host_tests)
cmake --build --preset default --target "${targets[@]}"

# Everything this script starts ends with it, however it ends: the command in
# flight, the X server (whose end closes any program still connected) and the
# scratch folder.
work=$(mktemp -d)
current=
xvfb=
descendants() { local child; for child in $(pgrep -P "$1"); do echo "$child"; descendants "$child"; done; }
cleanup() {
    trap - EXIT INT TERM HUP
    set +e # a killed command's status must not end the cleanup
    [[ -z $current ]] || { kill $(descendants "$current") "$current"; wait "$current"; } 2>/dev/null
    [[ -z $xvfb ]] || { kill "$xvfb"; wait "$xvfb"; } 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Runs a command in the background and waits for it, so that a signal is
# handled at once rather than when the command ends; `limit` seconds at most.
run() {
    timeout "${limit:-120}" "$@" &
    current=$!
    local status=0
    wait "$current" || status=$?
    current=
    return "$status"
}

# Tall enough for the window at scale 2.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The programs, the order of every round, and where each has its red
# slider's left arrow (qt_min's scroll bars start at x 20, y 380, 20 px high).
declare -A command=([horote2]="${HOROTE2:-$build/horote2}" [qt_min]="$build/bench/qt_min --stay")
declare -A arrow=([horote2]=58,91 [qt_min]=27,390)
order=(horote2)
if [[ -n ${HOROTE2_BASELINE:-} ]]; then
    command[baseline]=$HOROTE2_BASELINE
    arrow[baseline]=${arrow[horote2]}
    order+=(baseline)
fi
order+=(qt_min)
contenders=("${order[@]:0:${#order[@]}-1}")

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f", s}'; }
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" "$2"; } # key=value out of a result line
median_of() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
record() { echo "$3" >>"$work/$1.$2"; } # metric, program, value of this round

# Start-up: fork to the first painted frame (damage quiet for 300 ms), peak
# resident memory, the program's CPU, and the X server's CPU over the same run.
startup_round() {
    local scale=$1 name
    for name in "${round_order[@]}"; do
        local x=$(cpu_ns "$xvfb")
        QT_SCALE_FACTOR=$scale run "$build/bench/xwait" -q 300 -t 5000 -- ${command[$name]} >"$work/out" 2>/dev/null
        local server_ms=$(awk -v a="$x" -v b="$(cpu_ns "$xvfb")" 'BEGIN {print (b - a) / 1e6}')
        grep RESULT "$work/out" >"$work/line"
        record "painted$scale" "$name" "$(field painted_ms "$work/line")"
        record "rss$scale" "$name" "$(field hwm_kb "$work/line")"
        record "cpu$scale" "$name" "$(field child_cpu_ms "$work/line")"
        record "xcpu$scale" "$name" "$server_ms"
    done
    if ((scale == 1)); then
        run "$build/bench/xwait" -q 300 -t 5000 -- "$build/bench/floor_xlib" >"$work/out" 2>/dev/null
        grep RESULT "$work/out" >"$work/line"
        record painted1 floor "$(field painted_ms "$work/line")"
        record rss1 floor "$(field maxrss_kb "$work/line")" # it has exited: its peak from wait4
        record cpu1 floor "$(field child_cpu_ms "$work/line")"
    fi
}

# One committed change (a click on the arrow), the whole window exposed, and
# the whole window repainted at a new size, each as the median of its steps.
clicks=16
change_round() {
    local name kind
    for kind in step expose resize; do
        for name in "${round_order[@]}"; do
            case $kind in
            step) run "$build/bench/xstep" -X "$xvfb" -n "$clicks" -g 100 -q 80 -c "${arrow[$name]}" -- ${command[$name]} ;;
            expose) run "$build/bench/xstep" -X "$xvfb" -E -n "$clicks" -g 100 -q 80 -c "${arrow[$name]}" -- ${command[$name]} ;;
            resize) run "$build/bench/resize_step" -X "$xvfb" -n "$clicks" -q 80 -- ${command[$name]} ;;
            esac >"$work/out" 2>/dev/null
            grep -E '^(STEP|EXPOSE|RESIZE) ' "$work/out" >"$work/lines"
            local key
            for key in both_us client_us x_us lat_us area_px; do
                record "$kind.$key" "$name" "$(field "$key" "$work/lines" | median_of)"
            done
        done
    done
}

# The red slider's left arrow held for ten seconds (from 255 the repeat stays in range).
hold=10
held_round() {
    local name
    for name in "${round_order[@]}"; do
        run "$build/bench/xstep" -X "$xvfb" -H "$hold" -c "${arrow[$name]}" -- ${command[$name]} >"$work/out" 2>/dev/null
        grep '^HOLD ' "$work/out" >"$work/line"
        local key
        for key in both_pct client_cpu_pct x_cpu_pct bursts; do
            record "held.$key" "$name" "$(field "$key" "$work/line")"
        done
        record held.per_change_us "$name" "$(awk -v p="$(field both_pct "$work/line")" -v n="$(field bursts "$work/line")" -v s="$(field secs "$work/line")" 'BEGIN {printf "%.1f", n ? p / 100 * s / n * 1e6 : -1}')"
    done
}

# The painting benchmarks, one process a round; CPU of the whole process.
paint_round() {
    run "$build/bench/paint_bench" --benchmark_min_time=0.2 --benchmark_format=csv >"$work/out" 2>/dev/null
    local name
    for name in committedChange/1 committedChange/2 fullRepaint/1 fullRepaint/2 ourPainterDiscs/0 ourPainterDiscs/1 qpainterDiscs/0 qpainterDiscs/1; do
        record "paint.${name/\//}" bench "$(awk -F, -v n="\"$name/process_time\"" '$1 == n {print $4}' "$work/out")"
    done
}

# Untimed, before each section: the page cache, the font cache and the X
# server see the section's work once, so that the first program measured
# after another section does not pay for the switch.
warm_up() {
    local name
    for name in "${order[@]}"; do
        case $1 in
        startup) run "$build/bench/xwait" -q 300 -t 5000 -- ${command[$name]} ;;
        change) run "$build/bench/xstep" -X "$xvfb" -n 2 -g 100 -q 80 -c "${arrow[$name]}" -- ${command[$name]} ;;
        held) run "$build/bench/xstep" -X "$xvfb" -H 2 -c "${arrow[$name]}" -- ${command[$name]} ;;
        paint) run "$build/bench/paint_bench" --benchmark_min_time=0.05 ;;
        esac >/dev/null 2>&1
    done
}

started=$SECONDS
for section in "${sections[@]}"; do
    [[ $section != soak ]] || continue
    warm_up "$section"
    for round in $(seq "$rounds"); do
        echo "$section: round $round of $rounds" >&2
        # Every other round in the reverse order, so that no program always goes first.
        round_order=("${order[@]}")
        ((round % 2)) || round_order=($(printf '%s\n' "${order[@]}" | tac))
        case $section in
        startup) startup_round 1 && startup_round 2 ;;
        change) change_round ;;
        held) held_round ;;
        paint) paint_round ;;
        esac
    done
done

if wants soak; then
    seed=$RANDOM
    echo "monkey soak, seed $seed" >&2
    soak_start=$SECONDS
    limit=3600 HOROTE2_MONKEY_SEEDS=$seed HOROTE2_MONKEY_ACTIONS=100000 \
        run "$build/tests/qt/qt_host_tests" --gtest_filter='*Monkey*' >"$work/soak" 2>&1 && soak=passed || soak=FAILED
    soak_minutes=$(((SECONDS - soak_start + 59) / 60))
fi
minutes=$(((SECONDS - started + 59) / 60))

# Figures of one value a round: "median [IQR q1–q3; min–max]", or with "short" "median (q1–q3)".
spread() {
    sort -g | awk -v d="${1:-2}" -v short="${2:-}" '{v[NR] = $1}
        function q(p,  h, i) { h = (NR - 1) * p + 1; i = int(h); return i < NR ? v[i] + (h - i) * (v[i + 1] - v[i]) : v[NR] }
        END {f = "%." d "f"
             if (short) printf f " (" f "–" f ")", q(0.5), q(0.25), q(0.75)
             else printf f " [IQR " f "–" f "; " f "–" f "]", q(0.5), q(0.25), q(0.75), v[1], v[NR]}'
}
figure() { spread "${3:-2}" short <"$work/$1.$2"; } # metric, program, decimals: "median (q1–q3)"
# Per-round ratio of metric a of program a to metric b of program b.
ratios() { paste "$work/$1.$2" "$work/$3.$4" | awk '{printf "%.4f\n", $2 ? $1 / $2 : 0}'; }
ratio() { ratios "$@" | spread; }
# Verdict on per-round ratios against "at most target".
verdict() {
    ratios "$1" "$2" "$3" "$4" | sort -g | awk -v t="$5" '{v[NR] = $1}
        function q(p,  h, i) { h = (NR - 1) * p + 1; i = int(h); return i < NR ? v[i] + (h - i) * (v[i + 1] - v[i]) : v[NR] }
        END {m = q(0.5); lo = q(0.25); hi = q(0.75)
             if (m <= t && hi <= t) print "**holds**"
             else if (m <= t) print "**holds at the median** (upper quartile above)"
             else if (lo <= t) print "**does not hold at the median** (lower quartile within)"
             else print "**does not hold**"}'
}
name_of() { [[ $1 == horote2 ]] && echo "$1" || echo "$1 (HOROTE2_BASELINE)"; }
target_row() { # what, metric, target: each horote2 against qt_min
    local name
    for name in "${contenders[@]}"; do
        echo "| $1 — $(name_of "$name") | $(ratio "$2" "$name" "$2" qt_min) | ≤ $3 | $(verdict "$2" "$name" "$2" qt_min "$3") |"
    done
}
self_row() { # what, metric a, metric b, target: a program's own ratio
    local name
    for name in "${contenders[@]}"; do
        echo "| $1 — $(name_of "$name") | $(ratio "$2" "$name" "$3" "$name") | ≤ $4 | $(verdict "$2" "$name" "$3" "$name" "$4") |"
    done
    echo "| $1 — qt_min, for reference | $(ratio "$2" qt_min "$3" qt_min) | | |"
}
startup_table() { # scale
    echo
    echo "### Scale $1$([[ $1 == 1 ]] || echo " (QT_SCALE_FACTOR=$1)")"
    echo
    echo "| program | fork → first painted frame, ms | peak RSS, kB | program CPU, ms | X server CPU, ms |"
    echo "| --- | --- | --- | --- | --- |"
    local name
    for name in "${order[@]}"; do
        echo "| $name | $(figure "painted$1" "$name" 1) | $(figure "rss$1" "$name" 0) | $(figure "cpu$1" "$name" 1) | $(figure "xcpu$1" "$name" 1) |"
    done
    [[ $1 != 1 ]] || echo "| bare Xlib window (\`floor_xlib\`, exits after painting; peak RSS from wait4) | $(figure painted1 floor 1) | $(figure rss1 floor 0) | $(figure cpu1 floor 1) | |"
}

target_rows() {
    echo "| target | measured | target | verdict |"
    echo "| --- | --- | --- | --- |"
    if wants startup; then
        target_row "fork → first painted frame, scale 1, / qt_min" painted1 1.0
        target_row "fork → first painted frame, scale 2, / qt_min" painted2 1.0
        target_row "start-up CPU, scale 1, / qt_min" cpu1 1.0
        target_row "start-up CPU, scale 2, / qt_min" cpu2 1.0
        target_row "peak RSS, scale 1, / qt_min" rss1 1.0
        target_row "peak RSS, scale 2, / qt_min" rss2 1.0
    fi
    if wants change; then
        target_row "one arrow click, program + X CPU, / qt_min" step.both_us 0.85
        self_row "one change / full repaint (expose), program + X" step.both_us expose.both_us 0.25
        self_row "one change / full repaint (resize), program + X" step.both_us resize.both_us 0.25
    fi
    if wants held; then
        target_row "held arrow $hold s, program + X CPU, / qt_min" held.both_pct 0.85
    fi
    if [[ -n ${HOROTE2_BASELINE:-} ]]; then
        echo
        echo "horote2 against the baseline build (per-round ratios, below 1 is better):"
        echo
        if wants startup; then
            echo "- fork → first painted frame: $(ratio painted1 horote2 painted1 baseline); start-up CPU: $(ratio cpu1 horote2 cpu1 baseline)"
            echo "- peak RSS: $(ratio rss1 horote2 rss1 baseline), at scale 2: $(ratio rss2 horote2 rss2 baseline)"
        fi
        if wants change; then echo "- one change, program + X: $(ratio step.both_us horote2 step.both_us baseline)"; fi
        if wants held; then echo "- held arrow, program + X: $(ratio held.both_pct horote2 held.both_pct baseline)"; fi
    fi
}
target_rows >"$work/targets"
revision=$(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . 2>/dev/null || echo "+changes")
{
    echo "# Benchmark results"
    echo
    [[ -z ${LABEL:-} ]] || { echo "**$LABEL**"; echo; }
    echo "Measured by \`bench/run.sh${*:+ $*}\` on $(date -u '+%Y-%m-%d %H:%M UTC') in about $minutes min, on a machine with"
    echo "$(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)), Debian $(cat /etc/debian_version), Xvfb 2560 × 1600 × 24."
    echo "horote2: \`${command[horote2]}\`$([[ -n ${HOROTE2:-} ]] || echo " built from $revision")."
    [[ -z ${HOROTE2_BASELINE:-} ]] || echo "Baseline horote2: \`$HOROTE2_BASELINE\`."
    echo "Compared with the shared minimal Qt program \`qt_min.cpp\` (run with \`--stay\`, so that both programs"
    echo "are measured the same way: painted, quiet, then ended), built here from \`$yardstick\`."
    echo
    echo "Every measurement ran in $rounds rounds, the programs interleaved within each round"
    echo "(${order[*]}, reversed every other round). A ratio is the median of the per-round ratios,"
    echo "with the interquartile range and the minimum–maximum across rounds:"
    echo "\`median [IQR q1–q3; min–max]\`; a program's own figures are \`median (q1–q3)\`. A target"
    echo "holds when the median is within it, firmly when the upper quartile is too."
    echo
    echo "## Targets"
    echo
    echo "horote2 meets $(grep -c '— horote2 |.*| \*\*holds' "$work/targets" || true) of its $(grep -c '— horote2 |' "$work/targets" || true) targets in this run."
    echo
    cat "$work/targets"
    if wants startup; then
        echo
        echo "## Start-up"
        echo
        echo "\`xwait\` from the yardstick: fork to the last damage of the first frame (X DAMAGE created at"
        echo "CreateNotify, the frame is over once 300 ms pass without damage, 5 s at most), the peak"
        echo "resident memory (VmHWM) then, and the program's CPU from fork to its end; the X server's CPU"
        echo "over the same run from its schedstat."
        startup_table 1
        startup_table 2
    fi
    if wants change; then
        echo
        echo "## One change, end to end"
        echo
        echo "\`xstep\` from the yardstick, $clicks steps a round after three warm-up steps, median per round:"
        echo "XTest press and release on the red slider's left arrow (horote2 at ${arrow[horote2]}, qt_min at"
        echo "${arrow[qt_min]}, window pixels), then the latency to the last damage and the CPU of program and"
        echo "X server from just before the press to the last damage (schedstat). The same for two ways of"
        echo "making the whole window paint:"
        echo
        echo "- *expose*: \`xstep -E\`, a window covering ours is destroyed. Both programs answer it from Qt's"
        echo "  backing store: the whole window is presented again, nothing is repainted."
        echo "- *repaint*: \`bench/resize_step\`, the window made one pixel taller and back by the X server;"
        echo "  both programs lay out and paint every widget anew and present the whole window."
        echo
        echo "| program | change: program + X, µs | program µs | X µs | latency µs | damaged px |"
        echo "| --- | --- | --- | --- | --- | --- |"
        for name in "${order[@]}"; do
            echo "| $name | $(figure step.both_us "$name" 0) | $(figure step.client_us "$name" 0) | $(figure step.x_us "$name" 0) | $(figure step.lat_us "$name" 0) | $(figure step.area_px "$name" 0) |"
        done
        echo
        echo "| program | expose: program + X, µs | program µs | X µs | repaint: program + X, µs | program µs | X µs |"
        echo "| --- | --- | --- | --- | --- | --- | --- |"
        for name in "${order[@]}"; do
            echo "| $name | $(figure expose.both_us "$name" 0) | $(figure expose.client_us "$name" 0) | $(figure expose.x_us "$name" 0) | $(figure resize.both_us "$name" 0) | $(figure resize.client_us "$name" 0) | $(figure resize.x_us "$name" 0) |"
        done
    fi
    if wants held; then
        echo
        echo "## Held arrow"
        echo
        echo "\`xstep -H $hold\` from the yardstick: the red slider's left arrow pressed for $hold s; CPU of program"
        echo "and X server over the hold from schedstat, as a percentage of one core; *changes* counts bursts"
        echo "of damage (one per committed change)."
        echo
        echo "| program | program + X, % | program % | X % | changes | program + X per change, µs |"
        echo "| --- | --- | --- | --- | --- | --- |"
        for name in "${order[@]}"; do
            echo "| $name | $(figure held.both_pct "$name") | $(figure held.client_cpu_pct "$name") | $(figure held.x_cpu_pct "$name") | $(figure held.bursts "$name" 0) | $(figure held.per_change_us "$name" 0) |"
        done
    fi
    if wants paint; then
        echo
        echo "## Painting benchmarks"
        echo
        echo "\`bench/paint_bench\` (Google Benchmark), one process a round; CPU of the whole process per"
        echo "iteration, µs, so work QPainter hands to Qt's threads is counted. Not end to end: the"
        echo "figures above are what a user's machine pays."
        echo
        echo "| benchmark | process CPU, µs |"
        echo "| --- | --- |"
        echo "| one committed change, scale 1 (update, repaint of the dirty areas with text straight into the window's pixels) | $(figure paint.committedChange1 bench 1) |"
        echo "| the whole window, scale 1 | $(figure paint.fullRepaint1 bench 1) |"
        echo "| one committed change, scale 2 | $(figure paint.committedChange2 bench 1) |"
        echo "| the whole window, scale 2 | $(figure paint.fullRepaint2 bench 1) |"
        echo "| three discs, our painter, centres at fractional pixels (as horote2 draws them) | $(figure paint.ourPainterDiscs0 bench 1) |"
        echo "| three discs, QPainter, \`drawEllipse(QPointF, qreal, qreal)\`, same circles | $(figure paint.qpainterDiscs0 bench 1) |"
        echo "| three discs, our painter, whole-pixel circles | $(figure paint.ourPainterDiscs1 bench 1) |"
        echo "| three discs, QPainter, \`drawEllipse(QPoint, int, int)\` (as qt_min draws them), same circles | $(figure paint.qpainterDiscs1 bench 1) |"
        echo
        echo "| ratio | per-round value |"
        echo "| --- | --- |"
        echo "| our painter / QPainter, fractional circles | $(ratio paint.ourPainterDiscs0 bench paint.qpainterDiscs0 bench) |"
        echo "| our painter / QPainter, whole-pixel circles | $(ratio paint.ourPainterDiscs1 bench paint.qpainterDiscs1 bench) |"
        echo "| one change / whole window, scale 1 | $(ratio paint.committedChange1 bench paint.fullRepaint1 bench) |"
        echo "| one change / whole window, scale 2 | $(ratio paint.committedChange2 bench paint.fullRepaint2 bench) |"
    fi
    if wants soak; then
        echo
        echo "## Soak"
        echo
        echo "The monkey test through the real widgets, 100,000 actions, seed $seed: **$soak** in about $soak_minutes min."
    fi
    echo
    echo "## Browser build"
    echo
    echo "Measured apart, in headless Chromium, by \`bench/web/run.sh\`, against a minimal hand-written"
    echo "page of the same shape; its figures as last written to bench/web/RESULTS.md:"
    echo
    sed '1,/^$/d; s/^#/###/' bench/web/RESULTS.md
    echo
    echo "## Reading the figures"
    echo
    cat bench/NOTES.md
} >"$work/report"

if [[ "${sections[*]}" == "${all_sections[*]}" ]]; then report=bench/RESULTS.md; else report=$build/bench/results.md; fi
cp "$work/report" "$report"
cat "$report"
echo "wrote $report" >&2
