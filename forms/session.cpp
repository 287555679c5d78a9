#include "forms/session.h"

#include <algorithm>
#include <optional>

#include "forms/control_painter.h"
#include "forms/geometry.h"

namespace forms {
namespace {

// Left and Up lower, Right and Down raise, whatever the layout direction.
std::optional<ScrollAction> scrollActionOf(Key key)
{
    switch (key) {
    case Key::Left:
    case Key::Up: return ScrollAction::LineUp;
    case Key::Right:
    case Key::Down: return ScrollAction::LineDown;
    case Key::PageUp: return ScrollAction::PageUp;
    case Key::PageDown: return ScrollAction::PageDown;
    case Key::Home: return ScrollAction::ToMinimum;
    case Key::End: return ScrollAction::ToMaximum;
    default: return std::nullopt;
    }
}

// One notch of a wheel in the units it may be counted in, pages aside.
double wheelUnitsPerNotch(WheelUnit unit) { return unit == WheelUnit::Line ? 3 : 120; }

bool clicksButton(Key key) { return key == Key::Return || key == Key::Enter || key == Key::Space; }

// Arrow keys move no focus away from a button: only Tab does.
bool isArrow(Key key) { return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down; }

} // namespace

Session::Session(Platform& platform, std::string programName)
    : platform_(platform), programName_(std::move(programName))
{
}

bool Session::start(Form& form)
{
    form_ = &form;
    form.addObserver(this);
    // Window and controls are made inside deliver, so that a failure there is reported just as one
    // in Load is. The native controls come before Load, so its handler runs with them already
    // attached.
    if (!deliver([&] {
            platform_.createWindow(form, *this);
            form.setOuterWidth(platform_.outerWidth());
            for (WindowedControl* control : form.windowedControls())
                control->setNative(createNative(*control));
            if (form.onLoad)
                form.onLoad();
        }))
        return false;
    form.takeChangedAreas(platform_.twipsPerPixel()); // the first paint covers everything
    // Until now invalidateChanges did nothing; from here on changes reach the platform, starting
    // with those made while the window is being shown.
    shown_ = true;
    return deliver([&] {
        platform_.showWindow();
        const auto order = form.tabOrder();
        focus(order.empty() ? nullptr : order.front());
    });
}

void Session::paint(const BitmapView& view, const PixelRect& area)
{
    if (!form_ || ended_)
        return;
    // Painting is no handler, but a failed allocation in it is reported as one.
    deliver([&] {
        Painter painter(view, area);
        form_->paint(painter, text_, platform_, platform_.twipsPerPixel());
        if (paintsControls())
            paintControls({painter, text_, platform_, platform_.twipsPerPixel()});
    });
}

// Above every painted control; a focus ring over whatever is around its control.
void Session::paintControls(const PaintContext& context) const
{
    const double twipsPerUnit = platform_.twipsPerControlUnit();
    for (const WindowedControl* control : form_->windowedControls()) {
        if (!coveringPixels(paintedBounds(*control, twipsPerUnit), context.twipsPerPixel)
                 .intersects(context.painter.clip()))
            continue;
        const ControlState state{control == focused_, control == pressedButton_ && buttonDown_};
        if (const auto* scrollBar = dynamic_cast<const ScrollBar*>(control))
            paintScrollBar(context, *scrollBar, scrollBarParts(*scrollBar), twipsPerUnit, state);
        else if (const auto* button = dynamic_cast<const Button*>(control))
            paintButton(context, *button, twipsPerUnit, state);
    }
}

void Session::scroll(ScrollBar& scrollBar, ScrollAction action, int position)
{
    const std::int16_t before = scrollBar.value();
    deliver([&] { scrollBar.act(action, position); });
    // A changed value has synced the native control; an unchanged one must
    // still take back whatever the user's action showed (a thumb let go
    // beyond the range, say), so that it shows the value its label states.
    if (!ended_ && scrollBar.value() == before && scrollBar.native())
        scrollBar.native()->sync();
}

void Session::click(Button& button)
{
    deliver([&] { button.click(); });
}

bool Session::keyPressed(WindowedControl& control, Key key, bool withCommand)
{
    // With Ctrl, Alt or Meta a key is a shortcut of the window system's.
    if (ended_ || withCommand)
        return false;
    // Escape without a modifier counts as the control's even when nothing is pressed, and
    // whichever control has the focus.
    if (key == Key::Escape) {
        cancelPress();
        return true;
    }
    if (auto* scrollBar = dynamic_cast<ScrollBar*>(&control)) {
        const auto action = scrollActionOf(key);
        if (action)
            scroll(*scrollBar, *action);
        return action.has_value();
    }
    if (auto* button = dynamic_cast<Button*>(&control); button && clicksButton(key)) {
        click(*button);
        return true;
    }
    return isArrow(key);
}

void Session::wheel(WindowedControl* control, double delta, WheelUnit unit)
{
    auto* scrollBar = dynamic_cast<ScrollBar*>(control);
    // Parts of a notch do not carry over to another scroll bar, and a turn over anything else
    // drops them as well.
    if (scrollBar != wheeled_)
        wheelNotches_ = wheelPages_ = 0;
    wheeled_ = scrollBar;
    if (!scrollBar)
        return;
    const bool byPage = unit == WheelUnit::Page;
    double& turned = byPage ? wheelPages_ : wheelNotches_;
    // An angle of 60 adds half a notch, so two such turns make one step; one line adds a third.
    turned += byPage ? delta : delta / wheelUnitsPerNotch(unit);
    // Whole ones, less a hair, so that parts that add up to one in floating
    // point (three thirds of a notch) step.
    constexpr double whole = 1 - 1e-9;
    // A turn of 2.5 notches gives two line steps up and leaves 0.5 for the next turn. ended_ is
    // read each time round because a step's handler can end the program.
    while (!ended_ && (turned >= whole || turned <= -whole)) {
        const bool away = turned > 0;
        turned -= away ? 1 : -1;
        scroll(*scrollBar, byPage ? (away ? ScrollAction::PageUp : ScrollAction::PageDown)
                                  : (away ? ScrollAction::LineUp : ScrollAction::LineDown));
    }
}

void Session::densityChanged()
{
    if (!form_)
        return;
    deliver([&] {
        for (WindowedControl* control : form_->windowedControls())
            if (control->native())
                control->native()->sync();
        form_->invalidateAll();
    });
}

void Session::cancelPress()
{
    scrollBarPress_.cancel();
    // Must precede the clearing of pressedButton_: showButtonDown returns early without a button
    // and would leave buttonDown_ set.
    showButtonDown(false);
    pressedButton_ = nullptr;
    if (!form_)
        return;
    for (WindowedControl* control : form_->windowedControls())
        if (control->native())
            control->native()->cancelPress();
    invalidateChanges();
}

void Session::pointerPressed(ScrollBar& scrollBar, int x, int y, double touchTarget)
{
    // Native scroll bars take the pointer themselves.
    if (ended_ || scrollBarPress_.pressed() || pressedButton_ || !platform_.paintedControls())
        return;
    focus(&scrollBar);
    scrollBarPress_.press(scrollBar, x, y, touchTarget);
    invalidateChanges();
}

void Session::pointerPressed(int x, int y, double touchTarget)
{
    if (ended_ || scrollBarPress_.pressed() || pressedButton_)
        return;
    WindowedControl* control = controlAt(x, y);
    // A finger beside a scroll bar may be near enough to an arrow or its thumb.
    for (WindowedControl* beside : form_->windowedControls()) {
        if (control || touchTarget <= 0)
            break;
        auto* scrollBar = dynamic_cast<ScrollBar*>(beside);
        if (scrollBar && scrollBarPress_.partAt(*scrollBar, x, y, touchTarget) != ScrollBarPart::None)
            control = scrollBar;
    }
    if (auto* scrollBar = dynamic_cast<ScrollBar*>(control)) {
        pointerPressed(*scrollBar, x, y, touchTarget);
    } else if (auto* button = dynamic_cast<Button*>(control)) {
        focus(button);
        pressedButton_ = button;
        showButtonDown(true);
        invalidateChanges();
    }
}

void Session::pointerMoved(int x, int y)
{
    scrollBarPress_.move(x, y);
    // The press survives leaving the button: it comes up outside and goes down again when the
    // pointer returns.
    if (pressedButton_)
        showButtonDown(controlAt(x, y) == pressedButton_);
    invalidateChanges();
}

void Session::pointerReleased()
{
    scrollBarPress_.release();
    // Read before the next line clears buttonDown_. A pointer let go off the button leaves this
    // null and clicks nothing.
    Button* released = buttonDown_ ? pressedButton_ : nullptr;
    showButtonDown(false);
    pressedButton_ = nullptr;
    invalidateChanges();
    // Clicked last, with the press cleared and pending repaints already asked for, so the handler
    // starts with no button held.
    if (released)
        click(*released);
}

void Session::showButtonDown(bool down)
{
    if (down == buttonDown_ || !pressedButton_)
        return;
    buttonDown_ = down;
    if (NativeControl* native = pressedButton_->native())
        native->sync();
}

WindowedControl* Session::controlAt(int x, int y) const
{
    if (!form_)
        return nullptr;
    const double twipsPerUnit = platform_.twipsPerControlUnit();
    for (WindowedControl* control : form_->windowedControls()) {
        const PixelRect box = realisedGeometry(control->bounds(), twipsPerUnit);
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            return control;
    }
    return nullptr;
}

void Session::tab(bool backwards)
{
    if (!form_ || ended_)
        return;
    const auto order = form_->tabOrder();
    if (order.empty())
        return;
    // With nothing focused, or a control missing from the tab order, the search yields end().
    const auto current = std::find(order.begin(), order.end(), focused_);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t index;
    // Of three controls, Shift+Tab from index 0 gives (0 + 2) % 3 = 2 and Tab from index 2 gives
    // 0. Adding count - 1 instead of subtracting 1 keeps the remainder from going negative.
    if (current == order.end())
        index = backwards ? count - 1 : 0; // nothing focused: the first, or the last
    else
        index = ((current - order.begin()) + (backwards ? count - 1 : 1)) % count;
    focus(order[static_cast<std::size_t>(index)]);
    invalidateChanges();
}

void Session::focusMoved(WindowedControl& control)
{
    if (focused_ && focused_ != &control && focused_->native())
        focused_->native()->focusLost();
    focused_ = &control;
    invalidateChanges();
}

void Session::windowActivated()
{
    // focused_ is kept while the window is inactive; passing it back in gives it the native focus
    // again without a focusLost.
    if (!ended_ && shown_)
        focus(focused_);
}

void Session::focus(WindowedControl* control)
{
    if (focused_ && focused_ != control && focused_->native())
        focused_->native()->focusLost();
    // Recorded before the native call, so that focusedControl already answers with the new control
    // during it. Null leaves nothing focused.
    focused_ = control;
    if (control && control->native())
        control->native()->focus();
}

std::unique_ptr<NativeControl> Session::createNative(WindowedControl& control)
{
    std::unique_ptr<NativeControl> native;
    if (NativeControls* natives = platform_.nativeControls()) {
        if (auto* scrollBar = dynamic_cast<ScrollBar*>(&control))
            native = natives->createScrollBar(*scrollBar);
        else
            native = natives->createButton(dynamic_cast<Button&>(control));
    }
    if (!paintsControls())
        return native;
    return std::make_unique<PaintedControlPeer>(control, *platform_.paintedControls(), scrollBarPress_,
                                                platform_.twipsPerControlUnit(), std::move(native));
}

void Session::endProgram()
{
    scrollBarPress_.cancel();
    ended_ = true;
    platform_.endProcess(0);
}

void Session::report(const RuntimeError& error)
{
    scrollBarPress_.cancel();
    // Set before the report is shown, so that deliver refuses notifications arriving while it is
    // up.
    ended_ = true;
    platform_.showErrorReport(programName_, errorReportText(error));
    platform_.endProcess(1);
}

// Reached through the observer that start registers. A new caption is announced for the painted
// control itself and then for each windowed control whose label() it is; a new back colour only
// for the control itself.
void Session::propertySet(const Control& control, Property property)
{
    // A windowed control's own settings reach assistive technology through
    // its native control.
    if ((property != Property::Caption && property != Property::BackColour) ||
        !dynamic_cast<const PaintedControl*>(&control))
        return;
    platform_.announce(control, property);
    // A label's caption is also what the controls it names say of their state.
    if (property == Property::Caption)
        for (WindowedControl* named : form_->windowedControls())
            if (named->label() == &control)
                platform_.announce(*named, property);
}

void Session::invalidateChanges()
{
    // shown_ is tested first: it becomes true only after start has set form_, so the pointer is
    // not null behind it.
    if (!shown_ || !form_->hasChanges())
        return;
    for (const PixelRect& area : form_->takeChangedAreas(platform_.twipsPerPixel()))
        platform_.invalidate(area);
}

} // namespace forms
