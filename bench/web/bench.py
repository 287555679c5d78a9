"""Measures horote2.html side by side with minimal.html, a page of the same
shape done the browser's own way, in headless Chromium and in headless
Firefox ESR, each page loaded in turn within every round: navigation to the
first contentful paint (the browser's own paint timing) in both browsers;
in Chromium, which counts its script time (ScriptDuration, through the
DevTools protocol), the script time of a step of the red slider by the left
arrow key in both pages; and in each browser the CPU it spends while
horote2.html's red slider's left arrow is held for ten seconds (its own
repeat), against ten idle seconds.

usage: python3 bench.py HOROTE2_HTML MINIMAL_HTML RUNS RESULTS_MD [REVISION]
"""
import os
import pathlib
import shutil
import sys
import tempfile
import time

sys.path[:0] = [str(pathlib.Path(__file__).resolve().parents[1]),
                str(pathlib.Path(__file__).resolve().parents[2] / "tests/web")]
import browsers  # noqa: E402  the page tests' browser adapters
import stats  # noqa: E402

HOLD_SECONDS = 10
KEY_STEPS = 40
LEFT_KEY = "\ue012"
# The red slider of each page.
RED = {"horote2": '[role=slider][aria-label="赤(Red)"]', "minimal": 'input[aria-label="red"]'}
TARGETS = {"first paint": 1.1, "key step": 2.0, "file bytes": 160 * 1024}
ENGINES = {"chromium": "Chromium", "firefox": "Firefox ESR"}


def first_paint(browser, page):
    """Milliseconds from navigation to the page's first contentful paint."""
    browser.navigate("about:blank")
    browser.navigate(page.as_uri())
    for _ in range(200):
        paints = browser.call(
            "return performance.getEntriesByName('first-contentful-paint').map(e => e.startTime)", ())
        if paints:
            return paints[0]
        time.sleep(0.05)
    raise RuntimeError("no first contentful paint from " + page.name)


def cpu_seconds(root_pid):
    """CPU time of root_pid and its descendants (the browser and its helpers)."""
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
    return sum(t for pid, t in ticks.items() if descends(pid)) / os.sysconf("SC_CLK_TCK")


def root_process(browser):
    return browser.driver.service.process.pid if hasattr(browser, "driver") else browser.process.pid


def cpu_while(browser, action):
    """% of one core the browser's processes take while action runs."""
    before = cpu_seconds(root_process(browser))
    start = time.monotonic()
    action()
    elapsed = time.monotonic() - start
    return 100 * (cpu_seconds(root_process(browser)) - before) / elapsed


def script_seconds(browser):
    metrics = browser.devtools("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "ScriptDuration")


def key_steps(browser, name):
    """Milliseconds of script a step of the red slider takes, each step a
    left arrow key a frame or so after the last."""
    browser.call("document.querySelector(arguments[0]).focus()", (RED[name],))
    time.sleep(0.2)
    before = script_seconds(browser)
    keys = []
    for _ in range(KEY_STEPS):
        keys += [{"type": "keyDown", "value": LEFT_KEY}, {"type": "keyUp", "value": LEFT_KEY},
                 {"type": "pause", "duration": 50}]
    browser.perform([{"type": "key", "id": "keyboard", "actions": keys}])
    browser.release()
    time.sleep(0.2)
    return 1000 * (script_seconds(browser) - before) / KEY_STEPS


def held_arrow(browser, page):
    """CPU idle and with the red slider's left arrow held, and the steps it made."""
    first_paint(browser, page)
    idle = cpu_while(browser, lambda: time.sleep(HOLD_SECONDS))
    # The left arrow: the square at the slider's left end.
    x, y = browser.call("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                        "return [Math.round(r.x + r.height / 2), Math.round(r.y + r.height / 2)]",
                        (RED["horote2"],))
    pointer = [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}, {"type": "pointerDown", "button": 0},
               {"type": "pause", "duration": HOLD_SECONDS * 1000}, {"type": "pointerUp", "button": 0}]
    script_before = script_seconds(browser) if hasattr(browser, "devtools") else None
    held = cpu_while(browser, lambda: browser.perform(
        [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": pointer}]))
    browser.release()
    script = script_seconds(browser) - script_before if script_before is not None else None
    steps = 255 - int(browser.call("return document.querySelector(arguments[0]).getAttribute('aria-valuenow')",
                                   (RED["horote2"],)))
    return {"idle": idle, "held": held, "steps": steps, "script": script}


def measure(engine, pages, runs):
    """One browser's rounds: per page, the first paints and (where the
    browser counts script time) the key steps; then the held arrow."""
    profile = tempfile.mkdtemp(prefix="horote2-bench-")
    browser = browsers.ENGINES[engine](1, profile, False, True)
    try:
        counts_script = hasattr(browser, "devtools")
        if counts_script:
            browser.devtools("Performance.enable", {})
        for page in pages.values():  # warm-up
            first_paint(browser, page)
        paints = {name: [] for name in pages}
        steps = {name: [] for name in pages}
        for run in range(runs):
            order = list(pages) if run % 2 == 0 else list(reversed(pages))
            for name in order:
                paints[name].append(first_paint(browser, pages[name]))
                if counts_script:
                    steps[name].append(key_steps(browser, name))
        held = held_arrow(browser, pages["horote2"])
        version = browser.call("return navigator.userAgent", ())
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    return {"paints": paints, "steps": steps if counts_script else None, "held": held, "version": version}


def grain(values):
    """The smallest difference between two figures: the timer's coarsening."""
    return min((abs(a - b) for a in values for b in values if a != b), default=0)


def engine_report(engine, result):
    paints, steps, held = result["paints"], result["steps"], result["held"]
    paint_ratios = stats.ratios(paints["horote2"], paints["minimal"])
    rows = [f"| first contentful paint, horote2.html / minimal.html, {ENGINES[engine]} | "
            f"{stats.spread(paint_ratios)} | ≤ {TARGETS['first paint']} | {stats.verdict(paint_ratios, TARGETS['first paint'])} |"]
    if steps:
        step_ratios = stats.ratios(steps["horote2"], steps["minimal"])
        rows.append(f"| script time of a step by the arrow key, horote2.html / minimal.html, {ENGINES[engine]} | "
                    f"{stats.spread(step_ratios)} | ≤ {TARGETS['key step']} | {stats.verdict(step_ratios, TARGETS['key step'])} |")
        if held["script"] is not None and held["steps"]:
            held_step = 1000 * held["script"] / held["steps"] / stats.median(steps["minimal"])
            rows.append(f"| script time of a step of the held arrow, horote2.html / a key step of minimal.html, "
                        f"{ENGINES[engine]} | {held_step:.4f} | ≤ {TARGETS['key step']} | "
                        f"{'**holds**' if held_step <= TARGETS['key step'] else '**does not hold**'} |")
    figures = [f"## {ENGINES[engine]}", "", f"`{result['version']}`", "",
               "| | horote2.html | minimal.html |", "| --- | --- | --- |",
               f"| navigation → first contentful paint, ms (in steps of {grain(paints['horote2'] + paints['minimal']):g} ms) | "
               f"{stats.figure(paints['horote2'], 1)} | {stats.figure(paints['minimal'], 1)} |"]
    if steps:
        figures.append(f"| script time of a step by the left arrow key ({KEY_STEPS} a round), ms | "
                       f"{stats.figure(steps['horote2'], 3)} | {stats.figure(steps['minimal'], 3)} |")
    figures += ["", f"horote2.html's red slider's left arrow held for {HOLD_SECONDS} s: the browser's processes "
                f"took {held['held']:.1f} % of one core ({held['idle']:.1f} % idle) for {held['steps']} steps"
                + (f", {1000 * held['script'] / held['steps']:.3f} ms of script a step" if held["script"] and held["steps"] else "")
                + "."]
    return rows, figures


def main():
    horote2, minimal = (pathlib.Path(argument).resolve() for argument in sys.argv[1:3])
    runs = int(sys.argv[3])
    results = pathlib.Path(sys.argv[4])
    revision = sys.argv[5] if len(sys.argv) > 5 else "an unnamed tree"
    load_before = open("/proc/loadavg").read().split()[:3]
    started = time.gmtime()
    pages = {"horote2": horote2, "minimal": minimal}
    measured = {engine: measure(engine, pages, runs) for engine in ENGINES}
    size = horote2.stat().st_size
    rows, figures = [], []
    for engine, result in measured.items():
        engine_rows, engine_figures = engine_report(engine, result)
        rows += engine_rows
        figures += [""] + engine_figures
    rows.append(f"| file size of horote2.html, bytes (160 KB = {TARGETS['file bytes']:,}) | {size:,} | ≤ {TARGETS['file bytes']:,} | "
                f"{'**holds**' if size <= TARGETS['file bytes'] else '**does not hold**'} |")
    holding = sum("**holds**" in row for row in rows)
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")), "?")
    text = "\n".join([
        "# Web page figures",
        "",
        f"Measured by `bench/web/run.sh` on {time.strftime('%Y-%m-%d %H:%M UTC', started)}, horote2.html built from",
        f"{revision}, on a machine with {os.cpu_count()} cores ({cpu}); load average {' '.join(load_before)} at the",
        f"start, {' '.join(open('/proc/loadavg').read().split()[:3])} at the end. Headless Chromium and Firefox ESR, "
        f"{runs} interleaved rounds",
        "of both pages in each browser (after one warm-up load each). A ratio is the median of the per-round",
        "ratios, `median [IQR q1–q3; min–max]`; a page's own figures are `median (q1–q3)`. Script time is",
        "Chromium's ScriptDuration (JavaScript and WebAssembly on the page's main thread); Firefox has no such",
        "counter that a driver can read, so its rounds measure the first paint only.",
        "",
        f"horote2.html meets {holding} of its {len(rows)} targets in this run.",
        "",
        "| target | measured | target | verdict |",
        "| --- | --- | --- | --- |",
        *rows,
        *figures,
        "",
        "The times to the first paint are the browsers' own first-contentful-paint entries, which they",
        "report coarsened. CPU is the user and system time of every process of the browser, from /proc.",
        "",
    ])
    results.write_text(text)
    print(text)


if __name__ == "__main__":
    main()
