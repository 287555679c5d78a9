#include <glib.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include "hosts/qt/accessibility.h"
#include "hosts/qt/qt_platform.h"

namespace forms {
namespace qt {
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
const char* volatile lateStage = "the window system did not start within 30 seconds";

// Ends the program with one line on standard error and status 1, rather
// than an abort and a core dump. It allocates nothing and may run in a
// signal handler: the line may be due to memory that ran out. The first
// thread to end the program says why; any other waits for the end.
[[noreturn]] void endWith(const char* reason)
{
    static std::atomic_flag reported;
    if (reported.test_and_set())
        for (;;)
            pause();
    for (const char* part : {programName, ": ", reason, static_cast<const char*>(addressSpaceLimit), "\n"})
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0)
            break;
    _exit(1);
}

[[noreturn]] void endStart(const QString& reason) { endWith(reason.toLocal8Bit().constData()); }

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
    endWith(signal == SIGSEGV ? "ended by SIGSEGV" : signal == SIGBUS ? "ended by SIGBUS" : "ended by SIGABRT");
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
    std::snprintf(addressSpaceLimit, sizeof addressSpaceLimit, " (the address space is limited to %llu kB, ulimit -v)",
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

// Qt's messages while the window system starts, held back: a failure to start
// becomes one plain line.
QtMessageHandler qtHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

// Qt waits for the threads it starts (the session bus's, say) and only warns
// when one cannot be made: the program would wait forever with no window.
void endWhereNoThreadStarts(const QString& message)
{
    static const QString failed = QStringLiteral("QThread::start: Thread creation error (");
    if (message.startsWith(failed) && message.endsWith(u')'))
        endStart(QStringLiteral("a thread could not be started: ") +
                 message.mid(failed.size(), message.size() - failed.size() - 1));
}

void watchMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    endWhereNoThreadStarts(message);
    qtHandler(type, context, message);
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    endWhereNoThreadStarts(message);
    if (type != QtFatalMsg) {
        heldMessages.append({type, message});
        return;
    }
    QString reason = QStringLiteral("the window system could not be started");
    for (const auto& [heldType, held] : heldMessages)
        if (held.contains(QStringLiteral("could not connect to display"))) {
            reason = qEnvironmentVariableIsEmpty("DISPLAY")
                         ? QStringLiteral("no display could be opened: DISPLAY is not set")
                         : QStringLiteral("no display could be opened at DISPLAY=\"%1\"").arg(qEnvironmentVariable("DISPLAY"));
            break;
        } else if (held.contains(QStringLiteral("Failed to create wl_display"))) {
            reason = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         ? QStringLiteral("no Wayland compositor was found: WAYLAND_DISPLAY is not set")
                         : QStringLiteral("no Wayland compositor was found at WAYLAND_DISPLAY=\"%1\"")
                               .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
            break;
        } else if (held.contains(QStringLiteral("platform plugin"))) {
            reason += QStringLiteral(": ") + held;
        }
    endStart(reason);
}

// GLib ends the process with a trap where it cannot go on (no descriptor left
// for an event loop's wake-up pipe, say), in whichever thread met it: the
// program says why in one line instead, and ends with status 1.
void endOnGlibError(const gchar*, GLogLevelFlags, const gchar* message, gpointer) { endWith(message); }

// Qt takes any number as its scale factor; one that is not positive leaves a
// window without a pixel, which nobody can see or close.
void rejectUnusableScaleFactor()
{
    const QString setting = qEnvironmentVariable("QT_SCALE_FACTOR");
    bool isNumber = false;
    const double factor = setting.toDouble(&isNumber);
    if (isNumber && !(factor > 0 && std::isfinite(factor)))
        endStart(QStringLiteral("QT_SCALE_FACTOR=\"%1\" is not a positive number").arg(setting));
}

// A scale factor that makes the window smaller than a pixel leaves nothing
// to see or close; one that makes it larger than X11's sizes (16 bits,
// signed) reach gets a window cut to that, black, of gigabytes.
void rejectUnusableWindowSize(const Form& form, const Platform& platform)
{
    const double twipsPerPixel = platform.twipsPerControlUnit() / QGuiApplication::primaryScreen()->devicePixelRatio();
    const double width = form.clientWidth() / twipsPerPixel;
    const double height = form.clientHeight() / twipsPerPixel;
    constexpr double largest = 32767;
    const QString size = QStringLiteral("QT_SCALE_FACTOR=\"%1\" makes the window %2 x %3 pixels")
                             .arg(qEnvironmentVariable("QT_SCALE_FACTOR"))
                             .arg(width, 0, 'g', 6)
                             .arg(height, 0, 'g', 6);
    if (width < 1 || height < 1)
        endStart(size + QStringLiteral(", smaller than a pixel"));
    if (width > largest || height > largest)
        endStart(size + QStringLiteral(", larger than the window system allows (%1 x %1)").arg(largest));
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

// A session bus that takes the connection but never answers would hold the
// start for ever: the bus library waits for the bus's greeting without a time
// limit. A bus on a local socket is greeted once here, and one that does not
// answer within the time the bus library gives any reply is left out, as on
// a machine without one.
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
    constexpr int replyTimeoutMs = 25000;
    pollfd answer{bus, POLLIN, 0};
    // A NUL byte and a request for the ways to authenticate, which every bus answers.
    static constexpr char greeting[] = "\0AUTH\r\n";
    if (connect(bus, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) == 0 &&
        send(bus, greeting, sizeof greeting - 1, MSG_NOSIGNAL) == sizeof greeting - 1 &&
        poll(&answer, 1, replyTimeoutMs) == 0) {
        std::fprintf(stderr, "%s: the session bus at %s does not answer: the program runs without it\n",
                     programName, address.toLocal8Bit().constData());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    close(bus);
}

} // namespace

void configureApplication(const ProgramIdentity& identity)
{
    QGuiApplication::setApplicationName(QString::fromStdString(identity.name));
    QGuiApplication::setDesktopFileName(QString::fromStdString(identity.desktopId));
    installAccessibility();
    QLocale::setDefault(QLocale(QString::fromStdString(identity.locale)));
}

} // namespace qt

int run(const ProgramIdentity& identity, const FormFactory& makeForm)
{
    // Standard error may be closed; writing to it never ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    qt::programName = identity.name.c_str();
    qt::avoidBusAutolaunch();
    qt::avoidSilentBus();
    qt::rejectUnusableScaleFactor();
    qt::avoidSharedImagesWithFewDescriptors();
    g_log_set_handler("GLib", static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL), qt::endOnGlibError,
                      nullptr);

    // The program takes no arguments: Qt sees only the program's name.
    std::string programArgument = identity.name;
    char* arguments[] = {programArgument.data(), nullptr};
    int argumentCount = 1;

    qt::qtHandler = qInstallMessageHandler(qt::holdStartupMessage);
    // Under an address-space limit Qt's connection to the X server can fail
    // half made, and its teardown then waits for ever for its event thread,
    // which is never told to end.
    if (qt::addressSpaceLimit[0] != '\0')
        alarm(30);
    QGuiApplication application(argumentCount, arguments);
    alarm(0);
    // A platform without a screen (a frame buffer that cannot be opened, say)
    // would end in Qt's abort when the window is made.
    if (QGuiApplication::screens().isEmpty())
        qt::endStart(QStringLiteral("the window system \"%1\" has no screen").arg(QGuiApplication::platformName()));
    qInstallMessageHandler(qt::watchMessage);
    for (const auto& [type, message] : qt::heldMessages)
        qt::qtHandler(type, QMessageLogContext(), message);
    qt::configureApplication(identity);

    qt::QtPlatform platform;
    Session session(platform, identity.name);
    const auto form = makeForm(session);
    qt::rejectUnusableWindowSize(*form, platform);
    if (!session.start(*form))
        return 1;
    const int status = QGuiApplication::exec();
    // The window has gone: under the same limit the teardown that follows
    // can wait for ever too (for the X server's answer to freeing the
    // window's shared pixels), and the program still ends.
    if (qt::addressSpaceLimit[0] != '\0') {
        qt::lateStage = "the program did not end within 30 seconds of its window's closing";
        alarm(30);
    }
    return status;
}

} // namespace forms
