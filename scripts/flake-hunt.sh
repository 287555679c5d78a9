#!/usr/bin/env bash
# Runs the whole suite as scripts/test.sh runs it (every preset, at one test
# per core) several times over, with busy loops on some of the cores beside
# it, and lists every test that failed at least once, with its output. A test
# that fails once in a few runs under load is a failing test; this finds it.
#   scripts/flake-hunt.sh [RUNS [BUSY_CORES]]    3 runs, half the cores busy
# It brings the builds of scripts/test.sh up to date first; run that once
# before, to install and configure everything. What each run printed stays in
# build/flake-hunt/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-3}
busy_cores=${2:-$(($(nproc) / 2))}
presets=(windows web sanitize default)
results=build/flake-hunt

for preset in "${presets[@]}"; do
    [[ -f build/$preset/CTestTestfile.cmake ]] || {
        echo "$0: build/$preset is not configured: run scripts/test.sh first" >&2
        exit 2
    }
    cmake --build --preset "$preset" >/dev/null
done
rm -rf "$results"
mkdir -p "$results"

busy=()
trap 'for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
for _ in $(seq "$busy_cores"); do
    bash -c 'while :; do :; done' &
    busy+=($!)
done

export WINEDEBUG=-all
for run in $(seq "$runs"); do
    for preset in "${presets[@]}"; do
        echo "run $run of $runs, $preset, $busy_cores cores busy beside it"
        ctest --preset "$preset" -j"$(nproc)" --output-junit "$PWD/$results/$run-$preset.xml" \
            >"$results/$run-$preset.log" 2>&1 || true
        tail -n 3 "$results/$run-$preset.log" | grep -v '^$' | sed 's/^/    /'
    done
done

# Every failed test with the number of runs it failed in and what it printed.
python3 - "$runs" "$results"/*.xml <<'EOF'
import collections, sys, xml.etree.ElementTree as tree

runs, failed = int(sys.argv[1]), collections.defaultdict(list)
for path in sys.argv[2:]:
    for case in tree.parse(path).getroot().iter("testcase"):
        if case.get("status") not in ("run", "disabled", "notrun"):
            failed[case.get("name")].append((path, case.findtext("system-out") or ""))
for name, failures in sorted(failed.items()):
    print("\n%s failed in %d of %d runs" % (name, len(failures), runs))
    for path, output in failures:
        print("--- %s\n%s" % (path, output.rstrip()))
print("\n%d tests failed at least once in %d runs" % (len(failed), runs) if failed else
      "\nno test failed in %d runs" % runs)
sys.exit(1 if failed else 0)
EOF
