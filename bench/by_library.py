"""Instructions by library, side by side, of callgrind files (as
`PROFILES=DIR bench/run.sh instructions` keeps them): each library's own
instructions (not those of what it calls), largest difference from the last
file first, so that what one program spends beyond another stands at the top.
With --functions, by function instead: the clicks' run against the run
without clicks gives what the clicks cost, function by function.

usage: python3 bench/by_library.py [--functions] [--top N] CALLGRIND_FILE...
"""
import collections
import re
import subprocess
import sys


def own_instructions(path, by_function):
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", path],
                               capture_output=True, text=True, check=True).stdout
    libraries = collections.Counter()
    for line in annotated.splitlines():
        # "  1,234 ( 0.01%)  file:function [/path/to/libfoo.so.6.4.2]"
        found = re.match(r"\s*([\d,]+) \([^)]*\)\s+.*\[([^\]]+)\]\s*$", line)
        if found:
            library = re.sub(r"\.so[.\d]*$", "", found.group(2).rsplit("/", 1)[-1])
            function = line[found.end(1):].split(")", 1)[1].rsplit("[", 1)[0].strip().split(":", 1)[-1]
            libraries[f"{function} ({library})" if by_function else library] += int(found.group(1).replace(",", ""))
    return libraries


def main():
    arguments = sys.argv[1:]
    by_function = "--functions" in arguments
    if by_function:
        arguments.remove("--functions")
    top = 20
    if "--top" in arguments:
        at = arguments.index("--top")
        top = int(arguments[at + 1])
        del arguments[at:at + 2]
    if not arguments or arguments[0] in ("-h", "--help"):
        print(__doc__.strip())
        return
    counts = [own_instructions(path, by_function) for path in arguments]
    last = counts[-1]
    names = sorted(set().union(*counts), key=lambda name: -abs(counts[0][name] - last[name]))
    print(f"| {'function' if by_function else 'library'} | " + " | ".join(f"file {i + 1}" for i in range(len(counts))) + " | file 1 − last |")
    print("| --- |" + " --- |" * (len(counts) + 1))
    for name in names[:top]:
        print(f"| {name} | " + " | ".join(f"{c[name]:,}" for c in counts) + f" | {counts[0][name] - last[name]:+,} |")
    print("| all | " + " | ".join(f"{sum(c.values()):,}" for c in counts) +
          f" | {sum(counts[0].values()) - sum(last.values()):+,} |")


if __name__ == "__main__":
    main()
