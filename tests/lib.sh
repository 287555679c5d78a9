# shellcheck shell=bash
# What the shell tests share; sourced after `set -euo pipefail`. Gives a
# temporary folder $work, removed on exit with every background job ended
# and waited for, so that none outlives the test.

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Says that a check passed and counts it in $passed.
passed=0
ok() {
    echo "ok: $*"
    passed=$((passed + 1))
}

# Runs CHECK [ARG...] until it passes; fails with WHAT when it has not after a
# minute, time only a hang takes. A check may say why it failed in $mismatch.
mismatch=
wait_until() {
    local what=$1
    shift
    for _ in $(seq 300); do
        mismatch=
        "$@" && return 0
        sleep 0.2
    done
    fail "$what${mismatch:+: $mismatch}"
}

ended() { ! kill -0 "$1" 2>/dev/null; }

# Prints the first visible window of process PID with the program's caption,
# once it is there; fails after SECONDS (20) without one. Each look is a
# search of its own: xdotool's walk of the window tree ends with an X error
# where a window goes while it walks (a window manager's frame of a program
# just ended), and a search that waits (--sync) would end there.
wait_for_window() {
    local found deadline=$((SECONDS + ${2:-20}))
    while ((SECONDS < deadline)); do
        if found=$(xdotool search --all --onlyvisible --pid "$1" --name 'ホロテ' 2>/dev/null); then
            echo "${found%%$'\n'*}"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Waits until process PID has ended and checks that it ended with status 0.
wait_for_exit() {
    local pid=$1 status
    wait_until "process $pid still runs" ended "$pid"
    wait "$pid" && status=0 || status=$?
    [[ $status == 0 ]] || fail "process $pid ended with status $status"
}

# Pixels of the window's picture per pixel at 96 dpi; 2 at 192 dpi.
scale=1

# Takes a screenshot of window WINDOW, which pixel and the checks below read.
shoot() {
    import -window "$1" "$work/shot.png"
}

# Hex RGB of the last screenshot at x, y (pixels at 96 dpi; the scale may be
# fractional).
pixel() {
    convert "$work/shot.png" -format "%[hex:p{$1*$scale,$2*$scale}]" info:
}

# Checks on the last screenshot.
pixel_is() {
    local seen
    seen=$(pixel "$1" "$2")
    [[ $seen == "$3" ]] || { mismatch="pixel $1,$2 is $seen, not $3"; return 1; }
}

# The regions of the picture (fixtures/regions.txt): each disc alone, the
# overlaps of two, all three, the background, as "x y channels" at 96 dpi.
picture_samples=()
read_picture_samples() {
    local x y channels
    while read -r x y channels _; do
        [[ $x == \#* ]] || picture_samples+=("$((x / 15)) $((y / 15)) $channels")
    done <"${BASH_SOURCE[0]%/*}/fixtures/regions.txt"
}
read_picture_samples

# Checks every region for the channel values RED GREEN BLUE (two hex digits each).
picture_is() {
    local sample x y channels expected
    for sample in "${picture_samples[@]}"; do
        read -r x y channels <<<"$sample"
        expected=$([[ $channels == *R* ]] && echo "$1" || echo 00)
        expected+=$([[ $channels == *G* ]] && echo "$2" || echo 00)
        expected+=$([[ $channels == *B* ]] && echo "$3" || echo 00)
        pixel_is "$x" "$y" "$expected" || return 1
    done
}

# CHECK [ARG...] on a fresh screenshot of WINDOW.
shown() {
    local window=$1
    shift
    shoot "$window" && "$@"
}
