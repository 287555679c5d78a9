// resize_step -X XSERVER_PID [-n N] [-q QUIET_MS] -- PROGRAM [ARGS...]
//
// The cost of a repaint of the whole window, seen from the X server the way
// xstep sees one change: starts the program, waits until its window is
// painted, then N times makes the window one pixel taller or back (an expose
// only re-presents what Qt keeps in its backing store; a new size makes the
// program lay out and paint everything anew). Per step, like xstep: the
// latency to the last damage, the damaged area, and the CPU of the program
// (all threads) and of the X server from /proc/*/schedstat. Prints one
// "RESIZE ..." line per step.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// CPU nanoseconds of every thread of a process.
unsigned long long cpuNanoseconds(pid_t pid)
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

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

struct Damaged {
    Clock::time_point last;
    long long area = 0;
};

// Takes damage of the window until none has come for `quiet` (or none at all for `timeout`).
Damaged collect(Display* display, int damageEvent, Damage damage, Clock::duration quiet,
                Clock::duration timeout)
{
    Damaged damaged;
    const auto start = Clock::now();
    bool any = false;
    while (Clock::now() - (any ? damaged.last : start) < (any ? quiet : timeout)) {
        if (!XPending(display)) {
            pollfd readable{ConnectionNumber(display), POLLIN, 0};
            poll(&readable, 1, 2);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damageEvent + XDamageNotify)
            continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        if (notify.damage != damage)
            continue;
        any = true;
        damaged.last = Clock::now();
        damaged.area += static_cast<long long>(notify.area.width) * notify.area.height;
    }
    if (!any)
        damaged.last = start;
    return damaged;
}

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

} // namespace

int main(int argc, char** argv)
{
    int steps = 20, quietMs = 120;
    pid_t server = 0;
    for (int option; (option = getopt(argc, argv, "+X:n:q:")) != -1;) {
        if (option == 'X')
            server = std::atoi(optarg);
        else if (option == 'n')
            steps = std::atoi(optarg);
        else if (option == 'q')
            quietMs = std::atoi(optarg);
        else
            return 2;
    }
    if (optind >= argc || server <= 0) {
        std::fprintf(stderr, "usage: resize_step -X XSERVER_PID [-n N] [-q QUIET_MS] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "resize_step: no X display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[optind], argv + optind);
        _exit(127);
    }
    setpgid(child, child);

    Window window = 0;
    unsigned width = 0, height = 0;
    for (const auto start = Clock::now(); !window && Clock::now() - start < std::chrono::seconds(20);) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect)
            continue;
        Window ignoredRoot;
        int x, y;
        unsigned border, depth;
        XGetGeometry(display, event.xmap.window, &ignoredRoot, &x, &y, &width, &height, &border, &depth);
        if (width * height >= 10000)
            window = event.xmap.window;
    }
    if (!window) {
        std::fprintf(stderr, "resize_step: no window\n");
        kill(-child, SIGKILL);
        return 1;
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    const auto quiet = std::chrono::milliseconds(quietMs);
    collect(display, damageEvent, damage, std::chrono::milliseconds(400), std::chrono::seconds(3));

    for (int i = -3; i < steps; ++i) { // three warm-up steps
        const unsigned newHeight = (i + 3) % 2 == 0 ? height + 1 : height;
        const auto program = cpuNanoseconds(child), xserver = cpuNanoseconds(server);
        const auto start = Clock::now();
        XResizeWindow(display, window, width, newHeight);
        XFlush(display);
        const Damaged damaged = collect(display, damageEvent, damage, quiet, std::chrono::seconds(1));
        const double programUs = static_cast<double>(cpuNanoseconds(child) - program) / 1e3;
        const double xserverUs = static_cast<double>(cpuNanoseconds(server) - xserver) / 1e3;
        if (i >= 0)
            std::printf("RESIZE lat_us=%.0f client_us=%.1f x_us=%.1f both_us=%.1f area_px=%lld win=%ux%u\n",
                        microseconds(damaged.last - start), programUs, xserverUs, programUs + xserverUs,
                        damaged.area, width, newHeight);
        usleep(150000);
    }
    std::fflush(stdout);
    kill(-child, SIGTERM);
    for (int i = 0; i < 100 && waitpid(child, nullptr, WNOHANG) != child; ++i)
        usleep(10000);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, WNOHANG);
    XCloseDisplay(display);
    return 0;
}
