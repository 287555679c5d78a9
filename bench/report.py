"""Writes the native benchmark's figures (bench/native.py) as a Markdown
report: the targets with their verdicts first, then each section's figures,
then the browser's results and the notes kept beside them. Every ratio is a
per-round ratio (bench/stats.py)."""
import os
import platform
import subprocess
import time

import stats

BUS_NAMES = {"session": "with a session bus", "none": "without a bus"}
AGAINST_MINIMAL = [  # what, metric, target against qt_minimal
    ("fork → first painted frame, scale 1", "painted1", 1.0),
    ("fork → first painted frame, scale 2", "painted2", 1.0),
    ("start-up CPU, scale 1", "cpu1", 0.95),
    ("start-up CPU, scale 2", "cpu2", 0.95),
    ("peak RSS, scale 1", "rss1", 0.9),
    ("peak RSS, scale 2", "rss2", 0.9),
    ("one arrow click, program + X CPU", "step.both_us", 0.8),
    ("one arrow click, scale 2, program + X CPU", "step2.both_us", 0.8),
    ("held arrow, program + X CPU", "held.both_pct", 0.8),
    ("held arrow, scale 2, program + X CPU", "held2.both_pct", 0.8),
    ("held trough, program + X CPU", "trough.both_pct", 0.8),
    ("held trough, scale 2, program + X CPU", "trough2.both_pct", 0.8),
    ("click → pixels latency", "step.lat_us", 0.8),
]
WITHIN_QTGUI = 1.05
STARTUP_INSTRUCTIONS = 0.92


def section_of(metric):
    return {"painted": "startup", "cpu1": "startup", "cpu2": "startup", "rss": "startup", "step": "change",
            "drag": "change", "held": "held", "trough": "held"}[
        next(key for key in ("painted", "cpu1", "cpu2", "rss", "step", "drag", "held", "trough") if metric.startswith(key))]


def write(bench, minutes, soak):
    r = bench.records
    wants = bench.sections.__contains__
    head = bench.headline

    def per_round(metric, entry, reference, other=None):
        return stats.ratios(r[metric][entry], r[other or metric][reference])

    def name_of(name):
        return name if name == "horote2" else f"{name} (HOROTE2_BASELINE)"

    lines = []
    add = lines.append
    verdicts = []  # (holds, text) of horote2's targets, headline bus

    def target_row(what, metric, reference, target):
        for name in bench.contenders:
            cells = " ".join(f"{stats.spread(per_round(metric, f'{name}@{bus}', f'{reference}@{bus}'))} |"
                             for bus in bench.buses)
            values = per_round(metric, f"{name}@{head}", f"{reference}@{head}")
            verdict = stats.verdict(values, target)
            add(f"| {what} / {reference} — {name_of(name)} | {cells} ≤ {target} | {verdict} |")
            if name == "horote2":
                verdicts.append((stats.holds(values, target), f"{what} / {reference} {stats.median(values):.4f}"))

    bus_columns = " ".join(f"{BUS_NAMES[bus]} |" for bus in bench.buses)
    rule = " ".join("--- |" for _ in bench.buses)
    add(f"| target | {bus_columns} target | verdict ({BUS_NAMES[head]}) |")
    add(f"| --- | {rule} --- | --- |")
    for reference, within in (("qt_minimal", None), ("qtgui_minimal", WITHIN_QTGUI)):
        for what, metric, target in AGAINST_MINIMAL:
            if wants(section_of(metric)):
                target_row(what, metric, reference, within or target)
    if wants("huge"):
        for name in bench.contenders:
            entry = f"{name}@{head}"
            growth = [a - b for a, b in zip(r["huge.after_kb"][entry], r["huge.before_kb"][entry])]
            bounded = stats.median(growth) <= bench.HUGE_BOUND_KB and min(r["huge.running"][entry]) == 1
            empty = " |" * (len(bench.buses) - 1)
            add(f"| window of 32767 × 32767: peak RSS grows by at most {bench.HUGE_BOUND_KB // 1024} MB — {name_of(name)} | "
                f"{stats.figure(growth, 0)} kB |{empty} bounded | {'**holds**' if bounded else '**does not hold**'} |")
            if name == "horote2":
                verdicts.append((bounded, "a window of 32767 × 32767 bounded"))
    if wants("instructions"):
        for name in bench.contenders:
            counted = bench.counts.get(("startup", f"{name}@{head}"))
            reference = bench.counts.get(("startup", f"qt_minimal@{head}"))
            if counted and reference:
                ratio = counted / reference
                verdict = "**holds**" if ratio <= STARTUP_INSTRUCTIONS else "**does not hold**"
                empty = " |" * (len(bench.buses) - 1)
                add(f"| start-up instructions / qt_minimal — {name_of(name)} | {ratio:.4f} (callgrind, once) |{empty} "
                    f"≤ {STARTUP_INSTRUCTIONS} | {verdict} |")
                if name == "horote2":
                    verdicts.append((ratio <= STARTUP_INSTRUCTIONS, f"start-up instructions / qt_minimal {ratio:.4f}"))
    targets = list(lines)
    lines.clear()

    held = [text for ok, text in verdicts if ok]
    missed = [text for ok, text in verdicts if not ok]
    revision = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
    changed = subprocess.run(["git", "diff", "--quiet", "HEAD", "--", "."]).returncode != 0
    horote2 = bench.command["horote2"][0]
    add("# Benchmark results")
    add("")
    if os.environ.get("LABEL"):
        add(f"**{os.environ['LABEL']}**")
        add("")
    cpu = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")), "?")
    add(f"Measured by `bench/run.sh{' ' + ' '.join(bench.sections) if bench.sections != bench.SECTIONS else ''}` "
        f"on {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} in about {minutes} min, on a machine with")
    add(f"{os.cpu_count()} cores ({cpu}), Debian {open('/etc/debian_version').read().strip()}, "
        f"Xvfb {bench.screen.replace('x', ' × ')} × 24; "
        + (f"pinned to CPUs {os.environ['CPUS']}; " if os.environ.get("CPUS") else "")
        + f"load average {bench.load_at_start} at the start and {' '.join(open('/proc/loadavg').read().split()[:3])} at the end.")
    add(f"horote2: `{horote2}`" + ("" if os.environ.get("HOROTE2") else
                                   f" built from {revision}{'+changes' if changed else ''}") + ".")
    if "baseline" in bench.contenders:
        add(f"Baseline horote2: `{bench.command['baseline'][0]}`.")
    add("Compared with `bench/qt_minimal.cpp`, the smallest Qt 6 Widgets program of horote2's shape, and")
    add("`bench/qtgui_minimal.cpp`, the same on Qt's GUI layer alone (no Qt Widgets linked)"
        + (f";\nthe shared `qt_min.cpp` from `{bench.yardstick}` measured beside them as a cross-check" if bench.yardstick else "")
        + ".")
    add("")
    add(f"Every timed measurement ran in {bench.rounds} rounds (the huge window in {bench.HUGE_ROUNDS}), the programs interleaved")
    add(f"within each round ({' '.join(bench.order)}, reversed every other round),")
    add(f"{' and '.join(BUS_NAMES[bus] for bus in bench.buses)}. A ratio is the median of the per-round ratios, with the")
    add("interquartile range and the minimum–maximum across rounds: `median [IQR q1–q3; min–max]`; a")
    add("program's own figures are `median (q1–q3)`. A target holds when the median is within it.")
    add("Instruction counts (callgrind) are taken once, as they repeat to a few parts in a thousand.")
    add("")
    add("## Targets")
    add("")
    add(f"horote2 meets {len(held)} of its {len(verdicts)} targets in this run ({BUS_NAMES[head]}).")
    add("")
    add("- **Hold:** " + ("; ".join(held) if held else "none") + ".")
    add("- **Do not hold:** " + ("; ".join(missed) if missed else "none") + ".")
    add("")
    lines.extend(targets)

    if wants("startup"):
        add("")
        add("## Start-up")
        add("")
        add("`bench/xprobe start`: fork to the last damage of the first frame (X DAMAGE watched from the")
        add("window's creation; the frame is over once 300 ms pass without damage), then the peak resident")
        add("memory (VmHWM) and the CPU of every thread of the program and of the X server up to then.")
        for name in ("qt_minimal", "qtgui_minimal"):
            differences = [f"{stats.figure([a - b for a, b in zip(r[f'rss{s}'][f'horote2@{head}'], r[f'rss{s}'][f'{name}@{head}'])], 0)} kB at scale {s}"
                           for s in (1, 2)]
            add(f"Peak RSS of horote2 minus {name}'s, per round, {BUS_NAMES[head]}: {', '.join(differences)}.")
        for scale in (1, 2):
            add("")
            add(f"### Scale {scale}" + (f" (QT_SCALE_FACTOR={scale})" if scale != 1 else ""))
            add("")
            add("| program | fork → first painted frame, ms | peak RSS, kB | program CPU, ms | X server CPU, ms |")
            add("| --- | --- | --- | --- | --- |")
            for entry in bench.order + (["floor"] if scale == 1 else []):
                label = "bare Xlib window (`bench/bare_window`)" if entry == "floor" else program_label(entry)
                add(f"| {label} | {stats.figure(r[f'painted{scale}'][entry], 1)} | {stats.figure(r[f'rss{scale}'][entry], 0)} | "
                    f"{stats.figure(r[f'cpu{scale}'][entry], 1)} | {stats.figure(r[f'xcpu{scale}'][entry], 1)} |")

    if wants("change"):
        arrow = bench.arrow
        add("")
        add("## One change, end to end")
        add("")
        add(f"`bench/xprobe step`, {bench.CLICKS} clicks a round after three warm-up clicks, median per round: XTest press")
        add(f"and release on the red slider's left arrow (horote2 at {arrow['horote2']}, the minimal programs at")
        add(f"{arrow['qt_minimal']}, window pixels); the CPU of program and X server from just before the press to")
        add("the last damage, and the latency from the press to the last damage (click → pixels). The same")
        add("for two ways of making the whole window paint: *expose* (a window covering ours destroyed) and")
        add("*repaint* (the window made one pixel taller and back by the X server).")
        add("")
        add("| program | change: program + X, µs | program µs | X µs | click → pixels, µs | damaged px |")
        add("| --- | --- | --- | --- | --- | --- |")
        for entry in bench.order:
            add(f"| {program_label(entry)} | " + " | ".join(stats.figure(r[f'step.{key}'][entry], 0) for key in
                                                          ("both_us", "client_us", "x_us", "lat_us", "area_px")) + " |")
        add("")
        add("")
        add("The same click at scales 2 and 4 (QT_SCALE_FACTOR, the arrow at its scaled place), where the")
        add("program is measured there; and a move of the red slider's thumb, dragged 2 pixels at a time")
        add("from 255 (horote2 shows the thumb only and commits on release; Qt Widgets' scroll bar commits")
        add("every move, so its move repaints the discs too; qtgui_minimal has no drag).")
        add("")
        add("| program | scale 2: program + X, µs | click → pixels, µs | scale 4: program + X, µs | click → pixels, µs | scale 4 / scale 2 | drag move: program + X, µs | move → pixels, µs |")
        add("| --- | --- | --- | --- | --- | --- | --- | --- |")
        for entry in bench.order:
            has = lambda kind: bool(r[f"{kind}.both_us"].get(entry))  # noqa: E731
            cell = lambda kind, key: stats.figure(r[f"{kind}.{key}"][entry], 0) if has(kind) else "—"  # noqa: E731
            ratio = (stats.spread(stats.ratios(r["step4.both_us"][entry], r["step2.both_us"][entry]))
                     if has("step4") and has("step2") else "—")
            add(f"| {program_label(entry)} | {cell('step2', 'both_us')} | {cell('step2', 'lat_us')} | "
                f"{cell('step4', 'both_us')} | {cell('step4', 'lat_us')} | {ratio} | {cell('drag', 'both_us')} | "
                f"{cell('drag', 'lat_us')} |")
        add("")
        add("| program | expose: program + X, µs | program µs | X µs | repaint: program + X, µs | program µs | X µs | one change / repaint |")
        add("| --- | --- | --- | --- | --- | --- | --- | --- |")
        for entry in bench.order:
            cells = [stats.figure(r[f"{kind}.{key}"][entry], 0) for kind in ("expose", "resize")
                     for key in ("both_us", "client_us", "x_us")]
            change_over_repaint = stats.spread(stats.ratios(r["step.both_us"][entry], r["resize.both_us"][entry]))
            add(f"| {program_label(entry)} | {' | '.join(cells)} | {change_over_repaint} |")

    if wants("held"):
        add("")
        add("## Held arrow and held trough")
        add("")
        add(f"`bench/xprobe hold -H {bench.HOLD_SECONDS}`: the red slider's left arrow, or its trough just right of that")
        add(f"arrow, pressed for {bench.HOLD_SECONDS} s at scales 1 and 2; CPU of program and X server over the hold, as a")
        add("percentage of one core; *changes* counts bursts of damage (one per committed change). The")
        add("repeat's first delay and period are each program's own; a held trough pages down until the")
        add("thumb reaches the pointer (qtgui_minimal goes on repainting its bar at 0).")
        for kind, what in (("held", "Arrow, scale 1"), ("trough", "Trough, scale 1"), ("held2", "Arrow, scale 2"),
                           ("trough2", "Trough, scale 2")):
            add("")
            add(f"### {what}")
            add("")
            add("| program | program + X, % | program % | X % | changes | program + X per change, µs |")
            add("| --- | --- | --- | --- | --- | --- |")
            for entry in bench.order:
                if r[f"{kind}.both_pct"].get(entry):
                    add(f"| {program_label(entry)} | {stats.figure(r[f'{kind}.both_pct'][entry], 3)} | "
                        f"{stats.figure(r[f'{kind}.client_cpu_pct'][entry], 3)} | {stats.figure(r[f'{kind}.x_cpu_pct'][entry], 3)} | "
                        f"{stats.figure(r[f'{kind}.bursts'][entry], 0)} | {stats.figure(r[f'{kind}.per_change_us'][entry], 0)} |")

    if wants("instructions"):
        add("")
        add("## Instructions")
        add("")
        add("`valgrind --tool=callgrind`, every thread of the program's own process: start-up from exec until")
        add("the window has been quiet for 5 s (the idle wait costs next to nothing); a")
        add(f"click as the difference between a run with {bench.COUNTED_CLICKS} clicks on the red slider's left arrow and one with")
        add("none, divided by the clicks. Shapings are the calls of HarfBuzz's `hb_shape_plan_execute` at start-up;")
        add("*lines measured* is the calls of horote2's Qt host to measure a line of text at start-up")
        add("(`QtPlatform::measureText`, once for each line and style its text cache had not met).")
        add("")
        add("| program | start-up instructions | shapings at start-up | lines measured | one click, instructions |")
        add("| --- | --- | --- | --- | --- |")
        for entry in [f"{name}@{bus}" for bus in bench.buses for name in bench.programs if name != "qt_min"]:
            click = bench.counts.get(("click", entry))
            add(f"| {program_label(entry)} | {bench.counts[('startup', entry)]:,} | {bench.counts[('shapings', entry)]:,} | "
                f"{bench.counts.get(('measured', entry), '')} | "
                + (f"{click:,.0f}" if click is not None else "") + " |")
        for reference in ("qt_minimal", "qtgui_minimal"):
            for name in bench.contenders:
                mine, theirs = bench.counts.get(("click", f"{name}@{head}")), bench.counts.get(("click", f"{reference}@{head}"))
                if mine and theirs:
                    add(f"\nOne click, {name_of(name)} / {reference}, instructions: {mine / theirs:.4f}.")
        for name in bench.contenders:
            one, two, four = (bench.counts.get((key, f"{name}@{head}")) for key in ("click", "click2", "click4"))
            if one and two and four:
                add(f"\nOne click of {name_of(name)} by scale, instructions: {one:,.0f} at scale 1, {two:,.0f} at 2, "
                    f"{four:,.0f} at 4; scale 4 / scale 2 {four / two:.2f} for 4 times the pixels.")

    if wants("huge"):
        add("")
        add("## A window of 32767 × 32767")
        add("")
        add("`bench/xprobe huge`: once the first frame is painted, the X server makes the window 32767 × 32767")
        add("pixels (4 GB a frame at 32 bits a pixel); the peak resident memory before and 500 ms after the")
        add(f"last damage, {BUS_NAMES[head]}, {bench.HUGE_ROUNDS} rounds.")
        add("")
        add("| program | peak RSS before, kB | after, kB | still running |")
        add("| --- | --- | --- | --- |")
        for entry in bench.order:
            if entry.endswith("@" + head):
                running = "yes" if min(r["huge.running"][entry]) == 1 else "no"
                add(f"| {entry.split('@')[0]} | {stats.figure(r['huge.before_kb'][entry], 0)} | "
                    f"{stats.figure(r['huge.after_kb'][entry], 0)} | {running} |")

    if wants("paint"):
        p = lambda name: r["paint." + name]["bench"]  # noqa: E731
        add("")
        add("## Painting benchmarks")
        add("")
        add("`bench/paint_bench` (Google Benchmark), one process a round; CPU of the whole process per")
        add("iteration, µs, so work QPainter hands to Qt's threads is counted. Not end to end: the")
        add("figures above are what a user's machine pays.")
        add("")
        add("| benchmark | process CPU, µs |")
        add("| --- | --- |")
        for name, what in (("committedChange1", "one committed change, scale 1 (the channel update and the repaint of what it dirtied)"),
                           ("fullRepaint1", "the whole window, scale 1"),
                           ("committedChange2", "one committed change, scale 2"),
                           ("fullRepaint2", "the whole window, scale 2"),
                           ("ourPainterDiscs0", "three discs, our painter, centres at fractional pixels (as horote2 draws them)"),
                           ("qpainterDiscs0", "three discs, QPainter, `drawEllipse(QPointF, qreal, qreal)`, same circles"),
                           ("ourPainterDiscs1", "three discs, our painter, whole-pixel circles"),
                           ("qpainterDiscs1", "three discs, QPainter, `drawEllipse(QPoint, int, int)` (as the minimal programs draw them)")):
            add(f"| {what} | {stats.figure(p(name), 1)} |")
        add("")
        add("| ratio | per-round value |")
        add("| --- | --- |")
        add(f"| our painter / QPainter, fractional circles | {stats.spread(stats.ratios(p('ourPainterDiscs0'), p('qpainterDiscs0')))} |")
        add(f"| our painter / QPainter, whole-pixel circles | {stats.spread(stats.ratios(p('ourPainterDiscs1'), p('qpainterDiscs1')))} |")
        add(f"| one change / whole window, scale 1 | {stats.spread(stats.ratios(p('committedChange1'), p('fullRepaint1')))} |")
        add(f"| one change / whole window, scale 2 | {stats.spread(stats.ratios(p('committedChange2'), p('fullRepaint2')))} |")
        if r.get("paint.captionFit1"):
            add("")
            add("The red label's fit of its 256 captions through Qt's text engine, with the channel's name said")
            add("1, 4 and 16 times over (the caption 15, 33 and 105 characters), in the label's room at scale 1:")
            add("the lines it measures and its CPU. Its cost should grow no faster than the text.")
            add("")
            add("| caption | lines measured | process CPU, µs | text / the 1× caption's | CPU / the 1× caption's | no faster than the text |")
            add("| --- | --- | --- | --- | --- | --- |")
            characters = {1: 15, 4: 33, 16: 105}
            for times in (1, 4, 16):
                growth = characters[times] / characters[1]
                cost = stats.ratios(p(f'captionFit{times}'), p('captionFit1'))
                add(f"| name {times}× | {stats.figure(p(f'captionFit{times}.measured'), 0)} | "
                    f"{stats.figure(p(f'captionFit{times}'), 1)} | {growth:.2f} | {stats.spread(cost)} | "
                    f"{'—' if times == 1 else '**holds**' if stats.median(cost) <= growth else '**does not hold**'} |")

    if bench.yardstick and wants("startup"):
        q, m = f"qt_minimal@{head}", f"qt_min@{head}"
        add("")
        add(f"Cross-check: our qt_minimal against the shared qt_min, in the same rounds ({BUS_NAMES[head]}): first frame "
            f"{stats.spread(per_round('painted1', q, m))}, start-up CPU {stats.spread(per_round('cpu1', q, m))}, "
            f"peak RSS {stats.spread(per_round('rss1', q, m))}.")

    if "baseline" in bench.contenders:
        h, b = f"horote2@{head}", f"baseline@{head}"
        add("")
        add(f"horote2 against the baseline build ({BUS_NAMES[head]}; per-round ratios, below 1 is better):")
        add("")
        for what, metric in (("fork → first painted frame", "painted1"), ("start-up CPU", "cpu1"), ("peak RSS", "rss1"),
                             ("one change, program + X", "step.both_us"), ("held arrow, program + X", "held.both_pct")):
            if wants(section_of(metric)):
                add(f"- {what}: {stats.spread(per_round(metric, h, b))}")

    if soak:
        seed, passed, soak_minutes = soak
        add("")
        add("## Soak")
        add("")
        add(f"The monkey test through the real window, 100,000 actions, seed {seed}: "
            f"**{'passed' if passed else 'FAILED'}** in about {soak_minutes} min.")

    add("")
    add("## Browser build")
    add("")
    add("Measured apart by `bench/web/run.sh`, in headless Chromium and Firefox ESR, against a minimal")
    add("hand-written page of the same shape; its figures as last written to bench/web/RESULTS.md:")
    add("")
    web = open("bench/web/RESULTS.md").read().split("\n\n", 1)
    lines.extend("#" + line if line.startswith("#") else line  # its sections a level down
                 for line in (web[1] if len(web) > 1 else "").splitlines())
    for title, path in (("What the profiles found", "bench/PROFILES.md"), ("Reading the figures", "bench/NOTES.md")):
        if os.path.exists(path):
            add("")
            add(f"## {title}")
            add("")
            lines.extend(open(path).read().splitlines())
    return "\n".join(lines) + "\n"


def program_label(entry):
    name, bus = entry.split("@")
    return f"{name}, {BUS_NAMES[bus]}"
