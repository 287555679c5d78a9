#!/usr/bin/env bash
# The native benchmark (bench/native.py; `bench/run.sh --help` says how to run
# it), with Debian's python3 whatever python3 comes first on PATH.
exec /usr/bin/python3 "$(dirname "$0")/native.py" "$@"
