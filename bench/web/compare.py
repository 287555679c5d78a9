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
import time

import bench
import stats


def slider(page):
    return bench.RED["minimal" if page.name.startswith("minimal") else "horote2"]


def round_of_steps(browsers, pages, order):
    """Milliseconds of script a step of each page, in a fresh load of each,
    the pages' keys in turn in the order given."""
    for browser, page in zip(browsers, pages):
        bench.first_paint(browser, page)
        browser.call("document.querySelector(arguments[0]).focus()", (slider(page),))
    time.sleep(0.2)
    before = [bench.script_seconds(browser) for browser in browsers]
    # A page's keys come about as often as in bench.py's key steps, whatever
    # the number of pages.
    pause = bench.STEP_MILLISECONDS // len(pages)
    for _ in range(bench.KEY_STEPS):
        for index in order:
            bench.press_left_key(browsers[index], pause=pause)
    time.sleep(0.2)
    for browser in browsers:
        browser.release()
    return [1000 * (bench.script_seconds(browser) - start) / bench.KEY_STEPS
            for browser, start in zip(browsers, before)]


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
            for page_steps, step in zip(steps, round_of_steps(browsers, pages,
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
