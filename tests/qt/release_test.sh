#!/usr/bin/env bash
# The README's command for the files a school hands out, run in a fresh clone
# of this checkout: dist/ holds the page, the Windows program, the Debian
# package and their sums, each named where the README says where it goes, and
# the page is the size the README says.
#   release_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
source "$(dirname "$0")/../lib.sh"

git clone -q "$source_dir" "$work/clone" || fail "cannot clone $source_dir"
readme=$work/clone/README.md
command=$(grep -o -m1 'scripts/release\.sh' "$readme") || fail "the README has no release command"
(cd "$work/clone" && $command >"$work/release.log" 2>&1) || { cat "$work/release.log" >&2; fail "'$command' failed"; }
dist=$work/clone/dist
files=$(cd "$dist" && ls | sort | tr '\n' ' ')
[[ $files == "SHA256SUMS horote2.exe horote2.html horote2_1.00_amd64.deb " ]] || fail "dist/ holds $files"
[[ $(cut -d' ' -f3 "$dist/SHA256SUMS" | sort | tr '\n' ' ') == "horote2.exe horote2.html horote2_1.00_amd64.deb " ]] ||
    fail "SHA256SUMS sums other files: $(cat "$dist/SHA256SUMS")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "a file does not match its sum"
ok "'$command' in a fresh clone makes dist/ with $files"

start=$(head -c 15 "$dist/horote2.html")
[[ ${start,,} == '<!doctype html>' ]] || fail "horote2.html is no web page"
[[ $(file -b "$dist/horote2.exe") == 'PE32+ executable (GUI) x86-64'* ]] || fail "horote2.exe: $(file -b "$dist/horote2.exe")"
deb=$dist/horote2_1.00_amd64.deb
[[ $(dpkg-deb -f "$deb" Package Version) == $'Package: horote2\nVersion: 1.00' ]] || fail "the package: $(dpkg-deb -f "$deb")"
[[ $(dpkg-deb -c "$deb") == *' ./usr/bin/horote2'* ]] || fail "the package holds no program"
ok "the page, the Windows program and the package are what their names say"

section=$(sed -n '/^### The files a school hands out/,/^#/p' "$readme")
for file in $files; do
    [[ $section == *"| \`$file\` |"* ]] || fail "the README does not say where $file goes"
done
ok "the README says where each file goes"

size=$(stat -c %s "$dist/horote2.html")
claims=$(grep -o 'about [0-9]* KB' "$readme" | sort -u)
[[ -n $claims ]] || fail "the README gives no size of the page"
while read -r _ kilobytes _; do
    ((kilobytes * 1000 * 10 >= size * 9 && kilobytes * 1000 * 10 <= size * 11)) ||
        fail "the README says the page is about $kilobytes KB; it is $size bytes"
done <<<"$claims"
ok "the README's size of the page is within a tenth of its $size bytes"
echo "$passed passed, 0 failed"
