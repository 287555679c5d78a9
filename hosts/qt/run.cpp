#include <langinfo.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QWindow>

#include "hosts/qt/accessibility.h"
#include "hosts/qt/process_guards.h"
#include "hosts/qt/qt_platform.h"

namespace forms {
namespace qt {
namespace {

[[noreturn]] void endStart(const QString& reason)
{
    endWith(reason.toLocal8Bit().constData());
}

// Qt's messages while the program starts, held back until its window has
// first been painted: a start that fails becomes one plain line. Qt may warn
// from its other threads too.
QtMessageHandler qtHandler = nullptr;
QMutex heldLock;
QList<std::pair<QtMsgType, QString>> heldMessages;
bool holding = true;

void releaseHeldMessages()
{
    const QMutexLocker locker(&heldLock);
    if (!std::exchange(holding, false))
        return;
    for (const auto& [type, message] : heldMessages)
        qtHandler(type, QMessageLogContext(), message);
    heldMessages.clear();
}

// Qt waits for the threads it starts (the session bus's, say) and only warns
// when one cannot be made: the program would wait forever with no window.
void endWhereNoThreadStarts(const QString& message)
{
    static const QString failed = QStringLiteral("QThread::start: Thread creation error (");
    if (message.startsWith(failed) && message.endsWith(u')'))
        endStart(QStringLiteral("a thread could not be started: ") +
                 message.mid(failed.size(), message.size() - failed.size() - 1));
}

// Where the window's pixels cannot be had (a large scale factor under a
// memory limit: the shared memory is refused, then the image), Qt only warns
// that nothing can paint on them, and the window would stay, never painted.
void endWhereAWindowHasNoPixels(const QString& message)
{
    if (message.startsWith(QStringLiteral("QPainter::begin: Paint device returned engine == 0")))
        endStart(QStringLiteral("the window's pixels could not be held in memory"));
}

// Why the window system did not start, from what Qt said before it gave up.
QString reasonTheStartFailed()
{
    QString reason = QStringLiteral("the window system could not be started");
    for (const auto& [heldType, held] : heldMessages)
        if (held.contains(QStringLiteral("could not connect to display"))) {
            return qEnvironmentVariableIsEmpty("DISPLAY")
                       ? QStringLiteral("no display could be opened: DISPLAY is not set")
                       : QStringLiteral("no display could be opened at DISPLAY=\"%1\"")
                             .arg(qEnvironmentVariable("DISPLAY"));
        } else if (held.contains(QStringLiteral("Failed to create wl_display"))) {
            return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                       ? QStringLiteral("no Wayland compositor was found: WAYLAND_DISPLAY is not set")
                       : QStringLiteral("no Wayland compositor was found at WAYLAND_DISPLAY=\"%1\"")
                             .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
        } else if (held.contains(QStringLiteral("platform plugin"))) {
            // Where descriptors ran out, Qt says it could not find the plugin it could not open.
            const char* shortage = descriptorShortage();
            reason += QStringLiteral(": ") + (shortage ? QString::fromLocal8Bit(shortage) : held);
        }
    return reason;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    endWhereNoThreadStarts(message);
    endWhereAWindowHasNoPixels(message);
    QMutexLocker locker(&heldLock);
    if (!holding) {
        locker.unlock();
        qtHandler(type, context, message);
    } else if (type != QtFatalMsg) {
        heldMessages.append({type, message});
    } else {
        endStart(reasonTheStartFailed());
    }
}

// A window's first expose paints it: once that is done, the start is over.
class FirstPaintWatch : public QObject {
  protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && object->isWindowType() &&
            static_cast<QWindow*>(object)->isExposed())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QCoreApplication::instance()->removeEventFilter(this);
                    releaseHeldMessages();
                },
                Qt::QueuedConnection);
        return false;
    }
};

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
    const double twipsPerPixel =
        platform.twipsPerControlUnit() / QGuiApplication::primaryScreen()->devicePixelRatio();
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

} // namespace

void configureApplication(const ProgramIdentity& identity)
{
    // Xlib writes a window's name for the tools that find windows by it
    // (WM_NAME) from the locale's character set, and Qt hands it UTF-8
    // whatever the locale: without a UTF-8 locale (LANG unset, C, POSIX)
    // the name came out garbled. Qt took the rest of the locale already.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    QGuiApplication::setApplicationName(QString::fromStdString(identity.name));
    QGuiApplication::setDesktopFileName(QString::fromStdString(identity.desktopId));
    installAccessibility();
    QLocale::setDefault(QLocale(QString::fromStdString(identity.locale)));
}

} // namespace qt

int run(const ProgramIdentity& identity, const FormFactory& makeForm)
{
    qt::guardProcess(identity.name.c_str());
    qt::rejectUnusableScaleFactor();

    // The program takes no arguments: Qt sees only the program's name.
    std::string programArgument = identity.name;
    char* arguments[] = {programArgument.data(), nullptr};
    int argumentCount = 1;

    qt::qtHandler = qInstallMessageHandler(qt::handleMessage);
    // Under an address-space limit Qt's connection to the X server can fail
    // half made, and its teardown then waits for ever for its event thread,
    // which is never told to end.
    qt::watchStage("the window system did not start within 30 seconds");
    qt::lendRuntimeFolder();
    QGuiApplication application(argumentCount, arguments);
    qt::returnRuntimeFolder();
    qt::watchStage(nullptr);
    // A platform without a screen (a frame buffer that cannot be opened, say)
    // would end in Qt's abort when the window is made.
    if (QGuiApplication::screens().isEmpty())
        qt::endStart(
            QStringLiteral("the window system \"%1\" has no screen").arg(QGuiApplication::platformName()));
    qt::FirstPaintWatch firstPaint;
    application.installEventFilter(&firstPaint);
    qt::configureApplication(identity);

    qt::QtPlatform platform;
    Session session(platform, identity.name);
    const auto form = makeForm(session);
    qt::rejectUnusableWindowSize(*form, platform);
    if (!session.start(*form)) {
        qt::releaseHeldMessages();
        return 1;
    }
    const int status = QGuiApplication::exec();
    qt::releaseHeldMessages();
    // The window has gone: under the same limit the teardown that follows
    // can wait for ever too (for the X server's answer to freeing the
    // window's shared pixels), and the program still ends.
    qt::watchStage("the program did not end within 30 seconds of its window's closing");
    return status;
}

} // namespace forms
