#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include "forms/qt/accessibility.h"
#include "forms/qt/qt_platform.h"

namespace forms {
namespace qt {

void configureApplication()
{
    QApplication::setApplicationName(QStringLiteral("horote2"));
    installAccessibility();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    static QTranslator translator;
    if (translator.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
}

} // namespace qt

int run(const FormFactory& makeForm)
{
    // The program takes no arguments: Qt sees only the program's name.
    static char programName[] = "horote2";
    static char* arguments[] = {programName, nullptr};
    int argumentCount = 1;

    QApplication application(argumentCount, arguments);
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
