"""Script time of a key step of several builds of the page side by side:
Chromium's ScriptDuration of key steps of the red slider (the left arrow
key), each page in a Chromium of its own, their steps taken in turn, a key
of each page after the other's (every page's keys as far apart; the order
reversed every other round), so that whatever else the machine does falls
on every page alike; the
median and quartiles of each page's steps by round and of each page's ratio
to the first's.

usage: python3 compare.py ROUNDS PAGE_HTML PAGE_HTML...
(a page named minimal*.html is stepped as minimal.html, any other as horote2.html)
"""
import pathlib
import shutil
import sys
import tempfile

import bench
import stats


def main():
    rounds = int(sys.argv[1])
    pages = [pathlib.Path(name).resolve() for name in sys.argv[2:]]
    profiles = [tempfile.mkdtemp(prefix="horote2-compare-") for _ in pages]
    browsers = []
    steps = [[] for _ in pages]
    try:
        for profile, page in zip(profiles, pages):
            browsers.append(bench.browsers.Chromium(1, profile, False, True, True))
            browsers[-1].devtools("Performance.enable", {})
            bench.first_paint(browsers[-1], page)  # warm-up
        for run in range(rounds):
            order = list(range(len(pages)))
            for page_steps, step in zip(steps, bench.interleaved_key_steps(browsers, pages,
                                                                           order if run % 2 == 0 else order[::-1])):
                page_steps.append(step)
    finally:
        for browser in browsers:
            browser.close()
        for profile in profiles:
            shutil.rmtree(profile, ignore_errors=True)
    print(f"| page | script a step, ms | / {pages[0].name} |\n| --- | --- | --- |")
    for page, page_steps in zip(pages, steps):
        print(f"| {page} | {stats.figure(page_steps, 3)} | {stats.spread(stats.ratios(page_steps, steps[0]), 3)} |")


if __name__ == "__main__":
    main()
