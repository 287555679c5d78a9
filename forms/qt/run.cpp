#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include "forms/qt/accessibility.h"
#include "forms/qt/qt_platform.h"

namespace forms {
namespace qt {
namespace {

// Qt's messages while the window system starts, held back: a failure to start
// becomes one plain line and status 1 rather than an abort and a core dump.
QtMessageHandler qtHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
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
        } else if (held.contains(QStringLiteral("platform plugin"))) {
            reason += QStringLiteral(": ") + held;
        }
    std::fprintf(stderr, "horote2: %s\n", reason.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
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

} // namespace

void configureApplication()
{
    QApplication::setApplicationName(QStringLiteral("horote2"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.horote2.horote2"));
    installAccessibility();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

void loadQtTexts()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    static QTranslator translator;
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
}

} // namespace qt

int run(const FormFactory& makeForm)
{
    // Standard error may be closed; writing to it never ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    qt::avoidBusAutolaunch();

    // The program takes no arguments: Qt sees only the program's name.
    static char programName[] = "horote2";
    static char* arguments[] = {programName, nullptr};
    int argumentCount = 1;

    qt::qtHandler = qInstallMessageHandler(qt::holdStartupMessage);
    QApplication application(argumentCount, arguments);
    qInstallMessageHandler(qt::qtHandler);
    for (const auto& [type, message] : qt::heldMessages)
        qt::qtHandler(type, QMessageLogContext(), message);
    qt::configureApplication();

    qt::QtPlatform platform;
    Session session(platform);
    platform.attach(session);
    const auto form = makeForm(session);
    if (!session.start(*form))
        return 1;
    return QApplication::exec();
}

} // namespace forms
