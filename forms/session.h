#pragma once

#include <exception>
#include <new>
#include <stdexcept>

#include "forms/errors.h"
#include "forms/form.h"
#include "forms/platform.h"
#include "forms/scroll_bar_behaviour.h"
#include "forms/text_fit.h"

// Everything of hosting a form that is not platform code: start-up (Load,
// then show), the delivery of one notification at a time and the ended
// state, the error report, the repaint of what a handler changed, the tab
// order and the focus, the tables of what a key or a wheel turn does, the one
// rule for a lost press, the re-sync after a change of pixel density, what
// assistive technology is told, and the press on a scroll bar that is not
// native (forms/scroll_bar_behaviour.h). A platform reports the user's
// actions here and paints through paint().
namespace forms {

// The keys the controls answer to, as a platform maps its own key codes.
enum class Key { Left, Right, Up, Down, PageUp, PageDown, Home, End, Return, Enter, Space, Escape, Other };

// What a wheel turn is counted in, as window systems report it: the angle of
// a notched wheel (120 a notch), pixels (touchpads, smooth-scrolling mice),
// lines or pages.
enum class WheelUnit { Angle, Pixel, Line, Page };

class Session : private FormObserver {
public:
    // programName titles the error report.
    Session(Platform& platform, std::string programName);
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
    void click(Button& button);
    // The press on a control ends without further effect: the control lost
    // the mouse capture, a popup menu opened, the window was deactivated,
    // minimised or hidden, or Escape was pressed. Every native control is
    // told, so that one stepping or dragging by itself stops.
    void cancelPress();
    // A key pressed while control has the focus; withCommand: Ctrl, Alt or
    // Meta held as well. A scroll bar steps by its arrow keys, Page Up and
    // Page Down, Home and End; a button clicks on Return, Enter and Space and
    // keeps the focus on arrow keys; Escape cancels a press. Returns whether
    // the key was the control's: the platform then gives it to nothing else,
    // its own handling included.
    bool keyPressed(WindowedControl& control, Key key, bool withCommand = false);
    // A turn of the mouse wheel, positive away from the user, over control or
    // over none. Only a scroll bar under the pointer takes it: every whole
    // notch is one line step, up for a turn away, and every whole page one
    // page step, each a committed change as an arrow click is. A notch is
    // 120 of the angle, 120 pixels or 3 lines, whichever the window system
    // counts in, so that the same movement steps as far everywhere; parts of
    // a notch add up. Anywhere else (a disc, a label, the button) it does
    // nothing, whatever has the focus.
    void wheel(WindowedControl* control, double delta, WheelUnit unit = WheelUnit::Angle);
    // The window's pixel density changed and the platform has resized its
    // pixels: every native control is synced again and the whole window
    // repainted.
    void densityChanged();

    // A platform with painted controls (Platform::paintedControls) reports
    // the pointer on its scroll bars: the main button pressed on one, the
    // pointer's moves and the button's release while it is held, in control
    // units from the top-left corner of the client area. The core scroll bar
    // behaviour steps, repeats and drags (forms/scroll_bar_behaviour.h); a
    // press takes the focus. A finger's gives touchTarget (see below).
    void pointerPressed(ScrollBar& scrollBar, int x, int y, double touchTarget = 0);
    void pointerMoved(int x, int y);
    void pointerReleased();
    // The platform's one-shot timer elapsed.
    void timerElapsed() { scrollBarPress_.timerElapsed(); }

    // A platform whose controls the Session paints
    // (ControlsShownBy::Session) reports the main button's press
    // anywhere in the window: on a scroll bar it is the press above; on a
    // button it takes the focus and shows the button down while the pointer
    // stays over it, and a release there clicks it; elsewhere it does
    // nothing. A finger's press gives touchTarget, the side in control units
    // of touchTargetSide of the viewer's pixels: each arrow and thumb then
    // takes it from that square around it (ScrollBarGeometry::partAt).
    void pointerPressed(int x, int y, double touchTarget = 0);
    // The windowed control under a point in control units, or none.
    WindowedControl* controlAt(int x, int y) const;
    // Where such a scroll bar shows its parts, in control units from its
    // top-left corner.
    ScrollBarGeometry::Parts scrollBarParts(const ScrollBar& scrollBar) const
    {
        return scrollBarPress_.partsOf(scrollBar);
    }

    // Focus: the native focus moved to a control (a click, say, or
    // assistive technology), which the control that had it shows no more;
    // Tab or Shift+Tab; the window was activated again and gives the focus
    // back.
    void focusMoved(WindowedControl& control);
    void tab(bool backwards);
    void windowActivated();
    WindowedControl* focusedControl() const { return focused_; }

    // The quit button's end: no further notification is handled.
    void endProgram();

    // Runs one handler; any failure that leaves it goes to the error report,
    // which ends the program: a run-time error as itself, a failed
    // allocation as OutOfMemory, an index out of range as
    // SubscriptOutOfRange, anything else as Internal. Returns whether the
    // handler completed. What it changed is then asked to be repainted.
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
        } catch (const std::out_of_range&) {
            report(RuntimeError(ErrorKind::SubscriptOutOfRange));
            return false;
        } catch (...) {
            report(RuntimeError(ErrorKind::Internal));
            return false;
        }
        invalidateChanges();
        return true;
    }

private:
    std::unique_ptr<NativeControl> createNative(WindowedControl& control);
    void propertySet(const Control& control, Property property) override;
    void invalidateChanges();
    void focus(WindowedControl* control);
    void report(const RuntimeError& error);
    // Whether the Session paints the scroll bars and buttons.
    bool paintsControls() const { return platform_.controlsShownBy() == ControlsShownBy::Session; }
    void paintControls(const PaintContext& context) const;
    // Shows whether the held button is down, as the pointer is over it or not.
    void showButtonDown(bool down);

    Platform& platform_;
    TextWidths text_{platform_}; // what the controls measure and draw text through
    std::string programName_;
    Form* form_ = nullptr;
    bool ended_ = false;
    bool shown_ = false;
    WindowedControl* focused_ = nullptr;
    // Parts of a notch or a page turned over the scroll bar that had the last turn.
    const WindowedControl* wheeled_ = nullptr;
    double wheelNotches_ = 0;
    double wheelPages_ = 0;
    ScrollBarBehaviour scrollBarPress_{*this};
    // The button the pointer pressed, and whether it is over it.
    Button* pressedButton_ = nullptr;
    bool buttonDown_ = false;
};

} // namespace forms
