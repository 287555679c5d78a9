#include "hosts/qt/process_guards.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace forms::qt {
namespace {

// The program's name, which starts each line of its own on standard error:
// the command's until the program says its own. A plain pointer, set before
// any library starts, since a line may be due before the program's own
// objects are made.
const char* programName = "";

// The address-space limit (ulimit -v), text for a line, or empty where there
// is none. Under one, memory runs out anywhere: in a library's
// initialisation, in the loading of Qt's plugins, in a thread's stack.
char addressSpaceLimit[96];

// What the alarm says when it rings, under an address-space limit: the
// stage that did not end in time.
const char* volatile lateStage = "";

// The folder the program lends Qt for XDG_RUNTIME_DIR while Qt starts, or
// empty.
char lentRuntimeFolder[4096];

// An exception that nothing catches: the memory that ran out (Qt's and the
// standard library's allocations throw), even in a library's static
// initialisation, before the program starts.
[[noreturn]] void endOnUncaughtException()
{
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc&) {
        endWith("out of memory");
    } catch (const std::exception& exception) {
        endWith(exception.what());
    } catch (...) {
        endWith("an unknown exception ended the program");
    }
}

// Where the address space is limited, a library whose allocation was
// refused may crash on it (fontconfig, at the first text, say): the signal
// is told in one line beside the limit, status 1. Without a limit a crash
// stays a crash, with its core dump.
[[noreturn]] void endOnCrashSignal(int signal)
{
    endWith(signal == SIGSEGV  ? "ended by SIGSEGV"
            : signal == SIGBUS ? "ended by SIGBUS"
                               : "ended by SIGABRT");
}

// Set when the program's own code starts.
bool programStarted = false;

// A library whose initialisation ran out of memory may end the process itself
// before the program starts (libgomp, with a line of its own that names no
// limit): the program's line follows it.
void endWhereALibraryEndsTheStart()
{
    if (!programStarted)
        endWith("a library ended the program as it started");
}

// Runs before any library's initialisation (the executable's pre-init).
void reportFailuresBeforeAnyLibraryStarts(int argumentCount, char** arguments, char**)
{
    if (argumentCount > 0) {
        const char* slash = std::strrchr(arguments[0], '/');
        programName = slash ? slash + 1 : arguments[0];
    }
    std::set_terminate(endOnUncaughtException);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    std::signal(SIGALRM, [](int) { endWith(lateStage); });
    std::atexit(endWhereALibraryEndsTheStart);
    std::snprintf(addressSpaceLimit, sizeof addressSpaceLimit,
                  " (the address space is limited to %llu kB, ulimit -v)",
                  static_cast<unsigned long long>(limit.rlim_cur / 1024));
    // The handler runs on a stack of its own: the one that crashed may be
    // the one that could not grow.
    static char signalStack[64 * 1024];
    const stack_t alternate{signalStack, 0, sizeof signalStack};
    sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = endOnCrashSignal;
    action.sa_flags = SA_ONSTACK;
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT})
        sigaction(signal, &action, nullptr);
}
[[gnu::used, gnu::section(".preinit_array")]] void (*const reportFailuresEarly)(int, char**, char**) =
    reportFailuresBeforeAnyLibraryStarts;

// GLib ends the process with a trap where it cannot go on (no descriptor left
// for an event loop's wake-up pipe, say), in whichever thread met it: the
// program says why in one line instead, and ends with status 1.
void endOnGlibError(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    endWith(message);
}

// The program starts no other process: without a session bus address the bus
// library would launch a daemon to look for one. Take the user's bus where it
// is, and otherwise an address that fails at once; accessibility then has no
// bus, as on a machine without one.
void avoidBusAutolaunch()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString userBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QFileInfo::exists(userBus))
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + userBus).toLocal8Bit());
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// A session bus that takes the connection but never answers (a frozen
// daemon, say) would hold the start for ever: the bus library waits for the
// bus's greeting without a time limit, and the user, seeing no window,
// starts the program again. A bus on a local socket is greeted once here; a
// live one answers within milliseconds, and one that has not within a second
// is left out, as on a machine without one.
void avoidSilentBus()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").section(u';', 0, 0);
    if (!address.startsWith(QStringLiteral("unix:")))
        return;
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    for (const QString& pair : address.mid(5).split(u',')) {
        const QByteArray value = QByteArray::fromPercentEncoding(pair.section(u'=', 1).toLocal8Bit());
        const bool abstract = pair.startsWith(QStringLiteral("abstract="));
        if ((abstract || pair.startsWith(QStringLiteral("path="))) &&
            static_cast<std::size_t>(value.size()) < sizeof socketAddress.sun_path - 1)
            std::memcpy(socketAddress.sun_path + (abstract ? 1 : 0), value.constData(), value.size());
    }
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (bus < 0)
        return;
    constexpr int answerTimeoutMs = 1000;
    pollfd answer{bus, POLLIN, 0};
    // A NUL byte and a request for the ways to authenticate, which every bus answers.
    static constexpr char greeting[] = "\0AUTH\r\n";
    if (connect(bus, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) == 0 &&
        send(bus, greeting, sizeof greeting - 1, MSG_NOSIGNAL) == sizeof greeting - 1 &&
        poll(&answer, 1, answerTimeoutMs) == 0) {
        std::fprintf(
            stderr, "%s: the session bus at %s did not answer within a second: the program runs without it\n",
            programName, address.toLocal8Bit().constData());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    close(bus);
}

// Each image Qt shares with the X server passes a descriptor along, and
// where the process has none left for it libxcb drops the connection, and Qt
// ends with lines of its own. With only a few descriptors allowed, the
// window's pixels go to the X server without shared memory.
void avoidSharedImagesWithFewDescriptors()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 64)
        qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace

[[noreturn]] void endWith(const char* reason)
{
    // The first thread to end the program says why; any other waits for the end.
    static std::atomic_flag reported;
    if (reported.test_and_set())
        for (;;)
            pause();
    for (const char* part : {programName, ": ", reason, static_cast<const char*>(addressSpaceLimit), "\n"})
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0)
            break;
    if (lentRuntimeFolder[0] != '\0')
        rmdir(lentRuntimeFolder);
    _exit(1);
}

bool addressSpaceIsLimited()
{
    return addressSpaceLimit[0] != '\0';
}

void watchStage(const char* late)
{
    if (!addressSpaceIsLimited())
        return;
    if (late)
        lateStage = late;
    alarm(late ? 30 : 0);
}

void guardProcess(const char* name)
{
    // Standard error may be closed; writing to it never ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    programName = name;
    programStarted = true;
    avoidBusAutolaunch();
    avoidSilentBus();
    avoidSharedImagesWithFewDescriptors();
    g_log_set_handler("GLib", static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL),
                      endOnGlibError, nullptr);
}

const char* descriptorShortage()
{
    // A plugin is loaded with its folder and its library open at once.
    constexpr int needed = 2;
    int opened[needed];
    int count = 0;
    while (count < needed && (opened[count] = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
        ++count;
    for (int i = 0; i < count; ++i)
        close(opened[i]);
    rlimit limit{};
    if (count == needed || getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return nullptr;
    static char shortage[96];
    std::snprintf(shortage, sizeof shortage,
                  "too few file descriptors are allowed (at most %llu open files, ulimit -n)",
                  static_cast<unsigned long long>(limit.rlim_cur));
    return shortage;
}

void lendRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray temporary = qEnvironmentVariableIsEmpty("TMPDIR") ? "/tmp" : qgetenv("TMPDIR");
    const int length = std::snprintf(lentRuntimeFolder, sizeof lentRuntimeFolder, "%s/%s-XXXXXX",
                                     temporary.constData(), programName);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof lentRuntimeFolder ||
        !mkdtemp(lentRuntimeFolder)) {
        lentRuntimeFolder[0] = '\0';
        return;
    }
    qputenv("XDG_RUNTIME_DIR", lentRuntimeFolder);
}

void returnRuntimeFolder()
{
    if (lentRuntimeFolder[0] == '\0')
        return;
    qunsetenv("XDG_RUNTIME_DIR");
    rmdir(lentRuntimeFolder);
    lentRuntimeFolder[0] = '\0';
}

} // namespace forms::qt
