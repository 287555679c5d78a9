/*
 * Presents the windows of the Qt host to assistive technology as trees of accessible objects: a
 * form window with its controls as children, and an error report with its text and its OK button.
 * Once installed, the factory answers Qt's request for a window's interface. Children belong to no
 * QObject, so they are registered with Qt and found again by id. Items keep no copy of what they
 * report: names, values, states and boxes are read from the control, window or session at each
 * query. Actions on a control go the other way, through the Session, as the user's own do.
 */
#include "hosts/qt/accessibility.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QTimer>

#include "forms/form.h"
#include "forms/units.h"
#include "hosts/qt/error_report.h"
#include "hosts/qt/form_window.h"

namespace forms::qt {
namespace {

using Relations = QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>;

// Qt keeps the interface returned here and gives the same one to later queries for that object.
// The class name goes unused because the casts already decide the kind; null leaves the object to
// other factories.
QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<FormWindow*>(object))
        return new FormWindowInterface(window);
    if (auto* report = dynamic_cast<ErrorReport*>(object))
        return new ErrorReportInterface(report);
    return nullptr;
}

// Something a window paints, a child of the window's interface, with no
// children of its own.
class WindowPart : public QAccessibleInterface {
public:
    explicit WindowPart(QWindow* window) : window_(window) {}

    // A client may still hold an item after its window is gone. The guarded pointer is null from
    // then on, so the item reports itself invalid and the queries that need the window give empty
    // answers.
    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_.data(); }
    // The query returns the window's existing interface, or has windowFactory make it if nothing
    // has asked for it yet.
    QAccessibleInterface* parent() const override
    {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // A box in the window's logical pixels, in screen coordinates.
    QRect onScreen(const QRect& box) const
    {
        // Only the corner is mapped; the size is the same in both coordinate systems. With the
        // window's content at (100, 200) on the screen, a 30 by 40 box at (10, 20) becomes a 30 by
        // 40 box at (110, 220).
        return window_ ? QRect(window_->mapToGlobal(box.topLeft()), box.size()) : QRect();
    }

private:
    QPointer<QWindow> window_;
};

// A control of the form as a child of the window's interface.
class ControlItem : public WindowPart {
public:
    // The control is held by reference and, unlike the window, is not guarded: it has to live as
    // long as the item is in use.
    ControlItem(FormWindow* window, const Control& control) : WindowPart(window), control_(control) {}

    const Control& control() const { return control_; }

    QRect rect() const override
    {
        if (!window())
            return {};
        // A virtual call: windowed items replace the plain bounds with their realised geometry.
        // Both divide by 15 twips per pixel (1440 / 96), so a width of 1500 twips is 100 logical
        // pixels whatever the screen's density.
        const PixelRect box = boxOf();
        return onScreen(QRect(box.left, box.top, box.width(), box.height()));
    }

protected:
    // In the window's logical pixels.
    virtual PixelRect boxOf() const { return pixelsOf(control_.bounds(), units::twipsPerDesignedPixel); }
    // The cast holds because the constructor accepts only a FormWindow. The result is null once
    // the window is gone, so callers test it before use.
    FormWindow* formWindow() const { return static_cast<FormWindow*>(window()); }

private:
    const Control& control_;
};

// A painted label (static text named by its caption) or shape (a graphic
// named by its accessible name, described by its colour).
class PaintedItem : public ControlItem {
public:
    using ControlItem::ControlItem;

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return QString::fromStdString(control().spokenName());
        if (type == QAccessible::Description)
            return QString::fromStdString(control().spokenDescription());
        return {};
    }
    QAccessible::Role role() const override
    {
        return dynamic_cast<const Label*>(&control()) ? QAccessible::StaticText : QAccessible::Graphic;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // The cast relies on accessibleInterfaceOf, which makes a PaintedItem of whatever is
        // neither a scroll bar nor a button. A new kind of windowed control therefore needs an
        // item class and a branch of its own there.
        state.invisible = !static_cast<const PaintedControl&>(control()).visible();
        state.readOnly = true;
        return state;
    }
    // Each pair says what the other object is to this one: here, labelled.
    Relations relations(QAccessible::Relation match) const override
    {
        Relations found;
        // match is a set of flags, so the relation is tested by its bit and not by equality.
        if (!formWindow() || !(match & QAccessible::Labelled))
            return found;
        // The link is stored only in the control, which points to its label, so the label's side
        // is found by searching. A shape that labels nothing returns an empty list.
        for (const WindowedControl* control : formWindow()->form().windowedControls())
            if (control->label() == &this->control())
                if (QAccessibleInterface* item = formWindow()->accessibleItem(*control))
                    found.append({item, QAccessible::Labelled});
        return found;
    }
};

// A scroll bar or the button: focusable, at its realised geometry.
class WindowedItem : public ControlItem {
public:
    using ControlItem::ControlItem;

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // The session's focused control counts as focused only while the window is active, so no
        // control claims the keyboard when another window has it.
        state.focused = formWindow() && formWindow()->isActive() &&
                        formWindow()->session().focusedControl() == &control();
        return state;
    }

protected:
    PixelRect boxOf() const override { return realisedGeometry(control().bounds(), units::twipsPerDesignedPixel); }
    // Does not test the window; callers check formWindow() first.
    Session& session() const { return formWindow()->session(); }
};

// A scroll bar, named by its accessible name and labelled by its channel
// label, whose caption is its value text and its description.
class ScrollBarItem : public WindowedItem, public QAccessibleValueInterface {
public:
    ScrollBarItem(FormWindow* window, const ScrollBar& scrollBar) : WindowedItem(window, scrollBar) {}

    const ScrollBar& scrollBar() const { return static_cast<const ScrollBar&>(control()); }

    QString text(QAccessible::Text type) const override
    {
        const Label* label = scrollBar().label();
        if (type == QAccessible::Name)
            return QString::fromStdString(scrollBar().accessibleName());
        // With a label, a reader can speak its caption in place of the bare number; the number
        // itself stays available through currentValue(). Without one, both texts are empty.
        if (label && (type == QAccessible::Value || type == QAccessible::Description))
            return QString::fromStdString(label->caption());
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::ScrollBar; }
    Relations relations(QAccessible::Relation match) const override
    {
        Relations found;
        const Label* label = scrollBar().label();
        // The mirror of PaintedItem's relation: here the other object is the label, there it is
        // the labelled control. The two have to agree for a client to follow the link both ways.
        if (formWindow() && label && (match & QAccessible::Label))
            if (QAccessibleInterface* item = formWindow()->accessibleItem(*label))
                found.append({item, QAccessible::Label});
        return found;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller turns the void pointer straight back into a QAccessibleValueInterface. With
        // two base classes that part has an address of its own, so the cast must come before the
        // conversion to void.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }

    QVariant currentValue() const override { return scrollBar().value(); }
    // As a thumb let go there: one committed change, kept within the range.
    void setCurrentValue(const QVariant& value) override
    {
        // The item sees its control as const, while the session needs to change it. toInt() gives
        // 0 for a value that cannot be converted, and that 0 is then scrolled to like any other
        // position.
        if (formWindow())
            session().scroll(const_cast<ScrollBar&>(scrollBar()), ScrollAction::ThumbRelease, value.toInt());
    }
    QVariant maximumValue() const override { return scrollBar().max(); }
    QVariant minimumValue() const override { return scrollBar().min(); }
    QVariant minimumStepSize() const override { return scrollBar().smallChange(); }
};

// The push button, named by its caption, pressed as a click.
class ButtonItem : public WindowedItem, public QAccessibleActionInterface {
public:
    ButtonItem(FormWindow* window, const Button& button) : WindowedItem(window, button) {}

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? QString::fromStdString(button().caption()) : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // A moment later, as a button pressed by a key shows: the caller has its
    // answer first, and the click may end the program.
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !formWindow())
            return;
        // The window is the timer's context object: if it is destroyed within the 100
        // milliseconds, the click is dropped and session() is not reached through a null window.
        QTimer::singleShot(100, formWindow(), [this] { session().click(const_cast<Button&>(button())); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const Button& button() const { return static_cast<const Button&>(control()); }
};

// The error report's text or its OK button, which a press closes.
class ReportPart : public WindowPart, public QAccessibleActionInterface {
public:
    // One class serves both parts; isButton settles the name, box, role, state and whether a press
    // is offered.
    ReportPart(ErrorReport* report, bool isButton) : WindowPart(report), isButton_(isButton) {}

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !report())
            return {};
        return isButton_ ? ErrorReport::okCaption() : report()->text();
    }
    QRect rect() const override
    {
        return report() ? onScreen(isButton_ ? report()->okButton() : report()->textArea()) : QRect();
    }
    QAccessible::Role role() const override { return isButton_ ? QAccessible::Button : QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = !isButton_;
        state.focusable = isButton_;
        // The button is the report's one focusable part, so it has the focus whenever the report
        // is active.
        state.focused = isButton_ && report() && report()->isActive();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The text part offers no action interface, so a client finds nothing to press on it.
        return isButton_ && type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                                  : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // Acts at once, without the delay of ButtonItem.
        if (name == pressAction() && report())
            report()->accept();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ErrorReport* report() const { return static_cast<ErrorReport*>(window()); }

    bool isButton_;
};

} // namespace

void installAccessibility() { QAccessible::installFactory(windowFactory); }

// Returns a new, unregistered object. The caller has to register it, since FormWindowInterface
// looks its children up by id.
QAccessibleInterface* accessibleInterfaceOf(FormWindow* window, const Control& control)
{
    if (const auto* scrollBar = dynamic_cast<const ScrollBar*>(&control))
        return new ScrollBarItem(window, *scrollBar);
    if (const auto* button = dynamic_cast<const Button*>(&control))
        return new ButtonItem(window, *button);
    return new PaintedItem(window, control);
}

// Gives null for a null item and for interfaces that stand for no control, such as the window
// itself or a part of the error report.
const Control* controlOf(QAccessibleInterface* item)
{
    const auto* controlItem = dynamic_cast<const ControlItem*>(item);
    return controlItem ? &controlItem->control() : nullptr;
}

FormWindowInterface::FormWindowInterface(FormWindow* window) : QAccessibleObject(window) {}

// Null once the window is destroyed, when the base class's isValid() turns false as well. The
// methods below use it untested and so need a living window.
FormWindow* FormWindowInterface::formWindow() const { return static_cast<FormWindow*>(object()); }

QWindow* FormWindowInterface::window() const { return formWindow(); }

QAccessibleInterface* FormWindowInterface::parent() const
{
    return QAccessible::queryAccessibleInterface(qApp);
}

QAccessibleInterface* FormWindowInterface::child(int index) const
{
    const auto& items = formWindow()->accessibleItems();
    return index >= 0 && static_cast<std::size_t>(index) < items.size()
               ? QAccessible::accessibleInterface(items[static_cast<std::size_t>(index)])
               : nullptr;
}

int FormWindowInterface::childCount() const { return static_cast<int>(formWindow()->accessibleItems().size()); }

// Qt keeps one object for each id, so comparing pointers is enough to recognise a child.
int FormWindowInterface::indexOfChild(const QAccessibleInterface* child) const
{
    const auto& items = formWindow()->accessibleItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (QAccessible::accessibleInterface(items[i]) == child)
            return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* FormWindowInterface::childAt(int x, int y) const
{
    // The windowed controls lie above the painted ones, and come last.
    QAccessibleInterface* found = nullptr;
    // The first visible hit is kept, and only a windowed control replaces it. Where shape 0, label
    // 1 and button 2 overlap, the shape is found first, the label is passed over and the button
    // wins. The point and the boxes are both in screen coordinates, and every listed id must still
    // be registered, as the item is used untested.
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface* item = child(i); item->rect().contains(x, y) && !item->state().invisible)
            if (!found || dynamic_cast<const WindowedControl*>(controlOf(item)))
                found = item;
    return found;
}

QString FormWindowInterface::text(QAccessible::Text type) const
{
    return type == QAccessible::Name ? formWindow()->title() : QString();
}

QRect FormWindowInterface::rect() const { return formWindow()->geometry(); }

QAccessible::State FormWindowInterface::state() const
{
    QAccessible::State state;
    state.active = formWindow()->isActive();
    state.invisible = !formWindow()->isVisible();
    // Its frame's sizing border resizes it.
    state.sizeable = formWindow()->minimumSize() != formWindow()->maximumSize();
    return state;
}

ErrorReportInterface::ErrorReportInterface(ErrorReport* report)
    : QAccessibleObject(report),
      parts_{QAccessible::registerAccessibleInterface(new ReportPart(report, false)),
             QAccessible::registerAccessibleInterface(new ReportPart(report, true))}
{
}

ErrorReportInterface::~ErrorReportInterface()
{
    // Registration handed the parts to Qt, which would keep them after the report is gone.
    // Deleting by id removes the entry and the object together.
    for (const QAccessible::Id id : parts_)
        QAccessible::deleteAccessibleInterface(id);
}

ErrorReport* ErrorReportInterface::report() const { return static_cast<ErrorReport*>(object()); }

QWindow* ErrorReportInterface::window() const { return report(); }

QAccessibleInterface* ErrorReportInterface::parent() const { return QAccessible::queryAccessibleInterface(qApp); }

QAccessibleInterface* ErrorReportInterface::child(int index) const
{
    // Follows the order of construction: index 0 is the text, index 1 the OK button. Other indexes
    // give null.
    return index >= 0 && index < childCount() ? QAccessible::accessibleInterface(parts_[index]) : nullptr;
}

int ErrorReportInterface::indexOfChild(const QAccessibleInterface* child) const
{
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child)
            return i;
    return -1;
}

QString ErrorReportInterface::text(QAccessible::Text type) const
{
    return type == QAccessible::Name ? report()->title() : QString();
}

QRect ErrorReportInterface::rect() const { return report()->geometry(); }

QAccessible::State ErrorReportInterface::state() const
{
    QAccessible::State state;
    state.active = report()->isActive();
    state.invisible = !report()->isVisible();
    // Tells assistive technology that the report holds back the program's other windows while it
    // is open.
    state.modal = true;
    return state;
}

} // namespace forms::qt
