// startup_probe PROGRAM [ARGS...]
//
// Starts a program and measures, from outside as the X server sees it, the
// time from the process start to the last damage of its first top-level
// window before the picture settles (no damage for half a second), and the
// program's peak resident memory (VmHWM). Prints "<milliseconds> <kB>".

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Conversion skips the padding after the colon and stops before the unit; -1 means that the line
// was not found.
long peakResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup_probe: no X display with the DAMAGE extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // Selected and synced before the fork, so that the child's first MapNotify cannot be missed.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    // Taken before the fork, so process creation, exec and dynamic loading all count.
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    Window window = 0;
    auto lastDamage = start;
    const auto quiet = std::chrono::milliseconds(500);
    const int fd = ConnectionNumber(display);
    while (true) {
        // Xlib's own queue is emptied before select, because events already read from the socket
        // would not make it readable again.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !window && event.xmap.event == root && !event.xmap.override_redirect) {
                window = event.xmap.window;
                // This level reports only the change from empty to non-empty damage, so each
                // report must be subtracted below or no further one would come.
                XDamageCreate(display, window, XDamageReportNonEmpty);
                // Mapping starts the quiet period too, so a window that never paints still ends
                // the loop.
                lastDamage = Clock::now();
            } else if (event.type == damageEvent + XDamageNotify) {
                lastDamage = Clock::now();
                XDamageSubtract(display, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None, None);
            }
        }
        const auto now = Clock::now();
        // The loop ends half a second late, but the result uses lastDamage: a last report at 180
        // ms leaves at about 680 ms and prints 180.0.
        if (window && now - lastDamage >= quiet)
            break;
        if (now - start > std::chrono::seconds(60)) {
            std::fprintf(stderr, "startup_probe: no settled window within 60 s\n");
            kill(child, SIGKILL);
            return 1;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        // Waking at least every 20 ms lets the quiet and 60 s checks run when no event arrives.
        timeval timeout{0, 20000};
        select(fd + 1, &readable, nullptr, nullptr, &timeout);
    }
    // Read while the child still runs, since an exited process no longer has its memory figures in
    // /proc.
    const long peak = peakResidentKilobytes(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    const double milliseconds = std::chrono::duration<double, std::milli>(lastDamage - start).count();
    std::printf("%.1f %ld\n", milliseconds, peak);
    XCloseDisplay(display);
    return 0;
}
