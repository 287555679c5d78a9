#pragma once

#include <exception>
#include <new>

#include "forms/errors.h"
#include "forms/form.h"
#include "forms/platform.h"

// Everything of hosting a form that is not platform code: start-up (Load,
// then show), the delivery of one notification at a time and the ended
// state, the error report, the repaint of what a handler changed, the tab
// order and the focus. A platform reports the user's actions here and paints
// through paint().
namespace forms {

class Session : private FormObserver {
public:
    explicit Session(Platform& platform);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Platform& platform() const { return platform_; }
    Form* form() const { return form_; }
    bool ended() const { return ended_; }

    // Builds the window and its native controls, raises Load and, when it
    // completed, shows the window and focuses the first control in tab
    // order. Returns false when Load failed; the error has been reported.
    bool start(Form& form);

    // Paints area of the form into view, which covers it.
    void paint(const BitmapView& view, const PixelRect& area);

    // The user's actions, each delivered as one notification.
    void scroll(ScrollBar& scrollBar, ScrollAction action, int position = 0);
    // A turn of the mouse wheel over a scroll bar, in 1/120 of a notch,
    // positive away from the user: every whole notch is one line step, up
    // for a turn away, each a committed change as an arrow click is.
    void wheel(ScrollBar& scrollBar, int delta);
    void click(Button& button);
    // The press on a control ends without further effect: the control lost
    // the mouse capture, a popup menu opened, the window was deactivated,
    // minimised or hidden, or Escape was pressed. Every native control is
    // told, so that one stepping or dragging by itself stops.
    void cancelPress();

    // Focus: the native focus moved to a control (a click, say); Tab or
    // Shift+Tab; the window was activated again and gives the focus back.
    void focusMoved(WindowedControl& control) { focused_ = &control; }
    void tab(bool backwards);
    void windowActivated();
    WindowedControl* focusedControl() const { return focused_; }

    // The quit button's end: no further notification is handled.
    void endProgram();

    // Runs one handler; a run-time error (or a failed allocation) that leaves
    // it goes to the error report, which ends the program. Returns whether
    // the handler completed. What it changed is then asked to be repainted.
    template <typename Handler>
    bool deliver(Handler&& handler)
    {
        if (ended_)
            return false;
        try {
            handler();
        } catch (const RuntimeError& error) {
            report(error);
            return false;
        } catch (const std::bad_alloc&) {
            report(RuntimeError(ErrorKind::OutOfMemory));
            return false;
        }
        invalidateChanges();
        return true;
    }

private:
    void propertySet(const Control& control, Property property) override;
    void invalidateChanges();
    void focus(WindowedControl* control);
    void report(const RuntimeError& error);

    Platform& platform_;
    Form* form_ = nullptr;
    bool ended_ = false;
    bool shown_ = false;
    WindowedControl* focused_ = nullptr;
    int wheelRemainder_ = 0;
};

} // namespace forms
