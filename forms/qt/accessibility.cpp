/*
 * Presents a form window to Qt's accessibility framework. The installed factory wraps a FormWindow
 * in an interface whose children are the native widgets first and the painted items after them. A
 * painted item is not a QObject, so it is reached through the ids the window keeps in
 * accessibleItems() and not through the factory. childCount, child and indexOfChild share that
 * numbering and have to change together.
 */
#include "forms/qt/accessibility.h"

#include <QAccessible>

#include "forms/form.h"
#include "forms/qt/form_window.h"
#include "forms/units.h"

namespace forms::qt {
namespace {

QAccessibleInterface* formWindowFactory(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<FormWindow*>(object))
        return new FormWindowInterface(window);
    return nullptr;
}

} // namespace

void installAccessibility() { QAccessible::installFactory(formWindowFactory); }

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
    const auto* label = dynamic_cast<const Label*>(&control_);
    if (type == QAccessible::Name)
        return QString::fromStdString(label ? label->caption() : control_.accessibleName());
    if (type == QAccessible::Description && !label) {
        // A painted control that is not a Label is cast to Shape without a check, so a further
        // kind of painted control would need its own branch here.
        const Colour colour = static_cast<const Shape&>(control_).backColour();
        return QStringLiteral("赤 %1、緑 %2、青 %3").arg(redOf(colour)).arg(greenOf(colour)).arg(blueOf(colour));
    }
    return {};
}

QRect PaintedItemInterface::rect() const
{
    if (!window_)
        return {};
    // The box is relative to the window's client area; only its corner is mapped to the screen, as
    // the size needs no shift.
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

FormWindowInterface::FormWindowInterface(FormWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

FormWindow* FormWindowInterface::formWindow() const { return static_cast<FormWindow*>(widget()); }

int FormWindowInterface::childCount() const
{
    return QAccessibleWidget::childCount() + static_cast<int>(formWindow()->accessibleItems().size());
}

QAccessibleInterface* FormWindowInterface::child(int index) const
{
    const int native = QAccessibleWidget::childCount();
    if (index < native)
        return QAccessibleWidget::child(index);
    const auto& items = formWindow()->accessibleItems();
    // Painted items are numbered after the native ones: with 4 native children and 2 items, index
    // 5 gives item 1, and index 6 gives item 2, which is out of range and yields null.
    const auto item = static_cast<std::size_t>(index - native);
    return item < items.size() ? QAccessible::accessibleInterface(items[item]) : nullptr;
}

int FormWindowInterface::indexOfChild(const QAccessibleInterface* child) const
{
    const auto& items = formWindow()->accessibleItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (QAccessible::accessibleInterface(items[i]) == child)
            return QAccessibleWidget::childCount() + static_cast<int>(i);
    return QAccessibleWidget::indexOfChild(child);
}

} // namespace forms::qt
