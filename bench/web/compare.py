"""Script time of a key step of several builds of the page side by side:
Chromium's ScriptDuration of bench.py's key steps of the red slider, the
pages loaded in turn, their order reversed every other round; the median
and quartiles of each page's steps and of each page's ratio to the first's.

usage: python3 compare.py ROUNDS PAGE_HTML PAGE_HTML...
(a page named minimal*.html is stepped as minimal.html, any other as horote2.html)
"""
import pathlib
import shutil
import statistics
import sys
import tempfile

import bench


def quartiles(values):
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return f"{median:.3f} ({q1:.3f}–{q3:.3f})"


def main():
    rounds = int(sys.argv[1])
    pages = [pathlib.Path(name).resolve() for name in sys.argv[2:]]
    profile = tempfile.mkdtemp(prefix="horote2-compare-")
    browser = bench.browsers.Chromium(1, profile, False, True, True)
    steps = {page: [] for page in pages}
    try:
        browser.devtools("Performance.enable", {})
        for page in pages:  # warm-up
            bench.first_paint(browser, page)
        for run in range(rounds):
            for page in pages if run % 2 == 0 else reversed(pages):
                bench.first_paint(browser, page)
                steps[page].append(bench.key_steps(browser, "minimal" if page.name.startswith("minimal") else
                                                   "horote2"))
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    first = steps[pages[0]]
    print(f"| page | script a step, ms | / {pages[0].name} |\n| --- | --- | --- |")
    for page in pages:
        print(f"| {page} | {quartiles(steps[page])} | "
              f"{quartiles([mine / theirs for mine, theirs in zip(steps[page], first)])} |")


if __name__ == "__main__":
    main()
