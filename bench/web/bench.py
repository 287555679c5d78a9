"""Measures horote2.html in headless Chromium side by side with minimal.html,
a page of the same shape done the browser's own way: navigation to first
contentful frame (the browser's own paint timing) over interleaved runs, and
the CPU Chromium spends while the red slider's left arrow is held for ten
seconds, against ten idle seconds.

usage: python3 bench.py HOROTE2_HTML MINIMAL_HTML RUNS RESULTS_MD
"""
import os
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By

horote2, minimal = (pathlib.Path(argument).resolve() for argument in sys.argv[1:3])
runs = int(sys.argv[3])
results = pathlib.Path(sys.argv[4])
HOLD_SECONDS = 10


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for argument in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=800,800",
                     "--user-data-dir=" + profile] + (["--no-sandbox"] if os.geteuid() == 0 else []):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                            options=options)


def first_frame(driver, page):
    """Milliseconds from navigation to the page's first contentful frame."""
    driver.get("about:blank")
    driver.get(page.as_uri())
    for _ in range(200):
        paints = driver.execute_script(
            "return performance.getEntriesByName('first-contentful-paint').map(e => e.startTime)")
        if paints:
            return paints[0]
        time.sleep(0.05)
    raise RuntimeError("no first contentful paint from " + page.name)


def chromium_cpu_seconds(root_pid):
    """CPU time of root_pid's descendants (the browser and its helpers)."""
    parents, ticks = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            fields = pathlib.Path("/proc", entry, "stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        ticks[int(entry)] = int(fields[11]) + int(fields[12])
    def descends(pid):
        while pid in parents and pid != root_pid:
            pid = parents[pid]
        return pid == root_pid
    return sum(t for pid, t in ticks.items() if pid != root_pid and descends(pid)) / os.sysconf("SC_CLK_TCK")


def cpu_while(driver, hold):
    root = driver.service.process.pid
    before = chromium_cpu_seconds(root)
    start = time.monotonic()
    hold()
    elapsed = time.monotonic() - start
    return 100 * (chromium_cpu_seconds(root) - before) / elapsed


def median_and_spread(values, digits=1):
    return "%.*f (%.*f–%.*f)" % (digits, statistics.median(values), digits, min(values), digits, max(values))


profile = tempfile.mkdtemp(prefix="horote2-bench-")
driver = browser(profile)
try:
    pages = {"horote2": horote2, "minimal": minimal}
    for page in pages.values():  # warm-up
        first_frame(driver, page)
    times = {name: [] for name in pages}
    for run in range(runs):
        order = list(pages) if run % 2 == 0 else list(reversed(pages))
        for name in order:
            times[name].append(first_frame(driver, pages[name]))
    ratios = [h / m for h, m in zip(times["horote2"], times["minimal"])]

    first_frame(driver, horote2)
    idle = cpu_while(driver, lambda: time.sleep(HOLD_SECONDS))
    arrow = driver.find_element(By.CSS_SELECTOR, '[aria-label="赤(Red)"] .horote2-arrow-up')
    box = driver.execute_script("const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height]",
                                arrow)
    def hold():
        actions = ActionBuilder(driver)
        actions.pointer_action.move_to_location(int(box[0] + box[2] / 2), int(box[1] + box[3] / 2))
        actions.pointer_action.pointer_down().pause(HOLD_SECONDS).pointer_up()
        actions.perform()
    held = cpu_while(driver, hold)
    steps = 255 - int(driver.find_element(By.CSS_SELECTOR, '[aria-label="赤(Red)"]').get_attribute("aria-valuenow"))
    version = driver.capabilities.get("browserVersion", "?")
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)

every_time = times["horote2"] + times["minimal"]
grain = min((abs(a - b) for a in every_time for b in every_time if a != b), default=0)
results.write_text(f"""# Web page figures

Headless Chromium {version}, {runs} interleaved runs of each page in one
browser (after one warm-up load each), measured by `bench/web/run.sh`.

| | horote2.html | minimal.html |
| --- | --- | --- |
| file size | {horote2.stat().st_size:,} bytes | {minimal.stat().st_size:,} bytes |
| navigation → first contentful frame, ms, median (min–max) | {median_and_spread(times["horote2"])} | {median_and_spread(times["minimal"])} |

horote2 / minimal, first frame: {statistics.median(times["horote2"]) / statistics.median(times["minimal"]):.2f}
(ratio of the medians; per-run ratios {median_and_spread(ratios, 2)}). The times are the
browser's own first-contentful-paint entries, which it reports coarsened (in
steps of {grain:g} ms here).

CPU of all Chromium processes (user and system time of every process under
chromedriver, from /proc), % of one core over {HOLD_SECONDS} s:

| | horote2.html |
| --- | --- |
| idle | {idle:.1f} |
| red slider's left arrow held | {held:.1f} ({steps} steps, each a committed change and a repaint of the disc and label) |
""")
print(results.read_text())
