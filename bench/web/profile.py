"""Where a page's script time goes: Chromium's sampling profiler (DevTools
Profiler, a sample every 50 µs) over the page's load to its first paint and
over steps of the red slider by the left arrow key, as bench.py takes them;
the functions with the most samples of their own, for each page.

usage: python3 profile.py HOROTE2_HTML MINIMAL_HTML [TOP]

The module's functions are named in a page linked with their names:
  cmake --preset web -B build/webprof -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
  cmake --build build/webprof --target horote2
"""
import collections
import pathlib
import shutil
import sys
import tempfile

import bench


def samples_by_function(profile):
    """Milliseconds of each function's own samples, named function (file);
    a sample counts until the next one."""
    nodes = {node["id"]: node for node in profile["nodes"]}
    times = collections.Counter()
    for sample, delta in zip(profile["samples"], profile["timeDeltas"][1:] + [0]):
        frame = nodes[sample]["callFrame"]
        name = frame["functionName"] or "(anonymous)"
        place = pathlib.Path(frame["url"]).name if frame["url"] else ""
        times[f"{name} ({place})" if place else name] += delta / 1000
    return times


def profiled(browser, action):
    browser.devtools("Profiler.enable", {})
    browser.devtools("Profiler.setSamplingInterval", {"interval": 50})
    browser.devtools("Profiler.start", {})
    action()
    return samples_by_function(browser.devtools("Profiler.stop", {})["profile"])


def main():
    pages = {"horote2": pathlib.Path(sys.argv[1]).resolve(), "minimal": pathlib.Path(sys.argv[2]).resolve()}
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    profile_folder = tempfile.mkdtemp(prefix="horote2-profile-")
    browser = bench.browsers.Chromium(1, profile_folder, False, True, True)
    try:
        browser.devtools("Performance.enable", {})
        for name, page in pages.items():
            bench.first_paint(browser, page)  # warm-up
            for what, action in (("load to first paint", lambda: bench.first_paint(browser, page)),
                                 (f"{bench.KEY_STEPS} key steps", lambda: bench.key_steps(browser, name))):
                times = profiled(browser, action)
                print(f"\n{name}, {what}: ms of own samples (idle and program excluded)\n")
                print("| function | ms |\n| --- | --- |")
                for function, ms in [item for item in times.most_common()
                                     if item[0] not in ("(idle)", "(program)")][:top]:
                    print(f"| {function} | {ms:.1f} |")
    finally:
        browser.close()
        shutil.rmtree(profile_folder, ignore_errors=True)


if __name__ == "__main__":
    main()
