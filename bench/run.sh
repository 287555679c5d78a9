#!/usr/bin/env bash
# Measures horote2 side by side with bench/qt_minimal.cpp, the smallest Qt
# program of its shape, on a private virtual X server, interleaved round by
# round, and writes the figures with the targets they meet or miss.
#
#   bench/run.sh [SECTION...]
#   bench/run.sh --help
#
# Sections: startup, change, held, paint, huge (all five by default; the full
# set writes bench/RESULTS.md, a subset build/default/bench/results.md), and
# soak (the 100,000-action monkey test, only when asked for). Each section runs
# its rounds in turn, the programs interleaved within every round.
#
# The whole run has a session bus of its own (dbus-run-session), as a desktop
# has; every program is measured with it and, beside that, without any bus.
#
#   HOROTE2=PATH            the horote2 to measure (default: the one built here)
#   HOROTE2_BASELINE=PATH   a second horote2, measured in the same rounds, for before/after
#   ROUNDS=N                rounds of every measurement (default 9)
#   BUS=both|session|none   with a session bus, without one, or both (default)
#   YARDSTICK=DIR           a folder with a shared qt_min.cpp, measured beside ours as a
#                           cross-check (default: ../shared/perf, when it is there)
#   LABEL=TEXT              a line saying what this run measures, for the report
set -euo pipefail
usage() { sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; }
all_sections=(startup change held paint huge)
sections=("$@")
((${#sections[@]})) || sections=("${all_sections[@]}")
for section in "${sections[@]}"; do
    case $section in
    -h | --help) usage; exit 0 ;;
    esac
    [[ " ${all_sections[*]} soak " == *" $section "* ]] || { echo "unknown section: $section (see --help)" >&2; exit 2; }
done
wants() { [[ " ${sections[*]} " == *" $1 "* ]]; }

buses=(session none)
case ${BUS:-both} in
both) ;;
session | none) buses=("$BUS") ;;
*) echo "BUS is both, session or none, not $BUS" >&2; exit 2 ;;
esac
# The run's own session bus; each program started without it is started with
# no bus address at all.
if [[ " ${buses[*]} " == *" session "* && -z ${HOROTE2_BENCH_BUS:-} ]]; then
    HOROTE2_BENCH_BUS=$$ exec dbus-run-session -- "$0" "$@"
fi

# Paths given in the environment are taken from where the script was started.
absolute() { [[ -z $1 ]] || realpath "$1"; }
HOROTE2=$(absolute "${HOROTE2:-}")
HOROTE2_BASELINE=$(absolute "${HOROTE2_BASELINE:-}")
cd "$(dirname "$0")/.."
yardstick=${YARDSTICK:-../shared/perf}
if [[ -f $yardstick/qt_min.cpp ]]; then yardstick=$(realpath "$yardstick"); else yardstick=; fi
[[ -n $yardstick || -z ${YARDSTICK:-} ]] || { echo "no qt_min.cpp in YARDSTICK=$YARDSTICK" >&2; exit 2; }

rounds=${ROUNDS:-9}
build=build/default

scripts/install-deps.sh
cmake --preset default -DHOROTE2_BENCH=ON -DHOROTE2_SHARED_YARDSTICK="$yardstick" >/dev/null
targets=(horote2 qt_minimal bare_window xprobe paint_bench)
[[ -z $yardstick ]] || targets+=(qt_min)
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

# The programs, and where each has its red slider's left arrow (the minimal
# programs' scroll bars start at x 20, y 380, 20 px high).
declare -A command=([horote2]="${HOROTE2:-$build/horote2}" [qt_minimal]="$build/bench/qt_minimal")
declare -A arrow=([horote2]=58,91 [qt_minimal]=27,390)
programs=(horote2)
if [[ -n ${HOROTE2_BASELINE:-} ]]; then
    command[baseline]=$HOROTE2_BASELINE
    arrow[baseline]=${arrow[horote2]}
    programs+=(baseline)
fi
contenders=("${programs[@]}")
programs+=(qt_minimal)
if [[ -n $yardstick ]]; then
    command[qt_min]="$build/bench/qt_min --stay" # it quits after its first frame without
    arrow[qt_min]=${arrow[qt_minimal]}
    programs+=(qt_min)
fi
# What a round runs: every program with each bus, as program@bus.
order=()
for bus in "${buses[@]}"; do
    for name in "${programs[@]}"; do order+=("$name@$bus"); done
done
headline=${buses[0]}
# The command of an entry; without a bus it has no bus address at all.
launch() {
    local name=${1%@*} bus=${1#*@}
    if [[ $bus == none ]]; then echo "env -u DBUS_SESSION_BUS_ADDRESS ${command[$name]}"; else echo "${command[$name]}"; fi
}
probe() { run "$build/bench/xprobe" "$@"; }

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" "$2"; } # key=value out of a result line
median_of() { sort -g | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
record() { echo "$3" >>"$work/$1.$2"; } # metric, entry, value of this round

# Start-up: fork to the first painted frame (damage quiet for 300 ms), peak
# resident memory, and the CPU of the program and of the X server up to then.
startup_round() {
    local scale=$1 entry
    for entry in "${round_order[@]}"; do
        QT_SCALE_FACTOR=$scale probe start -q 300 -X "$xvfb" -- $(launch "$entry") >"$work/out" 2>/dev/null
        grep '^RESULT ' "$work/out" >"$work/line"
        record "painted$scale" "$entry" "$(field painted_ms "$work/line")"
        record "rss$scale" "$entry" "$(field hwm_kb "$work/line")"
        record "cpu$scale" "$entry" "$(field child_cpu_ms "$work/line")"
        record "xcpu$scale" "$entry" "$(field x_cpu_ms "$work/line")"
    done
    if ((scale == 1)); then
        probe start -q 300 -X "$xvfb" -- "$build/bench/bare_window" >"$work/out" 2>/dev/null
        grep '^RESULT ' "$work/out" >"$work/line"
        record painted1 floor "$(field painted_ms "$work/line")"
        record rss1 floor "$(field hwm_kb "$work/line")"
        record cpu1 floor "$(field child_cpu_ms "$work/line")"
        record xcpu1 floor "$(field x_cpu_ms "$work/line")"
    fi
}

# One committed change (a click on the arrow), the whole window exposed, and
# the whole window repainted at a new size, each as the median of its steps.
clicks=16
change_round() {
    local entry kind
    for kind in step expose resize; do
        for entry in "${round_order[@]}"; do
            probe "$kind" -X "$xvfb" -n "$clicks" -g 100 -q 80 -c "${arrow[${entry%@*}]}" -- $(launch "$entry") \
                >"$work/out" 2>/dev/null
            grep -E '^(STEP|EXPOSE|RESIZE) ' "$work/out" >"$work/lines"
            local key
            for key in both_us client_us x_us lat_us area_px; do
                record "$kind.$key" "$entry" "$(field "$key" "$work/lines" | median_of)"
            done
        done
    done
}

# The red slider's left arrow held for ten seconds (from 255 the repeat stays in range).
hold=10
held_round() {
    local entry
    for entry in "${round_order[@]}"; do
        probe hold -X "$xvfb" -H "$hold" -c "${arrow[${entry%@*}]}" -- $(launch "$entry") >"$work/out" 2>/dev/null
        grep '^HOLD ' "$work/out" >"$work/line"
        local key
        for key in both_pct client_cpu_pct x_cpu_pct bursts; do
            record "held.$key" "$entry" "$(field "$key" "$work/line")"
        done
        record held.per_change_us "$entry" "$(awk -v p="$(field both_pct "$work/line")" -v n="$(field bursts "$work/line")" -v s="$(field secs "$work/line")" 'BEGIN {printf "%.1f", n ? p / 100 * s / n * 1e6 : -1}')"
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

# The window made 32767 x 32767 pixels, with the headline bus only: a frame
# of that size would be 4 GB, so a program painting all of it may take that
# much; three rounds are enough to see it.
huge_rounds=3
huge_round() {
    local entry
    for entry in "${round_order[@]}"; do
        [[ ${entry#*@} == "$headline" ]] || continue
        probe huge -- $(launch "$entry") >"$work/out" 2>/dev/null
        grep '^HUGE ' "$work/out" >"$work/line"
        record huge.before "$entry" "$(field before_kb "$work/line")"
        record huge.after "$entry" "$(field after_kb "$work/line")"
        record huge.running "$entry" "$(field running "$work/line")"
    done
}

# Untimed, before each section: the page cache, the font cache, the bus and
# the X server see the section's work once, so that the first program
# measured after another section does not pay for the switch.
warm_up() {
    local entry
    for entry in "${order[@]}"; do
        case $1 in
        startup | huge) probe start -q 300 -- $(launch "$entry") ;;
        change) probe step -X "$xvfb" -n 2 -g 100 -q 80 -c "${arrow[${entry%@*}]}" -- $(launch "$entry") ;;
        held) probe hold -X "$xvfb" -H 2 -c "${arrow[${entry%@*}]}" -- $(launch "$entry") ;;
        paint) run "$build/bench/paint_bench" --benchmark_min_time=0.05 ;;
        esac >/dev/null 2>&1
    done
}

started=$SECONDS
for section in "${sections[@]}"; do
    [[ $section != soak ]] || continue
    warm_up "$section"
    section_rounds=$rounds
    [[ $section != huge ]] || section_rounds=$huge_rounds
    for round in $(seq "$section_rounds"); do
        echo "$section: round $round of $section_rounds" >&2
        # Every other round in the reverse order, so that no program always goes first.
        round_order=("${order[@]}")
        ((round % 2)) || round_order=($(printf '%s\n' "${order[@]}" | tac))
        case $section in
        startup) startup_round 1 && startup_round 2 ;;
        change) change_round ;;
        held) held_round ;;
        paint) paint_round ;;
        huge) huge_round ;;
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

# Quartiles of the values on standard input, then "median (q1–q3)" or, with
# "long", "median [IQR q1–q3; min–max]"; d decimals for the median, one fewer
# for the rest, so that a ratio of 1.0045 is never shown as 1.00.
spread() {
    sort -g | awk -v d="${1:-2}" -v long="${2:-}" '{v[NR] = $1}
        function q(p,  h, i) { h = (NR - 1) * p + 1; i = int(h); return i < NR ? v[i] + (h - i) * (v[i + 1] - v[i]) : v[NR] }
        END {m = "%." d "f"; f = "%." (d > 1 ? d - 1 : d) "f"
             if (long) printf m " [IQR " f "–" f "; " f "–" f "]", q(0.5), q(0.25), q(0.75), v[1], v[NR]
             else printf m " (" f "–" f ")", q(0.5), q(0.25), q(0.75)}'
}
figure() { spread "${3:-2}" <"$work/$1.$2"; } # metric, entry, decimals: "median (q1–q3)"
# Per-round ratio of metric a of entry a to metric b of entry b.
ratios() { paste "$work/$1.$2" "$work/$3.$4" | awk '{printf "%.6f\n", $2 ? $1 / $2 : 0}'; }
ratio() { ratios "$@" | spread 4 long; }
median_ratio() { ratios "$@" | median_of; }
# The verdict on the median of per-round ratios against "at most target",
# and where the quartiles are.
verdict() {
    ratios "$1" "$2" "$3" "$4" | sort -g | awk -v t="$5" '{v[NR] = $1}
        function q(p,  h, i) { h = (NR - 1) * p + 1; i = int(h); return i < NR ? v[i] + (h - i) * (v[i + 1] - v[i]) : v[NR] }
        END {m = q(0.5); lo = q(0.25); hi = q(0.75)
             if (m <= t) printf "**holds**%s", hi <= t ? "" : " (upper quartile above)"
             else printf "**does not hold**%s", lo <= t ? " (lower quartile within)" : ""}'
}
name_of() { [[ $1 == horote2 ]] && echo "$1" || echo "$1 (HOROTE2_BASELINE)"; }
bus_name() { [[ $1 == session ]] && echo "with a session bus" || echo "without a bus"; }
# A target row for each contender: the headline bus's ratio and verdict, the
# other bus's ratio beside it. Arguments: what, metric a, reference entry
# name (or "self" with metric b), target.
target_row() {
    local what=$1 metric=$2 reference=$3 target=$4 other=${5:-$2} name bus cells
    for name in "${contenders[@]}"; do
        cells=
        for bus in "${buses[@]}"; do
            local against=$reference
            [[ $reference != self ]] || against=$name
            cells+=" $(ratio "$metric" "$name@$bus" "$other" "$against@$bus") |"
        done
        local against=$reference
        [[ $reference != self ]] || against=$name
        echo "| $what — $(name_of "$name") |$cells ≤ $target | $(verdict "$metric" "$name@$headline" "$other" "$against@$headline" "$target") |"
    done
}
reference_row() { # what, metric a, metric b: qt_minimal's own ratio, for reference
    local cells= bus
    for bus in "${buses[@]}"; do cells+=" $(ratio "$2" "qt_minimal@$bus" "$3" "qt_minimal@$bus") |"; done
    echo "| $1 — qt_minimal, for reference |$cells | |"
}
bus_columns() { local bus; for bus in "${buses[@]}"; do printf ' %s |' "$(bus_name "$bus")"; done; }
bus_rule() { local bus; for bus in "${buses[@]}"; do printf ' --- |'; done; }

startup_table() { # scale
    echo
    echo "### Scale $1$([[ $1 == 1 ]] || echo " (QT_SCALE_FACTOR=$1)")"
    echo
    echo "| program | fork → first painted frame, ms | peak RSS, kB | program CPU, ms | X server CPU, ms |"
    echo "| --- | --- | --- | --- | --- |"
    local entry
    for entry in "${order[@]}"; do
        echo "| ${entry%@*}, $(bus_name "${entry#*@}") | $(figure "painted$1" "$entry" 1) | $(figure "rss$1" "$entry" 0) | $(figure "cpu$1" "$entry" 1) | $(figure "xcpu$1" "$entry" 1) |"
    done
    [[ $1 != 1 ]] || echo "| bare Xlib window (\`bench/bare_window\`) | $(figure painted1 floor 1) | $(figure rss1 floor 0) | $(figure cpu1 floor 1) | $(figure xcpu1 floor 1) |"
}
# Peak RSS as a difference in kB as well, per round, headline bus.
rss_difference() { paste "$work/rss$1.$2@$headline" "$work/rss$1.qt_minimal@$headline" | awk '{print $1 - $2}' | spread 0; }
# The huge window: bounded when the peak after the resize is within 64 MB of
# the peak before (one frame of the window would be 4 GB).
huge_bound_kb=65536
huge_growth() { paste "$work/huge.after.$1" "$work/huge.before.$1" | awk '{print $1 - $2}'; }
huge_verdict() {
    local growth
    growth=$(huge_growth "$1" | median_of)
    awk -v g="$growth" -v b="$huge_bound_kb" -v running="$(sort -n "$work/huge.running.$1" | head -1)" \
        'BEGIN {printf "%s", g <= b && running == 1 ? "**holds**" : "**does not hold**"}'
}

target_rows() {
    echo "| target |$(bus_columns) target | verdict ($(bus_name "$headline")) |"
    echo "| --- |$(bus_rule) --- | --- |"
    if wants startup; then
        target_row "fork → first painted frame, scale 1, / qt_minimal" painted1 qt_minimal 1.0
        target_row "fork → first painted frame, scale 2, / qt_minimal" painted2 qt_minimal 1.0
        target_row "start-up CPU, scale 1, / qt_minimal" cpu1 qt_minimal 1.0
        target_row "start-up CPU, scale 2, / qt_minimal" cpu2 qt_minimal 1.0
        target_row "peak RSS, scale 1, / qt_minimal" rss1 qt_minimal 1.0
        target_row "peak RSS, scale 2, / qt_minimal" rss2 qt_minimal 1.0
    fi
    if wants change; then
        target_row "one arrow click, program + X CPU, / qt_minimal" step.both_us qt_minimal 0.85
        target_row "one change / full repaint (expose), program + X" step.both_us self 0.25 expose.both_us
        reference_row "one change / full repaint (expose), program + X" step.both_us expose.both_us
        target_row "one change / full repaint (resize), program + X" step.both_us self 0.25 resize.both_us
        reference_row "one change / full repaint (resize), program + X" step.both_us resize.both_us
    fi
    if wants held; then
        target_row "held arrow $hold s, program + X CPU, / qt_minimal" held.both_pct qt_minimal 0.85
    fi
    if wants huge; then
        local name
        for name in "${contenders[@]}"; do
            echo "| window of 32767 × 32767: peak RSS grows by at most $((huge_bound_kb / 1024)) MB — $(name_of "$name") | $(huge_growth "$name@$headline" | spread 0) kB |$( ((${#buses[@]} < 2)) || echo " |") bounded | $(huge_verdict "$name@$headline") |"
        done
    fi
    if [[ -n ${HOROTE2_BASELINE:-} ]]; then
        echo
        echo "horote2 against the baseline build ($(bus_name "$headline"); per-round ratios, below 1 is better):"
        echo
        local h=horote2@$headline b=baseline@$headline
        if wants startup; then
            echo "- fork → first painted frame: $(ratio painted1 "$h" painted1 "$b"); start-up CPU: $(ratio cpu1 "$h" cpu1 "$b")"
            echo "- peak RSS: $(ratio rss1 "$h" rss1 "$b"), at scale 2: $(ratio rss2 "$h" rss2 "$b")"
        fi
        if wants change; then echo "- one change, program + X: $(ratio step.both_us "$h" step.both_us "$b")"; fi
        if wants held; then echo "- held arrow, program + X: $(ratio held.both_pct "$h" held.both_pct "$b")"; fi
    fi
    if [[ -n $yardstick ]]; then
        echo
        echo "Cross-check: our qt_minimal against the shared qt_min, measured in the same rounds (per-round ratios, $(bus_name "$headline")):"
        echo
        local q=qt_minimal@$headline m=qt_min@$headline
        if wants startup; then
            echo "- fork → first painted frame: $(ratio painted1 "$q" painted1 "$m"); start-up CPU: $(ratio cpu1 "$q" cpu1 "$m"); peak RSS: $(ratio rss1 "$q" rss1 "$m")"
        fi
        if wants change; then echo "- one change, program + X: $(ratio step.both_us "$q" step.both_us "$m")"; fi
        if wants held; then echo "- held arrow, program + X: $(ratio held.both_pct "$q" held.both_pct "$m")"; fi
        if wants startup; then
            echo "- horote2 against qt_min, fork → first painted frame: $(ratio painted1 "horote2@$headline" painted1 "$m"); start-up CPU: $(ratio cpu1 "horote2@$headline" cpu1 "$m")"
        fi
    fi
}
target_rows >"$work/targets"
revision=$(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . 2>/dev/null || echo "+changes")
{
    echo "# Benchmark results"
    echo
    [[ -z ${LABEL:-} ]] || { echo "**$LABEL**"; echo; }
    echo "Measured by \`bench/run.sh${*:+ $*}\` on $(date -u '+%Y-%m-%d %H:%M UTC') in about $minutes min, on a machine with"
    echo "$(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)), Debian $(cat /etc/debian_version), Xvfb 2560 × 1600 × 24;"
    echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
    echo "horote2: \`${command[horote2]}\`$([[ -n ${HOROTE2:-} ]] || echo " built from $revision")."
    [[ -z ${HOROTE2_BASELINE:-} ]] || echo "Baseline horote2: \`$HOROTE2_BASELINE\`."
    echo "Compared with \`bench/qt_minimal.cpp\`, the smallest Qt 6 Widgets program of horote2's shape$([[ -z $yardstick ]] || echo ";
the shared \`qt_min.cpp\` from \`$yardstick\` measured beside it as a cross-check")."
    echo
    echo "Every measurement ran in $rounds rounds (the huge window in $huge_rounds), the programs interleaved"
    echo "within each round (${order[*]}, reversed every other round), $(for bus in "${buses[@]}"; do bus_name "$bus"; done | paste -sd, | sed 's/,/ and /')."
    echo "A ratio is the median of the per-round ratios, with the interquartile range and the"
    echo "minimum–maximum across rounds: \`median [IQR q1–q3; min–max]\`; a program's own figures are"
    echo "\`median (q1–q3)\`. A target holds when the median is within it."
    echo
    echo "## Targets"
    echo
    echo "horote2 meets $(grep -c '— horote2 |.*| \*\*holds' "$work/targets" || true) of its $(grep -c '— horote2 |' "$work/targets" || true) targets in this run ($(bus_name "$headline"))."
    echo
    cat "$work/targets"
    if wants startup; then
        echo
        echo "## Start-up"
        echo
        echo "\`bench/xprobe start\`: fork to the last damage of the first frame (X DAMAGE watched from the"
        echo "window's creation; the frame is over once 300 ms pass without damage), then the peak resident"
        echo "memory (VmHWM) and the CPU of every thread of the program and of the X server up to then."
        echo "Peak RSS of horote2 minus qt_minimal's, per round, $(bus_name "$headline"): $(rss_difference 1 horote2) kB at scale 1, $(rss_difference 2 horote2) kB at scale 2."
        startup_table 1
        startup_table 2
    fi
    if wants change; then
        echo
        echo "## One change, end to end"
        echo
        echo "\`bench/xprobe step\`, $clicks steps a round after three warm-up steps, median per round:"
        echo "XTest press and release on the red slider's left arrow (horote2 at ${arrow[horote2]}, qt_minimal at"
        echo "${arrow[qt_minimal]}, window pixels), then the latency to the last damage and the CPU of program and"
        echo "X server from just before the press to the last damage. The same for two ways of making the"
        echo "whole window paint:"
        echo
        echo "- *expose* (\`xprobe expose\`): a window covering ours is destroyed. Both programs answer it"
        echo "  from Qt's backing store: the whole window is presented again, nothing is repainted."
        echo "- *repaint* (\`xprobe resize\`): the window made one pixel taller and back by the X server;"
        echo "  both programs lay out and paint every widget anew and present the whole window."
        echo
        echo "| program | change: program + X, µs | program µs | X µs | latency µs | damaged px |"
        echo "| --- | --- | --- | --- | --- | --- |"
        for entry in "${order[@]}"; do
            echo "| ${entry%@*}, $(bus_name "${entry#*@}") | $(figure step.both_us "$entry" 0) | $(figure step.client_us "$entry" 0) | $(figure step.x_us "$entry" 0) | $(figure step.lat_us "$entry" 0) | $(figure step.area_px "$entry" 0) |"
        done
        echo
        echo "| program | expose: program + X, µs | program µs | X µs | repaint: program + X, µs | program µs | X µs |"
        echo "| --- | --- | --- | --- | --- | --- | --- |"
        for entry in "${order[@]}"; do
            echo "| ${entry%@*}, $(bus_name "${entry#*@}") | $(figure expose.both_us "$entry" 0) | $(figure expose.client_us "$entry" 0) | $(figure expose.x_us "$entry" 0) | $(figure resize.both_us "$entry" 0) | $(figure resize.client_us "$entry" 0) | $(figure resize.x_us "$entry" 0) |"
        done
    fi
    if wants held; then
        echo
        echo "## Held arrow"
        echo
        echo "\`bench/xprobe hold -H $hold\`: the red slider's left arrow pressed for $hold s; CPU of program"
        echo "and X server over the hold, as a percentage of one core; *changes* counts bursts of damage"
        echo "(one per committed change)."
        echo
        echo "| program | program + X, % | program % | X % | changes | program + X per change, µs |"
        echo "| --- | --- | --- | --- | --- | --- |"
        for entry in "${order[@]}"; do
            echo "| ${entry%@*}, $(bus_name "${entry#*@}") | $(figure held.both_pct "$entry" 3) | $(figure held.client_cpu_pct "$entry" 3) | $(figure held.x_cpu_pct "$entry" 3) | $(figure held.bursts "$entry" 0) | $(figure held.per_change_us "$entry" 0) |"
        done
    fi
    if wants huge; then
        echo
        echo "## A window of 32767 × 32767"
        echo
        echo "\`bench/xprobe huge\`: once the first frame is painted, the X server makes the window 32767 × 32767"
        echo "pixels (4 GB a frame at 32 bits a pixel); the peak resident memory before and 500 ms after the"
        echo "last damage, $(bus_name "$headline"), $huge_rounds rounds."
        echo
        echo "| program | peak RSS before, kB | after, kB | still running |"
        echo "| --- | --- | --- | --- |"
        for entry in "${order[@]}"; do
            [[ ${entry#*@} == "$headline" ]] || continue
            echo "| ${entry%@*} | $(figure huge.before "$entry" 0) | $(figure huge.after "$entry" 0) | $(sort -n "$work/huge.running.$entry" | head -1 | sed 's/1/yes/;s/0/no/') |"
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
        echo "| three discs, QPainter, \`drawEllipse(QPoint, int, int)\` (as qt_minimal draws them), same circles | $(figure paint.qpainterDiscs1 bench 1) |"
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
    echo "## What the profiles found"
    echo
    cat bench/PROFILES.md
    echo
    echo "## Reading the figures"
    echo
    cat bench/NOTES.md
} >"$work/report"

if [[ "${sections[*]}" == "${all_sections[*]}" ]]; then report=bench/RESULTS.md; else report=$build/bench/results.md; fi
cp "$work/report" "$report"
cat "$report"
echo "wrote $report" >&2
