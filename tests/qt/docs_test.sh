#!/usr/bin/env bash
# Does what the README and the manual page tell a user, as they write it, in a
# folder laid out like a checkout whose build/default is this build: replays a
# monkey run from a shell without a display, runs one test, installs into
# ~/.local, reads the manual page in English and Japanese, presses each key it
# lists in the installed program, builds the package and uninstalls. (The
# teachers' commands for a projector have a test of their own.)
set -euo pipefail

source_dir=$(realpath "$1")
build=$(realpath "$2")
source "$(dirname "$0")/../lib.sh"

# The build's files with a Testing folder of its own. The install writes its
# manifest into the build itself, which the tests that install take turns at.
checkout=$work/checkout
mkdir -p "$checkout/build/default" "$work/home"
for entry in "$build"/*; do
    [[ ${entry##*/} == Testing ]] || ln -s "$entry" "$checkout/build/default/"
done
ln -sf "$build/install_manifest.txt" "$checkout/build/default/"
cp "$source_dir/CMakePresets.json" "$checkout/"
export HOME=$work/home LANG=C.UTF-8

# The README's command that begins with START, as written: on a line of its
# own in a code block, or between backticks.
readme_command() {
    grep -o -m1 -- "$1[^\`]*" "$source_dir/README.md" || fail "the README has no command starting '$1'"
}
# Runs COMMAND in the checkout from a shell without a display; prints its output.
run_as_written() {
    (cd "$checkout" && env -u DISPLAY bash -c "$1" 2>&1) || fail "'$1' failed"
}

monkey=$(readme_command HOROTE2_MONKEY_SEEDS=)
monkey=${monkey/=SEED /=4 }
output=$(run_as_written "${monkey//=N /=100 }")
[[ $output == *'[  PASSED  ] 1 test.'* ]] || fail "the monkey replay: $output"
echo "ok: the monkey replay runs from a shell without a display"

one_test=$(readme_command 'ctest --preset default -R ')
output=$(run_as_written "${one_test/NAME/'^ChannelUpdate\.'}")
[[ $output == *'100% tests passed, 0 tests failed out of '* && $output != *'out of 0'* ]] || fail "one test: $output"
echo "ok: one test by name"

licence=$(sed -n '/^## Licence/,/^#/p' "$source_dir/README.md")
[[ $licence == *"$(sed -n '1s/ License$//p' "$source_dir/LICENSE")"* && $licence == *'(LICENSE)'* ]] ||
    fail "the README's licence is not the one in LICENSE: $licence"
echo "ok: the README names the licence of LICENSE"

run_as_written "$(readme_command 'cmake --install build/default --prefix ')" >/dev/null
export PATH=$HOME/.local/bin:$PATH
[[ $(command -v horote2) == "$HOME/.local/bin/horote2" ]] || fail "horote2 is not on PATH after the install"
# Keys of the manual page's keyboard section: the name it gives, what to press
# in the program (focus starts on the red slider, all channels at FF; "drag"
# drags the red thumb leftwards and lets go after the keys), and the channel
# values that follow, or "ends".
keys=(
    "Left|Left|FE FF FF" "Up|Up|FD FF FF" "Right|Right|FE FF FF" "Down|Down|FF FF FF"
    "Page Up|Prior|F5 FF FF" "Page Down|Next|FF FF FF" "Home|Home|00 FF FF" "End|End|FF FF FF"
    "Escape|drag Escape|FF FF FF" "Tab|Tab Home|FF FF 00" "Shift+Tab|shift+Tab Home|00 FF 00"
    "Space|shift+Tab space|ends" "Enter|shift+Tab Return|ends"
)
for language_heading in "en KEYBOARD" "ja キーボード"; do
    read -r language heading <<<"$language_heading"
    [[ $(man -w -L "$language" horote2) == "$HOME/.local/share/man/"* ]] || fail "man -L $language finds no installed page"
    page=$(man --warnings=w -L "$language" horote2 2>"$work/man.err")
    [[ ! -s $work/man.err ]] || fail "the $language manual page: $(cat "$work/man.err")"
    # Japanese lines are not stretched to the margin: the few spaces, around
    # words in Latin letters and numbers, stay single.
    if [[ $language == ja ]]; then
        gaps=$(sed -n '/^説明$/,/^[^ ]/p' <<<"$page" | grep -E '[^ ]  +[^ ]' || true)
        [[ -z $gaps ]] || fail "the Japanese manual page has gaps in its running text: $gaps"
    fi
    section=$(sed -n "/^$heading\$/,/^[^ ]/p" <<<"$page")
    for key in "${keys[@]}"; do
        [[ $section == *"${key%%|*}"* ]] || fail "the $language manual page's keyboard section lacks ${key%%|*}"
    done
done
echo "ok: man horote2 in English and Japanese, with a keyboard section"

pid=
for key in "${keys[@]}"; do
    IFS='|' read -r name presses outcome <<<"$key"
    if [[ -z $pid ]]; then
        horote2 >/dev/null 2>&1 &
        pid=$!
        window=$(wait_for_window "$pid") || fail "no window"
        wait_until "the picture at start" shown "$window" picture_is FF FF FF
        # Without a window manager the keys go to the window under the pointer.
        xdotool mousemove --window "$window" 20 530
    fi
    if [[ $presses == drag* ]]; then
        xdotool mousemove --window "$window" 197 91 mousedown 1 mousemove_relative -- -60 0 sleep 0.3 \
            key ${presses#drag } sleep 0.3 mouseup 1 mousemove --window "$window" 20 530
    else
        xdotool key --delay 100 $presses
    fi
    if [[ $outcome == ends ]]; then
        wait_for_exit "$pid"
        pid=
    else
        wait_until "$name should show $outcome" shown "$window" picture_is $outcome
    fi
done
echo "ok: every key of the manual page does what it says"

# The package built while the install is in place, as the README goes on:
# the install's list still names the install's files, and only those.
run_as_written "$(readme_command 'cpack --config ')" >/dev/null
deb=$(readme_command 'sudo apt install ./build/default/')
[[ -f $build/${deb#sudo apt install ./build/default/} ]] || fail "cpack made no ${deb#sudo apt install }"
outside=$(grep -v "^$HOME/.local/" "$build/install_manifest.txt" || true)
[[ -z $outside ]] || fail "the install's list names files it did not install: $outside"
run_as_written "$(readme_command 'xargs rm')"
left=$(find "$HOME/.local" ! -type d)
[[ -z $left ]] || fail "left after uninstalling: $left"
echo "ok: the install, the package and the uninstall, in the README's order"
echo "7 passed, 0 failed"
