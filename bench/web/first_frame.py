"""The first paint and the window's first frame of several builds of the page
side by side in one browser, interleaved with minimal.html, their order
reversed every other round; and where each build's time to its first frame
goes: the time from navigation at which each stage of its start is reached,
as hooks installed before the page's scripts see the browser's functions
called (the loader's gzip stream, the module's compile and instantiation,
the window's canvas, its first pixels, its showing, its focus and the end of
the start's script, after which the first frame waits for the browser's next
refresh).

usage: python3 first_frame.py ENGINE ROUNDS MINIMAL_HTML PAGE_HTML...
       ENGINE is chromium or firefox
"""
import pathlib
import shutil
import sys
import tempfile

import bench
import stats

# Run before any script of every page, beside bench.py's frame watch: the
# first time each stage is reached, by the page's clock.
STAGE_HOOKS = """() => {
    const stages = window.horote2Stages = {};
    const reach = name => { if (!(name in stages)) stages[name] = performance.now(); };
    const before = (owner, name, stage) => {
        const original = owner[name];
        owner[name] = function () { reach(stage); return original.apply(this, arguments); };
    };
    const settled = (owner, name, stage, done) => {
        const original = owner[name];
        owner[name] = function () {
            reach(stage);
            return original.apply(this, arguments).then(value => { reach(done); return value; });
        };
    };
    const Unpacking = window.DecompressionStream;
    if (Unpacking)
        window.DecompressionStream = function (format) { reach('gzip stream made'); return new Unpacking(format); };
    settled(WebAssembly, 'compile', 'module unpacked', 'module compiled');
    settled(WebAssembly, 'instantiate', 'instantiating', 'instantiated');
    before(HTMLCanvasElement.prototype, 'getContext', 'window created');
    before(CanvasRenderingContext2D.prototype, 'putImageData', 'first pixels put');
    before(HTMLElement.prototype, 'focus', 'focused');
    // The start's script runs in one callback; a microtask queued in it runs
    // as it returns. The frame then waits for the browser's next refresh.
    const focus = HTMLElement.prototype.focus;
    HTMLElement.prototype.focus = function () {
        if (!('start over' in stages))
            queueMicrotask(() => reach('start over'));
        return focus.apply(this, arguments);
    };
    const hidden = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'hidden');
    Object.defineProperty(HTMLElement.prototype, 'hidden', {
        get: hidden.get,
        set(value) {
            if (!value && this.classList.contains('horote2-window'))
                reach('window shown');
            hidden.set.call(this, value);
        },
        configurable: true});
    document.addEventListener('DOMContentLoaded', () => reach('parsed'));
}"""


def install(browser, hook):
    if hasattr(browser, "devtools"):
        browser.devtools("Page.addScriptToEvaluateOnNewDocument", {"source": "(" + hook + ")()"})
    else:
        browser.command("script.addPreloadScript", functionDeclaration=hook)


def main():
    engine, rounds = sys.argv[1], int(sys.argv[2])
    minimal, *pages = [pathlib.Path(name).resolve() for name in sys.argv[3:]]
    profile = tempfile.mkdtemp(prefix="horote2-first-frame-")
    # Firefox's clock to the microsecond (its own preferences file).
    pathlib.Path(profile, "prefs.js").write_text('user_pref("privacy.reduceTimerPrecision", false);\n')
    browser = bench.browsers.ENGINES[engine](1, profile, False, True, True)
    everything = [minimal] + pages
    paints, frames = ({page: [] for page in everything} for _ in range(2))
    stages = {page: {} for page in pages}
    try:
        bench.watch_frames(browser)
        install(browser, STAGE_HOOKS)
        for page in everything:  # warm-up
            bench.first_paint(browser, page)
        for run in range(rounds):
            for page in everything if run % 2 == 0 else reversed(everything):
                paints[page].append(bench.first_paint(browser, page))
                frames[page].append(bench.canvas_frame(browser, paints[page][-1]))
                if page in stages:
                    for stage, time in browser.call("return window.horote2Stages", ()).items():
                        stages[page].setdefault(stage, []).append(time)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    first = pages[0]
    print(f"{engine}, {rounds} rounds; a ratio is the median of the rounds' [IQR; min–max]\n")
    print(f"| page | first contentful paint, ms | / {minimal.name}'s | first frame showing the canvas, ms | "
          f"/ {minimal.name}'s first paint | / {first.name}'s |\n| --- | --- | --- | --- | --- | --- |")
    for page in everything:
        print(f"| {page} | {stats.figure(paints[page], 1)} | {stats.spread(stats.ratios(paints[page], paints[minimal]), 3)} | "
              f"{stats.figure(frames[page], 1)} | {stats.spread(stats.ratios(frames[page], paints[minimal]), 3)} | "
              f"{stats.spread(stats.ratios(frames[page], frames[first]), 3)} |")
    for page in pages:
        print(f"\n{page}: ms from navigation to each stage of its start\n\n| stage | ms |\n| --- | --- |")
        for stage, times in sorted(stages[page].items(), key=lambda item: stats.median(item[1])):
            print(f"| {stage} | {stats.figure(times, 2)} |")
        print(f"| first frame showing the canvas | {stats.figure(frames[page], 2)} |")


if __name__ == "__main__":
    main()
