#include "hosts/qt/announcements.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace forms::qt {

// An object on the accessibility bus: the bus name of its program and its
// path, as AT-SPI events carry them.
struct AtspiReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const AtspiReference& reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiReference& reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace forms::qt

Q_DECLARE_METATYPE(forms::qt::AtspiReference)

namespace forms::qt {

namespace {

// Sends an AT-SPI event of an object of the program's, as Qt's bridge sends
// its own: on the connection to the accessibility bus that the bridge serves
// the objects on, at the bridge's path for the object. False where there is
// no such connection.
bool sendAtspiEvent(QAccessibleInterface* item, const QString& kind, const QString& member, const QString& detail,
                    int detail1, const QString& text)
{
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return false;
    static const QMetaType referenceType = qDBusRegisterMetaType<AtspiReference>();
    Q_UNUSED(referenceType);
    const QString objects = QStringLiteral("/org/a11y/atspi/accessible/");
    const AtspiReference application{bus.baseService(), QDBusObjectPath(objects + QStringLiteral("root"))};
    QDBusMessage signal = QDBusMessage::createSignal(objects + QString::number(QAccessible::uniqueId(item)),
                                                     QStringLiteral("org.a11y.atspi.Event.") + kind, member);
    signal << detail << detail1 << 0 << QVariant::fromValue(QDBusVariant(text)) << QVariant::fromValue(application);
    return bus.send(signal);
}

} // namespace

// Qt before 6.5 sends a name or description change with the changed object
// where AT-SPI puts the new text, and Orca fails on it: there the change goes
// out directly, with its text.
void announceChange(QAccessibleInterface* item, QAccessible::Event change)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    const bool name = change == QAccessible::NameChanged;
    if (sendAtspiEvent(item, QStringLiteral("Object"), QStringLiteral("PropertyChange"),
                       name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"), 0,
                       item->text(name ? QAccessible::Name : QAccessible::Description)))
        return;
#endif
    QAccessibleEvent event(item, change);
    QAccessible::updateAccessibility(&event);
}

// Qt's bridge says a window is activated only for a widget's window: a
// window of the GUI layer says it itself, with its title, as the bridge does.
void announceActivation(QAccessibleInterface* window, bool active)
{
    sendAtspiEvent(window, QStringLiteral("Window"), active ? QStringLiteral("Activate") : QStringLiteral("Deactivate"),
                   QString(), 0, window->text(QAccessible::Name));
}

} // namespace forms::qt
