#include "hosts/qt/accessibility.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "forms/form.h"
#include "hosts/qt/form_window.h"
#include "hosts/qt/peers.h"
#include "forms/units.h"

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

QAccessibleInterface* formWindowFactory(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<FormWindow*>(object))
        return new FormWindowInterface(window);
    if (auto* scrollBar = dynamic_cast<ScrollBarPeer*>(object))
        return new ScrollBarInterface(scrollBar);
    return nullptr;
}

using Relations = QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>;

} // namespace

void installAccessibility() { QAccessible::installFactory(formWindowFactory); }

// Qt 6.4's bridge sends a name or description change with the changed object
// where AT-SPI puts the new text, and Orca fails on it. So the change goes out
// here, with its text, on the connection to the accessibility bus that Qt's
// bridge serves the objects on (the paths are the bridge's too); where there is
// no such connection, Qt sends it.
void announceChange(QAccessibleInterface* item, QAccessible::Event change)
{
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        QAccessibleEvent event(item, change);
        QAccessible::updateAccessibility(&event);
        return;
    }
    static const QMetaType referenceType = qDBusRegisterMetaType<AtspiReference>();
    Q_UNUSED(referenceType);
    const QString objects = QStringLiteral("/org/a11y/atspi/accessible/");
    const bool name = change == QAccessible::NameChanged;
    const QString property =
        name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description");
    const QString text = item->text(name ? QAccessible::Name : QAccessible::Description);
    const AtspiReference application{bus.baseService(), QDBusObjectPath(objects + QStringLiteral("root"))};
    QDBusMessage signal = QDBusMessage::createSignal(objects + QString::number(QAccessible::uniqueId(item)),
                                                     QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("PropertyChange"));
    signal << property << 0 << 0 << QVariant::fromValue(QDBusVariant(text))
           << QVariant::fromValue(application);
    bus.send(signal);
}

PaintedItemInterface::PaintedItemInterface(FormWindow* window, const PaintedControl& control)
    : window_(window), control_(control)
{
}

QWindow* PaintedItemInterface::window() const { return window_ ? window_->windowHandle() : nullptr; }

QAccessibleInterface* PaintedItemInterface::parent() const
{
    return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
}

QString PaintedItemInterface::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return QString::fromStdString(control_.spokenName());
    if (type == QAccessible::Description)
        return QString::fromStdString(control_.spokenDescription());
    return {};
}

QRect PaintedItemInterface::rect() const
{
    if (!window_)
        return {};
    const PixelRect box = pixelsOf(control_.bounds(), units::twipsPerDesignedPixel);
    return {window_->mapToGlobal(QPoint(box.left, box.top)), QSize(box.width(), box.height())};
}

QAccessible::Role PaintedItemInterface::role() const
{
    return dynamic_cast<const Label*>(&control_) ? QAccessible::StaticText : QAccessible::Graphic;
}

QAccessible::State PaintedItemInterface::state() const
{
    QAccessible::State state;
    state.invisible = !control_.visible();
    state.readOnly = true;
    return state;
}

Relations PaintedItemInterface::relations(QAccessible::Relation match) const
{
    // Each pair says what the other object is to this one: here, labelled.
    Relations found;
    if (!window_ || !(match & QAccessible::Labelled))
        return found;
    for (auto* scrollBar : window_->findChildren<ScrollBarPeer*>())
        if (scrollBar->control().label() == &control_)
            found.append({QAccessible::queryAccessibleInterface(scrollBar), QAccessible::Labelled});
    return found;
}

ScrollBarInterface::ScrollBarInterface(ScrollBarPeer* scrollBar) : QAccessibleWidget(scrollBar, QAccessible::ScrollBar)
{
}

ScrollBarPeer* ScrollBarInterface::scrollBar() const { return static_cast<ScrollBarPeer*>(widget()); }

QString ScrollBarInterface::text(QAccessible::Text type) const
{
    const Label* label = scrollBar()->control().label();
    if (label && (type == QAccessible::Value || type == QAccessible::Description))
        return QString::fromStdString(label->caption());
    return QAccessibleWidget::text(type);
}

Relations ScrollBarInterface::relations(QAccessible::Relation match) const
{
    Relations found = QAccessibleWidget::relations(match);
    auto* window = dynamic_cast<FormWindow*>(scrollBar()->window());
    const Label* label = scrollBar()->control().label();
    if (window && label && (match & QAccessible::Label))
        if (QAccessibleInterface* item = window->accessibleItem(*label))
            found.append({item, QAccessible::Label});
    return found;
}

void* ScrollBarInterface::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                               : QAccessibleWidget::interface_cast(type);
}

QVariant ScrollBarInterface::currentValue() const { return scrollBar()->value(); }
void ScrollBarInterface::setCurrentValue(const QVariant& value) { scrollBar()->setValue(value.toInt()); }
QVariant ScrollBarInterface::maximumValue() const { return scrollBar()->maximum(); }
QVariant ScrollBarInterface::minimumValue() const { return scrollBar()->minimum(); }
QVariant ScrollBarInterface::minimumStepSize() const { return scrollBar()->singleStep(); }

FormWindowInterface::FormWindowInterface(FormWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

FormWindow* FormWindowInterface::formWindow() const { return static_cast<FormWindow*>(widget()); }

QList<QAccessibleInterface*> FormWindowInterface::readingOrder() const
{
    FormWindow* window = formWindow();
    QList<QAccessibleInterface*> order;
    for (const Control* control : window->form().readingOrder()) {
        QAccessibleInterface* item = window->accessibleItem(*control);
        if (!item)
            if (QWidget* native = window->nativeWidget(*control))
                item = QAccessible::queryAccessibleInterface(native);
        if (item)
            order.append(item);
    }
    return order;
}

int FormWindowInterface::childCount() const { return static_cast<int>(readingOrder().size()); }

QAccessibleInterface* FormWindowInterface::child(int index) const { return readingOrder().value(index); }

int FormWindowInterface::indexOfChild(const QAccessibleInterface* child) const
{
    return static_cast<int>(readingOrder().indexOf(const_cast<QAccessibleInterface*>(child)));
}

} // namespace forms::qt
