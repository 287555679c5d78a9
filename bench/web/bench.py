"""Measures horote2.html in headless Chromium side by side with minimal.html,
a page of the same shape done the browser's own way, in interleaved rounds:
navigation to first contentful frame (the browser's own paint timing), and
the script time of a step of the red slider, each taken by the left arrow
key, in both pages (the browser's own ScriptDuration, through the DevTools
protocol); then, for horote2.html, the script time and the CPU Chromium
spends while the red slider's left arrow is held for ten seconds (its own
repeat), against ten idle seconds.

usage: python3 bench.py HOROTE2_HTML MINIMAL_HTML RUNS RESULTS_MD [REVISION]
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
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

horote2, minimal = (pathlib.Path(argument).resolve() for argument in sys.argv[1:3])
runs = int(sys.argv[3])
results = pathlib.Path(sys.argv[4])
revision = sys.argv[5] if len(sys.argv) > 5 else "an unnamed tree"
HOLD_SECONDS = 10
KEY_STEPS = 40
# The red slider of each page.
RED = {"horote2": '[role=slider][aria-label="赤(Red)"]', "minimal": 'input[aria-label="red"]'}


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


def script_seconds(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "ScriptDuration")


def key_steps(driver, name):
    """Milliseconds of script a step of the red slider takes, each step a
    left arrow key a frame or so after the last."""
    slider = driver.find_element(By.CSS_SELECTOR, RED[name])
    driver.execute_script("arguments[0].focus()", slider)
    time.sleep(0.2)
    before = script_seconds(driver)
    actions = ActionChains(driver)
    for _ in range(KEY_STEPS):
        actions.send_keys(Keys.LEFT).pause(0.05)
    actions.perform()
    time.sleep(0.2)
    return 1000 * (script_seconds(driver) - before) / KEY_STEPS


def quartiles(values):
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return median, q1, q3


def median_and_spread(values, digits=1):
    median, q1, q3 = quartiles(values)
    return "%.*f (IQR %.*f–%.*f)" % (digits, median, digits, q1, digits, q3)


profile = tempfile.mkdtemp(prefix="horote2-bench-")
driver = browser(profile)
try:
    pages = {"horote2": horote2, "minimal": minimal}
    for page in pages.values():  # warm-up
        first_frame(driver, page)
    driver.execute_cdp_cmd("Performance.enable", {})
    times = {name: [] for name in pages}
    steps = {name: [] for name in pages}
    for run in range(runs):
        order = list(pages) if run % 2 == 0 else list(reversed(pages))
        for name in order:
            times[name].append(first_frame(driver, pages[name]))
            steps[name].append(key_steps(driver, name))
    ratios = [h / m for h, m in zip(times["horote2"], times["minimal"])]
    step_ratios = [h / m for h, m in zip(steps["horote2"], steps["minimal"])]

    first_frame(driver, horote2)
    idle = cpu_while(driver, lambda: time.sleep(HOLD_SECONDS))
    arrow = driver.find_element(By.CSS_SELECTOR, RED["horote2"] + ' .horote2-arrow-up')
    box = driver.execute_script("const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height]",
                                arrow)
    def hold():
        actions = ActionBuilder(driver)
        actions.pointer_action.move_to_location(int(box[0] + box[2] / 2), int(box[1] + box[3] / 2))
        actions.pointer_action.pointer_down().pause(HOLD_SECONDS).pointer_up()
        actions.perform()
    script_before = script_seconds(driver)
    held = cpu_while(driver, hold)
    held_script = script_seconds(driver) - script_before
    held_steps = 255 - int(driver.find_element(By.CSS_SELECTOR, RED["horote2"]).get_attribute("aria-valuenow"))
    version = driver.capabilities.get("browserVersion", "?")
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)

every_time = times["horote2"] + times["minimal"]
grain = min((abs(a - b) for a in every_time for b in every_time if a != b), default=0)


def verdict(ratio_values, target):
    return "**holds**" if quartiles(ratio_values)[0] <= target else "**does not hold**"


held_step_ms = 1000 * held_script / held_steps if held_steps else float("nan")
minimal_step_ms = quartiles(steps["minimal"])[0]
results.write_text(f"""# Web page figures

Headless Chromium {version}, {runs} interleaved rounds of both pages in one
browser (after one warm-up load each), measured by `bench/web/run.sh` on
{time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())}, horote2.html built from {revision}; load
average {open("/proc/loadavg").read().split()[0]} at the end. A ratio is the median of the
per-round ratios with its interquartile range.

| target | measured | target | verdict |
| --- | --- | --- | --- |
| first contentful frame, horote2.html / minimal.html | {median_and_spread(ratios, 4)} | ≤ 1.0 | {verdict(ratios, 1.0)} |
| script time of a step by the arrow key, horote2.html / minimal.html | {median_and_spread(step_ratios, 4)} | ≤ 2.0 | {verdict(step_ratios, 2.0)} |
| script time of a step of the held arrow, horote2.html / a key step of minimal.html | {held_step_ms / minimal_step_ms:.4f} | ≤ 2.0 | {"**holds**" if held_step_ms <= 2 * minimal_step_ms else "**does not hold**"} |

| | horote2.html | minimal.html |
| --- | --- | --- |
| file size | {horote2.stat().st_size:,} bytes | {minimal.stat().st_size:,} bytes |
| navigation → first contentful frame, ms | {median_and_spread(times["horote2"])} | {median_and_spread(times["minimal"])} |
| script time of a step by the left arrow key ({KEY_STEPS} a round), ms | {median_and_spread(steps["horote2"], 3)} | {median_and_spread(steps["minimal"], 3)} |

The times to the first frame are the browser's own first-contentful-paint
entries, which it reports coarsened (in steps of {grain:g} ms here). Script time
is Chromium's ScriptDuration (JavaScript and WebAssembly on the page's main
thread), read through the DevTools protocol before and after the steps.

The red slider's left arrow held in horote2.html for {HOLD_SECONDS} s (the
minimal page's range input has no repeat of its own); CPU of all Chromium
processes (user and system time of every process under chromedriver, from
/proc), % of one core:

| | horote2.html |
| --- | --- |
| idle | {idle:.1f} |
| red slider's left arrow held | {held:.1f} ({held_steps} steps, each a committed change and a repaint of the disc and label) |
| script time per step of the held arrow, ms | {held_step_ms:.3f} |
""")
print(results.read_text())
