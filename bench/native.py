"""Measures horote2 side by side with the minimal programs of its shape,
bench/qt_minimal.cpp on Qt Widgets and bench/qtgui_minimal.cpp on Qt's GUI
layer alone, on a private virtual X server, interleaved round by round, and
writes the figures with the targets they meet or miss.

  bench/run.sh [SECTION...]
  bench/run.sh --help

Sections: startup, change, held, paint, huge, instructions (all six by
default; the full set writes bench/RESULTS.md, a subset
build/default/bench/results.md), and soak (the 100,000-action monkey test,
only when asked for). Each section runs its rounds in turn, the programs
interleaved within every round; instructions counts each program once under
callgrind, which repeats to a few parts in a thousand whatever the load.

The whole run has a session bus of its own (dbus-run-session), as a desktop
has; every program is measured with it (and, with BUS=both, also without
any bus).

  HOROTE2=PATH            the horote2 to measure (default: the one built here)
  HOROTE2_BASELINE=PATH   a second horote2, measured in the same rounds, for before/after
  ROUNDS=N                rounds of every measurement (default 9)
  BUS=session|none|both   with a session bus (default), without one, or both
  CPUS=LIST               the CPUs the run and everything it starts are pinned to
                          (as taskset -c takes them, e.g. 2-7); default: every CPU
  YARDSTICK=DIR           a folder with a shared qt_min.cpp, measured beside ours as a
                          cross-check (default: ../shared/perf, when it is there; empty: none)
  LABEL=TEXT              a line saying what this run measures, for the report
  PROFILES=DIR            keep the callgrind files of the instructions section there, for
                          callgrind_annotate (callgrind.PROGRAM@BUS.start|0|20.PID)
"""
import collections
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import report  # noqa: E402
import stats  # noqa: E402

SECTIONS = ["startup", "change", "held", "paint", "huge", "instructions"]
SCREEN = "2560x2400"  # the virtual X server's, tall enough for the window at scale 4
BUILD = pathlib.Path("build/default")
# Where each program has its red slider's left arrow, a point of its trough
# near that arrow and its thumb at 255, in window pixels at scale 1.
HOROTE2_SPOTS = {"arrow": (58, 91), "trough": (80, 91), "thumb": (197, 91)}
MINIMAL_SPOTS = {"arrow": (27, 390), "trough": (50, 390), "thumb": (470, 390)}
# The kinds of change measured at the arrow's click, and who is measured: a
# click at scale 2 and at 4 (its pixels four times scale 2's), and the
# thumb dragged (qtgui_minimal has no drag).
CHANGES = [("step", 1, None), ("step2", 2, ("horote2", "baseline", "qt_minimal", "qtgui_minimal")),
           ("step4", 4, ("horote2", "baseline", "qtgui_minimal")),
           ("drag", 1, ("horote2", "baseline", "qt_minimal", "qt_min"))]
HOLDS = [("held", "arrow", 1), ("trough", "trough", 1), ("held2", "arrow", 2), ("trough2", "trough", 2)]


def spot(name, which, scale=1):
    x, y = (HOROTE2_SPOTS if name in ("horote2", "baseline") else MINIMAL_SPOTS)[which]
    return f"{x * scale},{y * scale}"


def usage_and_sections(arguments):
    if any(argument in ("-h", "--help") for argument in arguments):
        print(__doc__.strip())
        sys.exit(0)
    for section in arguments:
        if section not in SECTIONS + ["soak"]:
            print(f"unknown section: {section} (see --help)", file=sys.stderr)
            sys.exit(2)
    return arguments or list(SECTIONS)


def buses_wanted():
    choice = os.environ.get("BUS", "session")
    if choice not in ("both", "session", "none"):
        print(f"BUS is both, session or none, not {choice}", file=sys.stderr)
        sys.exit(2)
    return ["session", "none"] if choice == "both" else [choice]


class Runner:
    """Runs one command at a time, each in a session of its own, so that an
    interrupted run ends what it started; `limit` seconds at most."""

    def __init__(self):
        self.current = None
        self.last_status = None

    def run(self, command, limit=120, stderr=subprocess.DEVNULL, **options):
        self.current = subprocess.Popen(command, start_new_session=True, stdout=subprocess.PIPE, stderr=stderr,
                                        text=True, **options)
        try:
            out, _ = self.current.communicate(timeout=limit)
        except subprocess.TimeoutExpired:
            self.stop()
            self.last_status = None
            return ""
        self.last_status = self.current.returncode
        self.current = None
        return out

    def stop(self):
        if self.current and self.current.poll() is None:
            try:
                os.killpg(self.current.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.current.wait()
        self.current = None


def fields(line):
    """The key=value pairs of a result line, as numbers."""
    return {key: float(value) for key, value in re.findall(r"(\w+)=([-\d.]+)(?=\s|$)", line)}


def lines_of(output, tag):
    return [fields(line) for line in output.splitlines() if line.startswith(tag + " ")]


class Bench:
    """The measurements of a run: every figure of every round by metric and
    entry (program@bus), and the instruction counts."""

    SECTIONS = SECTIONS
    CLICKS = 16  # timed clicks a round
    HOLD_SECONDS = 5
    HUGE_ROUNDS = 3
    HUGE_BOUND_KB = 65536  # one frame of the huge window would be 4 GB
    COUNTED_CLICKS = 20  # clicks under callgrind

    def __init__(self, sections, buses, runner, work, xvfb, yardstick):
        self.sections, self.buses, self.runner, self.work, self.xvfb = sections, buses, runner, work, xvfb
        self.yardstick = yardstick
        self.profiles = pathlib.Path(os.environ.get("PROFILES") or work)
        self.profiles.mkdir(parents=True, exist_ok=True)
        self.headline = buses[0]
        self.screen = SCREEN
        self.load_at_start = " ".join(open("/proc/loadavg").read().split()[:3])
        self.rounds = int(os.environ.get("ROUNDS", "9"))
        self.records = collections.defaultdict(lambda: collections.defaultdict(list))
        self.counts = {}  # instructions: (what, entry) -> number
        horote2 = os.environ.get("HOROTE2") or str(BUILD / "horote2")
        self.command = {"horote2": [horote2], "qt_minimal": [str(BUILD / "bench/qt_minimal")],
                        "qtgui_minimal": [str(BUILD / "bench/qtgui_minimal")]}
        self.arrow = {name: spot(name, "arrow") for name in ("horote2", "baseline", "qt_minimal", "qtgui_minimal", "qt_min")}
        self.contenders = ["horote2"]
        if os.environ.get("HOROTE2_BASELINE"):
            self.command["baseline"] = [os.environ["HOROTE2_BASELINE"]]
            self.contenders.append("baseline")
        self.programs = self.contenders + ["qt_minimal", "qtgui_minimal"]
        if yardstick:
            # It quits after its first frame without --stay.
            self.command["qt_min"] = [str(BUILD / "bench/qt_min"), "--stay"]
            self.programs.append("qt_min")
        # What a round runs: every program with each bus, as program@bus.
        self.order = [f"{name}@{bus}" for bus in buses for name in self.programs]

    def launch(self, entry, wrapper=()):
        """The command of an entry; without a bus it has no bus address at all."""
        name, bus = entry.split("@")
        prefix = ["env", "-u", "DBUS_SESSION_BUS_ADDRESS"] if bus == "none" else []
        return prefix + list(wrapper) + self.command[name]

    PROBE_LINES = {"start": "RESULT", "step": "STEP", "expose": "EXPOSE", "resize": "RESIZE", "hold": "HOLD",
                   "drag": "DRAG", "huge": "HUGE"}

    def probe(self, mode, *arguments, entry=None, program=None, environment=None):
        """xprobe's result lines. A run that gives none (its program's window
        not up within 20 s on a busy machine) is run again, twice at most."""
        command = [str(BUILD / "bench/xprobe"), mode, "-t", "20000", *arguments, "--",
                   *(program or self.launch(entry))]
        for _ in range(3):
            out = self.runner.run(command, env=dict(os.environ, **(environment or {})))
            results = lines_of(out, self.PROBE_LINES[mode])
            if results:
                return results
            print(f"no result from {' '.join(command)}; once more", file=sys.stderr)
        raise RuntimeError(f"no result from {' '.join(command)}")

    def record(self, metric, entry, value):
        self.records[metric][entry].append(value)

    # Start-up: fork to the first painted frame (damage quiet for 300 ms), peak
    # resident memory, and the CPU of the program and of the X server up to then.
    def startup_round(self, order):
        for scale in (1, 2):
            entries = order + (["floor"] if scale == 1 else [])
            for entry in entries:
                program = [str(BUILD / "bench/bare_window")] if entry == "floor" else self.launch(entry)
                result, = self.probe("start", "-q", "300", "-X", str(self.xvfb), program=program,
                                     environment={"QT_SCALE_FACTOR": str(scale)})
                for metric, key in (("painted", "painted_ms"), ("rss", "hwm_kb"), ("cpu", "child_cpu_ms"),
                                    ("xcpu", "x_cpu_ms")):
                    self.record(f"{metric}{scale}", entry, result[key])

    # One committed change (a click on the arrow) at scales 1, 2 and 4, a move
    # of the dragged thumb, the whole window exposed, and the whole window
    # repainted at a new size, each as the median of its steps.
    def change_round(self, order):
        kinds = CHANGES + [("expose", 1, None), ("resize", 1, None)]
        for kind, scale, who in kinds:
            for entry in order:
                name = entry.split("@")[0]
                if who and name not in who:
                    continue
                mode = {"step2": "step", "step4": "step"}.get(kind, kind)
                steps = self.probe(mode, "-X", str(self.xvfb), "-n", str(self.CLICKS), "-g", "100", "-q", "80", "-c",
                                   spot(name, "thumb" if kind == "drag" else "arrow", scale), entry=entry,
                                   environment={"QT_SCALE_FACTOR": str(scale)})
                for key in ("both_us", "client_us", "x_us", "lat_us", "area_px"):
                    self.record(f"{kind}.{key}", entry, stats.median([step[key] for step in steps]))

    # The red slider's left arrow held (from 255 the repeat stays in range),
    # and its trough near that arrow (paging down until the thumb reaches the
    # pointer), at scales 1 and 2.
    def held_round(self, order):
        for kind, which, scale in HOLDS:
            for entry in order:
                name = entry.split("@")[0]
                if scale != 1 and name == "qt_min":
                    continue
                held, = self.probe("hold", "-X", str(self.xvfb), "-H", str(self.HOLD_SECONDS), "-c",
                                   spot(name, which, scale), entry=entry, environment={"QT_SCALE_FACTOR": str(scale)})
                for key in ("both_pct", "client_cpu_pct", "x_cpu_pct", "bursts"):
                    self.record(f"{kind}.{key}", entry, held[key])
                per_change = held["both_pct"] / 100 * held["secs"] / held["bursts"] * 1e6 if held["bursts"] else -1
                self.record(f"{kind}.per_change_us", entry, per_change)

    PAINT_BENCHMARKS = ["committedChange/1", "committedChange/2", "fullRepaint/1", "fullRepaint/2",
                        "ourPainterDiscs/0", "ourPainterDiscs/1", "qpainterDiscs/0", "qpainterDiscs/1",
                        "captionFit/1", "captionFit/4", "captionFit/16"]

    # The painting benchmarks, one process a round; CPU of the whole process,
    # and the lines the caption fit measured.
    def paint_round(self, order):
        out = self.runner.run([str(BUILD / "bench/paint_bench"), "--benchmark_min_time=0.2",
                               "--benchmark_format=csv"])
        for line in out.splitlines():
            cells = line.split(",")
            name = cells[0].strip('"').removesuffix("/process_time")
            if name in self.PAINT_BENCHMARKS:
                self.record("paint." + name.replace("/", ""), "bench", float(cells[3]))
                measured = re.search(r"measured=(\d+)", line)
                if measured:
                    self.record("paint." + name.replace("/", "") + ".measured", "bench", float(measured.group(1)))

    # The window made 32767 x 32767 pixels, with the headline bus only: a frame
    # of that size would be 4 GB, so a program painting all of it may take that much.
    def huge_round(self, order):
        for entry in order:
            if entry.split("@")[1] != self.headline:
                continue
            huge, = self.probe("huge", entry=entry)
            for key in ("before_kb", "after_kb", "running"):
                self.record(f"huge.{key}", entry, huge[key])

    # Instructions under callgrind, once each: start-up from exec until the
    # window has been quiet for 5 s (what the program does on the bus after its
    # first frame included), and a click as the difference between runs with
    # and without COUNTED_CLICKS clicks, which cancels start and end.
    def instructions(self):
        entries = [f"{name}@{bus}" for bus in self.buses for name in self.programs if name != "qt_min"]
        for entry in entries:
            totals = {}
            for clicks in ([None, 0, self.COUNTED_CLICKS] if entry.endswith("@" + self.headline) else [None]):
                out_file = self.profiles / f"callgrind.{entry}.{'start' if clicks is None else clicks}"
                for stale in out_file.parent.glob(out_file.name + ".*"):
                    stale.unlink()
                valgrind = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}.%p"]
                name, _ = entry.split("@")
                if clicks is None:
                    arguments = ["start", "-q", "5000", "-t", "120000"]
                else:
                    arguments = ["step", "-n", str(clicks), "-g", "100", "-q", "500", "-t", "120000", "-c",
                                 self.arrow[name]]
                command = [str(BUILD / "bench/xprobe"), *arguments, "--", *self.launch(entry, valgrind)]
                self.runner.run(command, limit=600, stderr=subprocess.STDOUT)
                totals[clicks] = program_counts(out_file)
            self.counts[("startup", entry)], self.counts[("shapings", entry)], measured = totals[None]
            if measured:
                self.counts[("measured", entry)] = measured
            if 0 in totals:
                self.counts[("click", entry)] = (totals[self.COUNTED_CLICKS][0] - totals[0][0]) / self.COUNTED_CLICKS
        # horote2's click at scales 2 and 4: its cost should grow with its pixels.
        for entry in [f"{name}@{self.headline}" for name in self.contenders]:
            for scale in (2, 4):
                self.counts[(f"click{scale}", entry)] = self.click_instructions(entry, scale)

    def click_instructions(self, entry, scale):
        totals = []
        for clicks in (0, self.COUNTED_CLICKS):
            out_file = self.profiles / f"callgrind.{entry}.scale{scale}.{clicks}"
            for stale in out_file.parent.glob(out_file.name + ".*"):
                stale.unlink()
            valgrind = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}.%p"]
            arguments = ["step", "-n", str(clicks), "-g", "100", "-q", "500", "-t", "120000", "-c",
                         spot(entry.split("@")[0], "arrow", scale)]
            command = [str(BUILD / "bench/xprobe"), *arguments, "--", *self.launch(entry, valgrind)]
            self.runner.run(command, limit=600, stderr=subprocess.STDOUT,
                            env=dict(os.environ, QT_SCALE_FACTOR=str(scale)))
            totals.append(program_counts(out_file)[0])
        return (totals[1] - totals[0]) / self.COUNTED_CLICKS

    def warm_up(self, section):
        """Untimed, before each section: the page cache, the font cache, the
        bus and the X server see the section's work once."""
        for entry in self.order:
            arrow = self.arrow[entry.split("@")[0]]
            if section in ("startup", "huge"):
                self.probe("start", "-q", "300", entry=entry)
            elif section == "change":
                self.probe("step", "-X", str(self.xvfb), "-n", "2", "-g", "100", "-q", "80", "-c", arrow, entry=entry)
            elif section == "held":
                self.probe("hold", "-X", str(self.xvfb), "-H", "2", "-c", arrow, entry=entry)
        if section == "paint":
            self.runner.run([str(BUILD / "bench/paint_bench"), "--benchmark_min_time=0.05"])

    def measure(self):
        for section in self.sections:
            if section == "soak":
                continue
            if section == "instructions":
                print("instructions: callgrind, once each", file=sys.stderr)
                self.instructions()
                continue
            self.warm_up(section)
            rounds = self.HUGE_ROUNDS if section == "huge" else self.rounds
            for number in range(1, rounds + 1):
                print(f"{section}: round {number} of {rounds}", file=sys.stderr)
                # Every other round in the reverse order, so that no program always goes first.
                order = self.order if number % 2 else self.order[::-1]
                getattr(self, section + "_round")(order)


def program_counts(prefix):
    """Instructions, HarfBuzz shapings and lines measured of the program
    itself: the largest of the callgrind files of its processes (a helper it
    forks counts apart)."""
    best = (0, 0, 0)
    for path in prefix.parent.glob(prefix.name + ".*"):
        best = max(best, callgrind_counts(path))
    return best


def callgrind_counts(path):
    """The total instructions of a callgrind file, the calls of
    hb_shape_plan_execute in it (every shaping, through Qt or through
    hb_shape_full, goes through that function) and the calls of horote2's Qt
    host to measure a line (each a line its text cache had not measured yet at
    that style)."""
    names, callee, total, shapings, measured = {}, None, 0, 0, 0
    for line in path.read_text(errors="replace").splitlines():
        if line.startswith(("fn=", "cfn=")):
            found = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line)
            if found:
                if found.group(2):
                    names[found.group(1)] = found.group(2)
                if line.startswith("cfn="):
                    callee = names.get(found.group(1), "")
        elif line.startswith("calls=") and callee == "hb_shape_plan_execute":
            shapings += int(line.split()[0][6:])
        elif line.startswith("calls=") and callee.startswith("forms::qt::QtPlatform::measureText("):
            measured += int(line.split()[0][6:])
        elif line.startswith("summary:") or line.startswith("totals:"):
            total = int(line.split()[1])
    return total, shapings, measured


def main():
    sections = usage_and_sections(sys.argv[1:])
    buses = buses_wanted()
    # The run's own session bus; each program started without it is started
    # with no bus address at all.
    if "session" in buses and not os.environ.get("HOROTE2_BENCH_BUS"):
        os.environ["HOROTE2_BENCH_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, __file__, *sys.argv[1:]])

    if os.environ.get("CPUS"):
        os.sched_setaffinity(0, cpu_list(os.environ["CPUS"]))
    # Paths given in the environment are taken from where the script was started.
    for variable in ("HOROTE2", "HOROTE2_BASELINE", "PROFILES"):
        if os.environ.get(variable):
            os.environ[variable] = os.path.realpath(os.environ[variable])
    os.chdir(pathlib.Path(__file__).resolve().parent.parent)
    yardstick = os.environ.get("YARDSTICK", "../shared/perf")
    if pathlib.Path(yardstick, "qt_min.cpp").is_file():
        yardstick = os.path.realpath(yardstick)
    elif os.environ.get("YARDSTICK"):
        print(f"no qt_min.cpp in YARDSTICK={yardstick}", file=sys.stderr)
        sys.exit(2)
    else:
        yardstick = ""

    subprocess.run(["scripts/install-deps.sh"], check=True)
    subprocess.run(["cmake", "--preset", "default", "-DHOROTE2_BENCH=ON", f"-DHOROTE2_SHARED_YARDSTICK={yardstick}"],
                   check=True, stdout=subprocess.DEVNULL)
    targets = ["horote2", "qt_minimal", "qtgui_minimal", "bare_window", "xprobe", "paint_bench"]
    targets += ["qt_min"] if yardstick else []
    targets += ["qt_host_tests"] if "soak" in sections else []
    subprocess.run(["cmake", "--build", "--preset", "default", "--target", *targets], check=True)

    # Everything this script starts ends with it, however it ends: the command
    # in flight, the X server (whose end closes any program still connected)
    # and the scratch folder.
    for signal_number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signal_number, lambda number, _: sys.exit(128 + number))
    runner = Runner()
    work = pathlib.Path(tempfile.mkdtemp())
    xvfb = None
    try:
        # Tall enough for the window at scale 4. -noreset: the server keeps its
        # state when the last client leaves, so a reset never races the next
        # program's start and every program meets the same server.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN + "x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            os.environ["DISPLAY"] = ":" + display.readline().strip()
        os.environ["XDG_RUNTIME_DIR"] = str(work / "runtime")
        os.mkdir(work / "runtime", 0o700)

        started = time.monotonic()
        bench = Bench(sections, buses, runner, work, xvfb.pid, yardstick)
        bench.measure()
        soak = None
        if "soak" in sections:
            soak = run_soak(runner)
        minutes = int((time.monotonic() - started + 59) // 60)
        text = report.write(bench, minutes, soak)
    finally:
        runner.stop()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    path = pathlib.Path("bench/RESULTS.md" if sections == SECTIONS else BUILD / "bench/results.md")
    path.write_text(text)
    print(text)
    print(f"wrote {path}", file=sys.stderr)


def cpu_list(text):
    """The CPUs of a list as taskset -c takes it: 2-5,8."""
    cpus = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def run_soak(runner):
    seed = int.from_bytes(os.urandom(2), "little")
    print(f"monkey soak, seed {seed}", file=sys.stderr)
    start = time.monotonic()
    runner.run([str(BUILD / "tests/qt/qt_host_tests"), "--gtest_filter=*Monkey*"], limit=3600,
               env=dict(os.environ, HOROTE2_MONKEY_SEEDS=str(seed), HOROTE2_MONKEY_ACTIONS="100000"))
    return seed, runner.last_status == 0, int((time.monotonic() - start + 59) // 60)

if __name__ == "__main__":
    main()
