// xprobe MODE [OPTIONS] -- PROGRAM [ARGS...]
//
// Starts an X program in a process group of its own, watches its top-level
// window through the DAMAGE extension, measures, and ends the program. CPU is
// the sum over every thread of the program's process group, those that have
// ended included, from a task-clock counter the threads inherit (where the
// kernel allows one; else from the live threads' /proc/*/schedstat), and,
// with -X, of the X server's, in nanoseconds. One line of
// key=value pairs for each measurement on standard output.
//
//   start  [-q QUIET_MS] [-t TIMEOUT_MS] [-X PID]
//          fork to the first painted frame (the last damage before QUIET_MS
//          without any), the peak resident memory then (VmHWM, the largest of
//          the group) and the CPU of program and X server up to then.
//   step   -X PID -c X,Y [-n N] [-g GAP_MS] [-q QUIET_MS]
//          N clicks (press and release through XTest) at X,Y in the window,
//          after three warm-up clicks: per click the latency to the last
//          damage, the damaged area and the CPU of program and X server.
//   expose the same, for a window covering ours being destroyed.
//   resize the same, for the window made one pixel taller and back.
//   hold   -X PID -c X,Y -H SECONDS
//          the button held at X,Y: CPU over the hold and bursts of damage.
//   drag   -X PID -c X,Y [-d DX] [-n N] [-g GAP_MS] [-q QUIET_MS]
//          the button pressed at X,Y (a scroll bar's thumb), then N moves of
//          DX pixels (default -2) with it held, after three warm-up moves:
//          per move what step gives per click; released at the end.
//   huge   the window made 32767 x 32767 pixels: the peak resident memory
//          before and after, and whether the program still runs.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double microsecondsOf(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// Every live, not yet reaped, process of a process group.
template <typename Visit> void forEachInGroup(pid_t group, Visit visit)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.empty() || name[0] < '0' || name[0] > '9')
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto end = line.rfind(')');
        char state = 0;
        int parent = 0, processGroup = 0;
        if (end != std::string::npos &&
            std::sscanf(line.c_str() + end + 2, "%c %d %d", &state, &parent, &processGroup) == 3 &&
            processGroup == group && state != 'Z')
            visit(std::atoi(name.c_str()));
    }
}

unsigned long long cpuOfProcess(pid_t pid)
{
    unsigned long long sum = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        unsigned long long running = 0;
        if (schedstat >> running)
            sum += running;
    }
    return sum;
}

unsigned long long cpuOfGroup(pid_t group)
{
    unsigned long long sum = 0;
    forEachInGroup(group, [&](pid_t pid) { sum += cpuOfProcess(pid); });
    return sum;
}

long peakResidentKb(pid_t group)
{
    long peak = 0;
    forEachInGroup(group, [&](pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                peak = std::max(peak, std::atol(line.c_str() + 6));
    });
    return peak;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
} // windows come and go

// A counter of the CPU time of a process from now on (its exec included), of
// its threads and of the processes it starts, those that end included (a
// thread that ends leaves /proc with its time); -1 where the kernel allows
// none.
int openCpuCounter(pid_t pid)
{
    perf_event_attr attributes{};
    attributes.type = PERF_TYPE_SOFTWARE;
    attributes.size = sizeof attributes;
    attributes.config = PERF_COUNT_SW_TASK_CLOCK;
    attributes.inherit = 1;
    return static_cast<int>(syscall(SYS_perf_event_open, &attributes, pid, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

struct Probe {
    Display* display = nullptr;
    Window root = 0;
    int damageEvent = 0;
    pid_t program = 0;
    pid_t server = 0; // 0: the X server is not measured
    Window window = 0;
    Damage damage = 0;
    unsigned width = 0, height = 0;

    int cpuCounter = -1;

    unsigned long long serverCpu() const { return server ? cpuOfProcess(server) : 0; }

    unsigned long long programCpu() const
    {
        unsigned long long counted = 0;
        if (cpuCounter >= 0 && read(cpuCounter, &counted, sizeof counted) == sizeof counted)
            return counted;
        return cpuOfGroup(program);
    }

    // The next event, or false once `until` has passed.
    bool next(XEvent& event, Clock::time_point until)
    {
        while (!XPending(display)) {
            if (Clock::now() >= until)
                return false;
            pollfd readable{ConnectionNumber(display), POLLIN, 0};
            poll(&readable, 1, 2);
        }
        XNextEvent(display, &event);
        return true;
    }

    bool isOurDamage(const XEvent& event) const
    {
        return event.type == damageEvent + XDamageNotify &&
               reinterpret_cast<const XDamageNotifyEvent&>(event).damage == damage;
    }

    struct Damaged {
        Clock::time_point last;
        long long area = 0;
        int rectangles = 0;
    };

    // Damage of the window until none has come for `quiet`, or none at all for `timeout`.
    Damaged collect(Clock::duration quiet, Clock::duration timeout)
    {
        const auto start = Clock::now();
        Damaged damaged{start};
        XEvent event;
        while (next(event, (damaged.rectangles ? damaged.last + quiet : start + timeout)))
            if (isOurDamage(event)) {
                const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
                damaged.last = Clock::now();
                damaged.area += static_cast<long long>(area.width) * area.height;
                ++damaged.rectangles;
            }
        return damaged;
    }

    // Pointer in the screen's far corner, away from every window, then the program.
    void launch(char** command)
    {
        XSelectInput(display, root, SubstructureNotifyMask);
        const Screen* screen = DefaultScreenOfDisplay(display);
        XTestFakeMotionEvent(display, -1, screen->width - 1, screen->height - 1, 0);
        XSync(display, False);
        // The program waits for its counter before it starts.
        int go[2];
        if (pipe(go) != 0)
            go[0] = go[1] = -1;
        program = fork();
        if (program == 0) {
            setpgid(0, 0);
            char byte;
            close(go[1]);
            if (go[0] >= 0 && read(go[0], &byte, 1) < 0)
                _exit(127);
            close(go[0]);
            execvp(command[0], command);
            _exit(127);
        }
        setpgid(program, program);
        cpuCounter = openCpuCounter(program);
        close(go[0]);
        close(go[1]);
    }

    // Takes the program's first top-level window of some size that is mapped.
    // Damage is watched from its creation, so that no paint is missed.
    bool awaitWindow(XEvent& event, Clock::time_point until)
    {
        constexpr unsigned smallest = 100 * 100;
        struct Created {
            Window window;
            Damage damage;
            unsigned width, height;
        };
        std::vector<Created> created;
        while (!window && next(event, until)) {
            if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
                !event.xcreatewindow.override_redirect) {
                created.push_back(
                    {event.xcreatewindow.window,
                     XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles),
                     static_cast<unsigned>(event.xcreatewindow.width),
                     static_cast<unsigned>(event.xcreatewindow.height)});
                XFlush(display);
            } else if (event.type == ConfigureNotify && event.xconfigure.event == root) {
                for (Created& each : created)
                    if (each.window == event.xconfigure.window) {
                        each.width = event.xconfigure.width;
                        each.height = event.xconfigure.height;
                    }
            } else if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
                for (const Created& each : created)
                    if (each.window == event.xmap.window && each.width * each.height >= smallest) {
                        window = each.window;
                        damage = each.damage;
                        width = each.width;
                        height = each.height;
                    }
            }
        }
        return window != 0;
    }

    void end() const
    {
        std::fflush(stdout);
        kill(-program, SIGTERM);
        for (int i = 0; i < 200 && waitpid(program, nullptr, WNOHANG) != program; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        kill(-program, SIGKILL);
        waitpid(program, nullptr, WNOHANG);
    }
};

// A click, an expose or a new size: what one costs, after three warm-up ones.
// `prepare` sets up each one unmeasured.
template <typename Prepare, typename Cause>
void measureSteps(Probe& probe, const char* label, int steps, int gapMs, int quietMs, Prepare prepare,
                  Cause cause)
{
    for (int i = -3; i < steps; ++i) {
        prepare();
        const auto program = probe.programCpu(), server = probe.serverCpu();
        const auto start = Clock::now();
        cause(i);
        const auto damaged = probe.collect(milliseconds(quietMs), std::chrono::seconds(1));
        const double programUs = static_cast<double>(probe.programCpu() - program) / 1e3;
        const double serverUs = static_cast<double>(probe.serverCpu() - server) / 1e3;
        if (i >= 0)
            std::printf(
                "%s lat_us=%.0f client_us=%.1f x_us=%.1f both_us=%.1f rects=%d area_px=%lld win=%ux%u\n",
                label, damaged.rectangles ? microsecondsOf(damaged.last - start) : -1.0, programUs, serverUs,
                programUs + serverUs, damaged.rectangles, damaged.area, probe.width, probe.height);
        std::this_thread::sleep_for(milliseconds(gapMs));
    }
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: xprobe start|step|expose|resize|hold|drag|huge [-q QUIET_MS] [-t TIMEOUT_MS] [-X XSERVER_PID]\n"
        "       [-c X,Y] [-n STEPS] [-g GAP_MS] [-H SECONDS] [-d DX] -- PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string mode = argv[1];
    int quietMs = -1, timeoutMs = 5000, steps = 16, gapMs = 100, x = -1, y = -1, dragX = -2;
    double holdSeconds = 10;
    Probe probe;
    optind = 2;
    for (int option; (option = getopt(argc, argv, "+q:t:X:c:n:g:H:d:")) != -1;) {
        switch (option) {
        case 'q':
            quietMs = std::atoi(optarg);
            break;
        case 't':
            timeoutMs = std::atoi(optarg);
            break;
        case 'X':
            probe.server = std::atoi(optarg);
            break;
        case 'c':
            std::sscanf(optarg, "%d,%d", &x, &y);
            break;
        case 'n':
            steps = std::atoi(optarg);
            break;
        case 'g':
            gapMs = std::atoi(optarg);
            break;
        case 'H':
            holdSeconds = std::atof(optarg);
            break;
        case 'd':
            dragX = std::atoi(optarg);
            break;
        default:
            return usage();
        }
    }
    const bool clicks = mode == "step" || mode == "hold" || mode == "drag";
    if (optind >= argc ||
        (mode != "start" && mode != "expose" && mode != "resize" && mode != "huge" && !clicks) ||
        (clicks && x < 0))
        return usage();
    if (quietMs < 0)
        quietMs = mode == "start" ? 300 : 80;

    probe.display = XOpenDisplay(nullptr);
    int damageError = 0;
    if (!probe.display || !XDamageQueryExtension(probe.display, &probe.damageEvent, &damageError)) {
        std::fprintf(stderr, "xprobe: no X display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    probe.root = DefaultRootWindow(probe.display);

    const auto launched = Clock::now();
    const auto server = probe.serverCpu();
    probe.launch(argv + optind);
    XEvent event;
    if (!probe.awaitWindow(event, launched + milliseconds(timeoutMs))) {
        std::fprintf(stderr, "xprobe: no window\n");
        probe.end();
        return 1;
    }

    if (mode == "start") {
        const auto mapped = Clock::now();
        const auto damaged = probe.collect(milliseconds(quietMs), milliseconds(quietMs));
        const auto painted = damaged.rectangles ? damaged.last : mapped;
        const double programMs = static_cast<double>(probe.programCpu()) / 1e6;
        const double serverMs = static_cast<double>(probe.serverCpu() - server) / 1e6;
        std::printf(
            "RESULT painted_ms=%.1f map_ms=%.1f hwm_kb=%ld child_cpu_ms=%.1f x_cpu_ms=%.1f win=%ux%u\n",
            microsecondsOf(painted - launched) / 1e3, microsecondsOf(mapped - launched) / 1e3,
            peakResidentKb(probe.program), programMs, probe.server ? serverMs : -1.0, probe.width,
            probe.height);
        probe.end();
        return 0;
    }

    // Settled: first frame painted, then the pointer on the spot to click.
    probe.collect(milliseconds(400), std::chrono::seconds(3));
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(probe.display, probe.window, probe.root, std::max(x, 0), std::max(y, 0), &rootX,
                          &rootY, &child);
    if (clicks) {
        XTestFakeMotionEvent(probe.display, -1, rootX, rootY, 0);
        XSync(probe.display, False);
        probe.collect(milliseconds(300), milliseconds(600));
    }

    if (mode == "step") {
        measureSteps(
            probe, "STEP", steps, gapMs, quietMs, [] {},
            [&](int) {
                XTestFakeButtonEvent(probe.display, 1, True, 0);
                XTestFakeButtonEvent(probe.display, 1, False, 0);
                XFlush(probe.display);
            });
    } else if (mode == "drag") {
        XTestFakeButtonEvent(probe.display, 1, True, 0);
        XFlush(probe.display);
        probe.collect(milliseconds(300), milliseconds(600));
        int pointerX = rootX;
        measureSteps(
            probe, "DRAG", steps, gapMs, quietMs, [] {},
            [&](int) {
                pointerX += dragX;
                XTestFakeMotionEvent(probe.display, -1, pointerX, rootY, 0);
                XFlush(probe.display);
            });
        XTestFakeButtonEvent(probe.display, 1, False, 0);
        XSync(probe.display, False);
    } else if (mode == "expose") {
        int left = 0, top = 0;
        XTranslateCoordinates(probe.display, probe.window, probe.root, 0, 0, &left, &top, &child);
        Window cover = 0;
        const auto coverWindow = [&] {
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            attributes.background_pixel = 0x808080;
            cover = XCreateWindow(probe.display, probe.root, left, top, probe.width, probe.height, 0,
                                  CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
            XMapWindow(probe.display, cover);
            XSync(probe.display, False);
            std::this_thread::sleep_for(milliseconds(30));
            probe.collect(milliseconds(30), milliseconds(60));
        };
        const auto uncover = [&](int) {
            XDestroyWindow(probe.display, cover);
            XFlush(probe.display);
        };
        measureSteps(probe, "EXPOSE", steps, gapMs, quietMs, coverWindow, uncover);
    } else if (mode == "resize") {
        const unsigned height = probe.height;
        measureSteps(
            probe, "RESIZE", steps, gapMs, quietMs, [] {},
            [&](int i) {
                XResizeWindow(probe.display, probe.window, probe.width,
                              (i + 3) % 2 == 0 ? height + 1 : height);
                XFlush(probe.display);
            });
    } else if (mode == "huge") {
        const long before = peakResidentKb(probe.program);
        XResizeWindow(probe.display, probe.window, 32767, 32767);
        XFlush(probe.display);
        const auto damaged = probe.collect(milliseconds(500), std::chrono::seconds(3));
        const long after = peakResidentKb(probe.program);
        const bool running = waitpid(probe.program, nullptr, WNOHANG) == 0;
        std::printf("HUGE before_kb=%ld after_kb=%ld running=%d area_px=%lld\n", before, after,
                    running ? 1 : 0, damaged.area);
    } else {
        const auto before = probe.programCpu(), serverBefore = probe.serverCpu();
        const auto start = Clock::now();
        XTestFakeButtonEvent(probe.display, 1, True, 0);
        XFlush(probe.display);
        // A burst: damage after more than 10 ms without any, one a change.
        int bursts = 0;
        Clock::time_point last{};
        const auto until =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(holdSeconds));
        while (probe.next(event, until))
            if (probe.isOurDamage(event)) {
                const auto now = Clock::now();
                bursts += now - last > milliseconds(10);
                last = now;
            }
        XTestFakeButtonEvent(probe.display, 1, False, 0);
        XSync(probe.display, False);
        const double seconds = microsecondsOf(Clock::now() - start) / 1e6;
        const double programPct =
            static_cast<double>(probe.programCpu() - before) / 1e9 / seconds * 100;
        const double serverPct = static_cast<double>(probe.serverCpu() - serverBefore) / 1e9 / seconds * 100;
        std::printf("HOLD secs=%.2f client_cpu_pct=%.2f x_cpu_pct=%.2f both_pct=%.2f bursts=%d\n", seconds,
                    programPct, serverPct, programPct + serverPct, bursts);
    }
    probe.end();
    XCloseDisplay(probe.display);
    return 0;
}
