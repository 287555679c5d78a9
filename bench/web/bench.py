"""Measures horote2.html side by side with minimal.html, a page of the same
shape done the browser's own way, in headless Chromium and in headless
Firefox ESR, each page loaded in turn within every round: navigation to the
first contentful paint (the browser's own paint timing) and the first frame
that shows the page's canvas (its window; horote2.html's first paint may be
its starting notice) in both browsers; in both browsers the main thread's
time of a step of the red slider by the left arrow key by the page's own
clock; in Chromium, which counts its script time (ScriptDuration, through the
DevTools protocol), the script time of such a step in both pages, each page
in a Chromium of its own and their keys in turn (interleaved_key_steps); and
in each browser the CPU it spends while horote2.html's red slider's left
arrow is held for ten seconds (its own repeat), against ten idle seconds, in
Chromium with minimal.html's keys pressed beside it for its script's ratio.

usage: python3 bench.py HOROTE2_HTML MINIMAL_HTML RUNS RESULTS_MD [REVISION]
"""
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import time

sys.path[:0] = [str(pathlib.Path(__file__).resolve().parents[1]),
                str(pathlib.Path(__file__).resolve().parents[2] / "tests/web")]
import browsers  # noqa: E402  the page tests' browser adapters
import stats  # noqa: E402

HOLD_SECONDS = 10
KEY_STEPS = 40
# A key step comes about a frame or so after the last.
STEP_MILLISECONDS = 50
LEFT_KEY = "\ue012"
# The red slider of each page.
RED = {"horote2": '[role=slider][aria-label="赤(Red)"]', "minimal": 'input[aria-label="red"]'}
TARGETS = {"first paint": 1.1, "key step": 2.0, "file bytes": 160 * 1024}
ENGINES = {"chromium": "Chromium", "firefox": "Firefox ESR"}


# Run before any script of every page: the time of the first frame in which a
# canvas of some size is shown, as the page's clock has it once that frame's
# rendering is over (a message posted from its animation callback).
FRAME_WATCH = """() => {
    const shown = () => [...document.querySelectorAll('canvas')].some(
        c => c.width * c.height >= 10000 && c.getClientRects().length > 0);
    const look = () => {
        if (window.canvasFrame !== undefined)
            return;
        if (shown()) {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => { window.canvasFrame = performance.now(); };
            channel.port2.postMessage(0);
            window.canvasFrame = null;
            return;
        }
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
}"""

# Installed in a page: the main thread's time of each key step, by the page's
# clock: the key's handlers (from a capture listener on the window, the first
# to hear it, to a message posted there, which comes once every handler is
# done) and the frame after it (from an animation callback asked for there,
# the first of that frame, to a message posted from it, once the frame is
# rendered).
STEP_CLOCK = """
    window.stepTimes = [];
    window.addEventListener('keydown', () => {
        const start = performance.now(), handlers = new MessageChannel();
        let spent = 0;
        handlers.port1.onmessage = () => { spent += performance.now() - start; };
        handlers.port2.postMessage(0);
        requestAnimationFrame(() => {
            const frameStart = performance.now(), frame = new MessageChannel();
            frame.port1.onmessage = () => { window.stepTimes.push(spent + performance.now() - frameStart); };
            frame.port2.postMessage(0);
        });
    }, true);
"""


def watch_frames(browser):
    if hasattr(browser, "devtools"):
        browser.devtools("Page.addScriptToEvaluateOnNewDocument", {"source": "(" + FRAME_WATCH + ")()"})
    else:
        browser.command("script.addPreloadScript", functionDeclaration=FRAME_WATCH)


def canvas_frame(browser, paint):
    """Milliseconds from navigation to the first frame showing a canvas, the
    page's first contentful paint being paint. Firefox runs the animation
    callbacks of a refresh that comes before the document is parsed, but
    paints nothing in it: a canvas shown there is painted a refresh later,
    by the first contentful paint (its time is the refresh's, where
    Chromium's is the frame's presentation, after the frame)."""
    for _ in range(200):
        frame = browser.call("return window.canvasFrame", ())
        if frame:
            return frame if hasattr(browser, "devtools") else max(frame, paint)
        time.sleep(0.05)
    raise RuntimeError("no canvas shown")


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


def press_left_key(browser, count=1, pause=STEP_MILLISECONDS):
    """count presses of the left arrow key, each followed by pause ms."""
    keys = []
    for _ in range(count):
        keys += [{"type": "keyDown", "value": LEFT_KEY}, {"type": "keyUp", "value": LEFT_KEY},
                 {"type": "pause", "duration": pause}]
    browser.perform([{"type": "key", "id": "keyboard", "actions": keys}])


def press_left_keys(browser):
    """KEY_STEPS presses of the left arrow key, each a frame or so after the
    last, and a moment for the last one's frame."""
    press_left_key(browser, KEY_STEPS)
    browser.release()
    time.sleep(0.2)


def key_steps(browser, name):
    """Milliseconds of script a step of the red slider takes, each step a
    left arrow key a frame or so after the last."""
    browser.call("document.querySelector(arguments[0]).focus()", (RED[name],))
    time.sleep(0.2)
    before = script_seconds(browser)
    press_left_keys(browser)
    return 1000 * (script_seconds(browser) - before) / KEY_STEPS


def page_name(page):
    """Which page's red slider a page has: a page named minimal*.html is
    stepped as minimal.html, any other as horote2.html."""
    return "minimal" if page.name.startswith("minimal") else "horote2"


def interleaved_key_steps(browsers, pages, order):
    """Milliseconds of script a step of each page takes, in a fresh load of
    each, each page in a browser of its own and their keys in turn in the
    order given. The machine's speed drifts by as much as twice from one
    second to the next (a shared machine, and a virtual one): pages stepped
    one after the other meet different speeds, where a key of each after
    the other's meets the same."""
    for browser, page in zip(browsers, pages):
        first_paint(browser, page)
        browser.call("document.querySelector(arguments[0]).focus()", (RED[page_name(page)],))
    time.sleep(0.2)
    before = [script_seconds(browser) for browser in browsers]
    # A page's keys come about as often as in key_steps, whatever the
    # number of pages.
    pause = STEP_MILLISECONDS // len(pages)
    for _ in range(KEY_STEPS):
        for index in order:
            press_left_key(browsers[index], pause=pause)
    time.sleep(0.2)
    for browser in browsers:
        browser.release()
    return [1000 * (script_seconds(browser) - start) / KEY_STEPS
            for browser, start in zip(browsers, before)]


def clocked_steps(browser, name):
    """Milliseconds of the main thread a step of the red slider takes by
    the page's clock (STEP_CLOCK), each step a left arrow key a frame or so
    after the last."""
    browser.call(STEP_CLOCK + "document.querySelector(arguments[0]).focus()", (RED[name],))
    time.sleep(0.2)
    press_left_keys(browser)
    times = browser.call("return window.stepTimes", ())
    return sum(times) / len(times)


def held_arrow(browser, pages, beside=None):
    """CPU idle and with horote2.html's red slider's left arrow held, and
    the steps it made; with a browser beside, the script a key step of
    minimal.html takes there, its keys pressed while the arrow is held."""
    page = pages["horote2"]
    first_paint(browser, page)
    idle = cpu_while(browser, lambda: time.sleep(HOLD_SECONDS))
    if beside:
        first_paint(beside, pages["minimal"])
        beside.call("document.querySelector(arguments[0]).focus()", (RED["minimal"],))
        keys = HOLD_SECONDS * 1000 // STEP_MILLISECONDS
        beside_before = script_seconds(beside)
        pressing = threading.Thread(target=press_left_key, args=(beside, keys))
    # The left arrow: the square at the slider's left end.
    x, y = browser.call("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                        "return [Math.round(r.x + r.height / 2), Math.round(r.y + r.height / 2)]",
                        (RED["horote2"],))
    pointer = [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}, {"type": "pointerDown", "button": 0},
               {"type": "pause", "duration": HOLD_SECONDS * 1000}, {"type": "pointerUp", "button": 0}]
    script_before = script_seconds(browser) if hasattr(browser, "devtools") else None
    if beside:
        pressing.start()
    held = cpu_while(browser, lambda: browser.perform(
        [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": pointer}]))
    browser.release()
    script = script_seconds(browser) - script_before if script_before is not None else None
    beside_step = None
    if beside:
        pressing.join()
        beside.release()
        beside_step = 1000 * (script_seconds(beside) - beside_before) / keys
    steps = 255 - int(browser.call("return document.querySelector(arguments[0]).getAttribute('aria-valuenow')",
                                   (RED["horote2"],)))
    return {"idle": idle, "held": held, "steps": steps, "script": script, "beside step": beside_step}


def measure(engine, pages, runs):
    """One browser's rounds: per page, the first paints and the steps by
    the page's clock, and (where the browser counts script time) the key
    steps, minimal.html's in a second browser beside the first; then the
    held arrow."""
    profile, beside_profile = tempfile.mkdtemp(prefix="horote2-bench-"), tempfile.mkdtemp(prefix="horote2-bench-")
    # Firefox's clock to the microsecond, not coarsened to the millisecond
    # (its own preferences file, which the driver's user.js leaves as it is).
    pathlib.Path(profile, "prefs.js").write_text('user_pref("privacy.reduceTimerPrecision", false);\n')
    browser = browsers.ENGINES[engine](1, profile, False, True, True)
    beside = None
    try:
        counts_script = hasattr(browser, "devtools")
        if counts_script:
            beside = browsers.ENGINES[engine](1, beside_profile, False, True, True)
            for each in (browser, beside):
                each.devtools("Performance.enable", {})
            first_paint(beside, pages["minimal"])  # warm-up
        watch_frames(browser)
        for page in pages.values():  # warm-up
            first_paint(browser, page)
        paints = {name: [] for name in pages}
        frames = {name: [] for name in pages}
        steps = {name: [] for name in pages}
        clocked = {name: [] for name in pages}
        for run in range(runs):
            order = list(pages) if run % 2 == 0 else list(reversed(pages))
            for name in order:
                paints[name].append(first_paint(browser, pages[name]))
                frames[name].append(canvas_frame(browser, paints[name][-1]))
                first_paint(browser, pages[name])
                clocked[name].append(clocked_steps(browser, name))
            if counts_script:
                turns = [0, 1] if run % 2 == 0 else [1, 0]
                for name, step in zip(("horote2", "minimal"), interleaved_key_steps(
                        [browser, beside], [pages["horote2"], pages["minimal"]], turns)):
                    steps[name].append(step)
        held = held_arrow(browser, pages, beside)
        version = browser.call("return navigator.userAgent", ())
    finally:
        browser.close()
        if beside:
            beside.close()
        for folder in (profile, beside_profile):
            shutil.rmtree(folder, ignore_errors=True)
    return {"paints": paints, "frames": frames, "steps": steps if counts_script else None, "clocked": clocked,
            "held": held, "version": version}


def grain(values):
    """The smallest difference between two figures: the timer's coarsening."""
    return min((abs(a - b) for a in values for b in values if a != b), default=0)


def engine_report(engine, result):
    paints, frames, steps, clocked, held = (result[key] for key in ("paints", "frames", "steps", "clocked", "held"))
    paint_ratios = stats.ratios(paints["horote2"], paints["minimal"])
    frame_ratios = stats.ratios(frames["horote2"], paints["minimal"])
    clocked_ratios = stats.ratios(clocked["horote2"], clocked["minimal"])
    rows = [f"| first contentful paint, horote2.html / minimal.html, {ENGINES[engine]} | "
            f"{stats.spread(paint_ratios)} | ≤ {TARGETS['first paint']} | {stats.verdict(paint_ratios, TARGETS['first paint'])} |",
            f"| the window's first frame, horote2.html / minimal.html's first contentful paint, {ENGINES[engine]} | "
            f"{stats.spread(frame_ratios)} | ≤ {TARGETS['first paint']} | {stats.verdict(frame_ratios, TARGETS['first paint'])} |"]
    if not steps:
        rows.append(f"| main-thread time of a step by the arrow key (the page's clock), horote2.html / minimal.html, "
                    f"{ENGINES[engine]} | {stats.spread(clocked_ratios)} | ≤ {TARGETS['key step']} | "
                    f"{stats.verdict(clocked_ratios, TARGETS['key step'])} |")
    if steps:
        step_ratios = stats.ratios(steps["horote2"], steps["minimal"])
        rows.append(f"| script time of a step by the arrow key, horote2.html / minimal.html, {ENGINES[engine]} | "
                    f"{stats.spread(step_ratios)} | ≤ {TARGETS['key step']} | {stats.verdict(step_ratios, TARGETS['key step'])} |")
        if held["script"] is not None and held["steps"]:
            held_step = 1000 * held["script"] / held["steps"] / held["beside step"]
            rows.append(f"| script time of a step of the held arrow, horote2.html / a key step of minimal.html "
                        f"pressed beside it, "
                        f"{ENGINES[engine]} | {held_step:.4f} | ≤ {TARGETS['key step']} | "
                        f"{'**holds**' if held_step <= TARGETS['key step'] else '**does not hold**'} |")
    figures = [f"## {ENGINES[engine]}", "", f"`{result['version']}`", "",
               "| | horote2.html | minimal.html |", "| --- | --- | --- |",
               f"| navigation → first contentful paint, ms (in steps of {grain(paints['horote2'] + paints['minimal']):g} ms) | "
               f"{stats.figure(paints['horote2'], 1)} | {stats.figure(paints['minimal'], 1)} |",
               f"| navigation → the first frame showing the canvas, ms | {stats.figure(frames['horote2'], 1)} | "
               f"{stats.figure(frames['minimal'], 1)} |",
               f"| main-thread time of a step by the left arrow key, the page's clock ({KEY_STEPS} a round), ms | "
               f"{stats.figure(clocked['horote2'], 3)} | {stats.figure(clocked['minimal'], 3)} |"]
    if steps:
        figures.append(f"| the same, horote2.html / minimal.html (not a target here: ScriptDuration is) | "
                       f"{stats.spread(clocked_ratios)} | |")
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
        f"{revision}, on a machine with {os.cpu_count()} cores ({cpu})"
        + (f", pinned to CPUs {os.environ['CPUS']}" if os.environ.get("CPUS") else "")
        + f"; load average {' '.join(load_before)} at the",
        f"start, {' '.join(open('/proc/loadavg').read().split()[:3])} at the end. Headless Chromium and Firefox ESR, "
        f"{runs} interleaved rounds",
        "of both pages in each browser (after one warm-up load each). A ratio is the median of the per-round",
        "ratios, `median [IQR q1–q3; min–max]`; a page's own figures are `median (q1–q3)`. Script time is",
        "Chromium's ScriptDuration (JavaScript and WebAssembly on the page's main thread), each page's key",
        "steps in a Chromium of its own, a key of each page after the other's, and the held arrow's beside",
        "minimal.html's keys pressed at the same time, so that the machine's drift falls on both alike; Firefox has no such",
        "counter that a driver can read, so there a step is timed by the page's own clock (its clock to the",
        "microsecond): the key's handlers, from a capture listener on the window to a message posted there,",
        "and the frame after it, from its first animation callback to a message posted from that, rendering",
        "included. The window's first frame is the first frame that shows a canvas of the page, by the page's",
        "clock once that frame is rendered (in Firefox no sooner than the first contentful paint: a refresh",
        "before the document is parsed paints nothing), against minimal.html's first contentful paint;",
        "horote2.html's own first contentful paint is its starting notice where a refresh comes between the",
        "parser's end and the program's start, else the window. Both browsers begin frames at 60 Hz at a",
        "phase of their own each load, so a page's first frame varies by up to a refresh (16.7 ms) from load",
        "to load.",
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
