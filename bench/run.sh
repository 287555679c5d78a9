#!/usr/bin/env bash
# Measures horote2 side by side with a minimal Qt program of the same shape
# (and a bare Xlib window as the floor) on a private virtual X server, runs
# the painting benchmarks and a long monkey soak, and writes bench/RESULTS.md.
#   bench/run.sh [RUNS]        RUNS start-ups of each program (default 9)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}

scripts/install-deps.sh
cmake --preset default -DHOROTE2_BENCH=ON >/dev/null
cmake --build --preset default
build=build/default
probe=$build/bench/startup_probe

for display in $(seq 90 130); do [[ -e /tmp/.X$display-lock ]] || break; done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=":$display"
sleep 1

declare -A programs=([horote2]=$build/horote2 [minimal_qt]=$build/bench/minimal_qt [bare_xlib]=$build/bench/bare_window)
order=(horote2 minimal_qt bare_xlib)

# Start-up and peak memory, interleaved so that the machine's moods hit all alike.
for name in "${order[@]}"; do "$probe" "${programs[$name]}" >/dev/null 2>&1; done # warm-up
for _ in $(seq "$runs"); do
    for name in "${order[@]}"; do
        "$probe" "${programs[$name]}" 2>/dev/null >>"$work/$name"
    done
done
stats() { # column of file -> "median (min-max)"
    sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {printf "%s (%s–%s)", v[int((NR+1)/2)], v[1], v[NR]}'
}
median() { sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR]=$c} END {print v[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# CPU while the red slider's left arrow is held for ten seconds (from 255 the
# repeat stays within the range), three rounds interleaved.
hold=10
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
held_cpu() {
    trap - EXIT # runs in a subshell, which must leave the X server alone
    "$1" >/dev/null 2>&1 &
    local pid=$! window
    window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name '.') && window=${window%%$'\n'*}
    sleep 1
    xdotool mousemove --window "$window" 58 91
    local program=$(ticks "$pid") server=$(ticks "$xvfb")
    xdotool mousedown 1
    sleep "$hold"
    xdotool mouseup 1
    local hz=$(getconf CLK_TCK)
    awk -v p=$(($(ticks "$pid") - program)) -v s=$(($(ticks "$xvfb") - server)) -v hz="$hz" -v t="$hold" \
        'BEGIN {printf "%.2f %.2f\n", p / hz / t * 100, s / hz / t * 100}'
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
for _ in 1 2 3; do
    held_cpu "${programs[horote2]}" >>"$work/cpu_horote2"
    held_cpu "${programs[minimal_qt]}" >>"$work/cpu_minimal"
done

"$build/bench/paint_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | tee "$work/paint" >&2
bench() { awk -v n="$1_median" '$1 == n {print $2}' "$work/paint"; }

seed=$RANDOM
echo "monkey soak, seed $seed" >&2
soak_start=$SECONDS
HOROTE2_MONKEY_SEEDS=$seed HOROTE2_MONKEY_ACTIONS=100000 \
    "$build/tests/qt/qt_host_tests" --gtest_filter='*Monkey*' >"$work/soak" 2>&1 && soak=passed || soak=FAILED
soak_minutes=$(((SECONDS - soak_start + 59) / 60))

cat >bench/RESULTS.md <<RESULTS
# Benchmark results

Measured by \`bench/run.sh\` on $(date -u +%Y-%m-%d), on a machine with $(nproc) cores
($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)), Debian $(cat /etc/debian_version),
Xvfb at 1280 × 1024 × 24. Every figure is a ratio of programs measured side by side in the
same run; medians with min–max.

## Start-up and memory ($runs runs after a warm-up)

Time from process start to the last damage of the first window before the picture settles,
seen from an X client of ours (\`bench/startup_probe\`); peak resident memory (VmHWM).

| program | start-up ms | VmHWM kB |
| --- | --- | --- |
| horote2 | $(stats "$work/horote2" 1) | $(stats "$work/horote2" 2) |
| minimal Qt program of the same shape | $(stats "$work/minimal_qt" 1) | $(stats "$work/minimal_qt" 2) |
| bare Xlib window (floor) | $(stats "$work/bare_xlib" 1) | $(stats "$work/bare_xlib" 2) |

- start-up, horote2 / minimal Qt: **$(ratio "$(median "$work/horote2" 1)" "$(median "$work/minimal_qt" 1)")** (target ≤ 1.1)
- peak memory, horote2 / minimal Qt: **$(ratio "$(median "$work/horote2" 2)" "$(median "$work/minimal_qt" 2)")** (target ≤ 1.1)

## Painting (Google Benchmark, medians of 5 repetitions, µs)

| benchmark | µs |
| --- | --- |
| one committed change, scale 1 (update, dirty repaint with text, copy to the backing store) | $(bench committedChange/1) |
| the whole window, scale 1 | $(bench fullRepaint/1) |
| one committed change, scale 2 | $(bench committedChange/2) |
| the whole window, scale 2 | $(bench fullRepaint/2) |
| the three discs, our painter | $(bench ourPainterDiscs) |
| the three discs, QPainter raster engine, same raster operation | $(bench qpainterDiscs) |

- whole window / one change, scale 1: **$(ratio "$(bench fullRepaint/1)" "$(bench committedChange/1)")**, scale 2: **$(ratio "$(bench fullRepaint/2)" "$(bench committedChange/2)")** (target ≥ 4)
- our painter / QPainter: **$(ratio "$(bench ourPainterDiscs)" "$(bench qpainterDiscs)")** (target ≤ 1.0)

## CPU while an arrow is held ($hold s, about 20 committed changes a second, 3 rounds)

| program | program CPU % | X server CPU % |
| --- | --- | --- |
| horote2 | $(stats "$work/cpu_horote2" 1) | $(stats "$work/cpu_horote2" 2) |
| minimal Qt program, repainting the same area | $(stats "$work/cpu_minimal" 1) | $(stats "$work/cpu_minimal" 2) |

- program and X server together, horote2 / minimal Qt: **$(ratio "$(awk '{print $1 + $2}' "$work/cpu_horote2" | sort -n | sed -n 2p)" "$(awk '{print $1 + $2}' "$work/cpu_minimal" | sort -n | sed -n 2p)")** (target ≤ 1.0); at 100 clock ticks a second these are tens of ticks, so a tick or two moves the ratio

## Soak

The monkey test through the real widgets, 100,000 actions, seed $seed: **$soak** in about $soak_minutes min.

## Reading the figures

$(cat bench/NOTES.md)
RESULTS
echo "wrote bench/RESULTS.md"
