#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/colour.h"
#include "forms/controls.h"
#include "forms/painter.h"
#include "forms/text_engine.h"

// What a window system implements to host a form: platform code only. The
// Session (forms/session.h) holds every behaviour, table and policy; a
// platform turns them into pixels and native calls. The Qt, Win32 and browser
// platforms implement it, each in a folder of its own under hosts/, and the
// tests' null platform in tests/null_host/; the build (HOROTE2_HOST) links one
// of them. Each platform's main file opens with the items below it implements.
//
// A new platform, step by step:
//  1. Start: run(identity, makeForm) starts the window system with the
//     program's identity, makes the platform, a Session on it (with the
//     program's name) and the form (makeForm(session)), calls
//     session.start(form) and runs the event loop; a false start returns 1.
//     Every platform's run() is these lines.
//  2. Pixels out: createWindow makes the window hidden, of the form's client
//     size, and keeps the Session to report to; showWindow shows it.
//     invalidate asks for an area to be painted again: the platform later
//     calls Session::paint with a view of its own pixels, then puts them on
//     screen. twipsPerPixel gives the density of those pixels; when it
//     changes, resize the pixels and call Session::densityChanged.
//  3. Input in: map the window system's keys to forms::Key and report every
//     key on a focused control (Session::keyPressed), each wheel turn with
//     the control under the pointer or none (Session::wheel), the focus
//     moving to a control, Tab and Shift+Tab, the window activated, and a
//     press lost (Session::cancelPress: the mouse capture gone, a popup
//     menu, the window deactivated, minimised or hidden). The Session decides
//     what each means.
//  4. Text: measureText and drawText (TextEngine) with the face asked for,
//     else the first of substituteFaces() the machine has.
//  5. The rest: systemColour, outerWidth, announce (assistive technology),
//     showErrorReport and endProcess.
// Then the controls, in either or both of two ways, each a duty of its own
// that the platform hands out (nativeControls(), paintedControls()), and who
// shows them (controlsShownBy()):
//  6. Native controls (NativeControls): createScrollBar and createButton make
//     a child of the window, or an element standing for it, that reads the
//     control's settings on sync() and takes the focus on focus(); report
//     each scroll bar action a native scroll bar commits (Session::scroll)
//     and each click of a button (Session::click).
//  7. Painted controls (PaintedControls), for a window system without a
//     scroll bar: show one with its parts where Session::scrollBarParts puts
//     them, report the main button's press on it, the pointer's moves and the
//     release (Session::pointerPressed, pointerMoved, pointerReleased), and
//     run the one-shot timer (startTimer, cancelTimer, Session::timerElapsed):
//     the core steps, repeats, drags and cancels
//     (forms/scroll_bar_behaviour.h).
//  8. Who shows them (ControlsShownBy): the window system (its native
//     controls, or elements that draw themselves), or the Session, which
//     paints every scroll bar and button into the window's pixels
//     (forms/control_painter.h), over the elements that stand for them where
//     the platform has native controls as well. A platform whose controls
//     the Session shows has painted controls; one without native controls
//     (Qt) reports the main button's press anywhere in the window
//     (Session::pointerPressed at a point) and tells assistive technology
//     what controlChanged and controlFocused say.

namespace forms {

class Form;
class Session;

// Scroll bars and buttons of the window system's own, children of the
// window, or elements that stand for them; the Session syncs each once it is
// made.
class NativeControls {
public:
    virtual std::unique_ptr<NativeControl> createScrollBar(ScrollBar& control) = 0;
    virtual std::unique_ptr<NativeControl> createButton(Button& control) = 0;

protected:
    ~NativeControls() = default;
};

// What the core needs to work the scroll bars itself, beside the pointer the
// platform reports: the one-shot timer it repeats a held press on. After
// milliseconds the platform calls Session::timerElapsed, once. Starting it
// while it runs starts it anew; cancelTimer stops it.
//
// A platform whose controls the Session shows hears of what assistive
// technology is to be told: a control's settings shown anew (its value, say)
// and the focus on a control.
class PaintedControls {
public:
    virtual void startTimer(int milliseconds) = 0;
    virtual void cancelTimer() = 0;
    virtual void controlChanged(const WindowedControl&) {}
    virtual void controlFocused(const WindowedControl&) {}

protected:
    ~PaintedControls() = default;
};

// Who shows the scroll bars and buttons.
enum class ControlsShownBy {
    WindowSystem, // its native controls, or elements that draw themselves
    Session,      // painted into the window's pixels by the toolkit
};

class Platform : public TextEngine, public SystemColours {
public:
    // Creates the top-level window for the form, hidden: its caption, icon and
    // a client area of the form's client size. The Session calls it once,
    // before Load, and is the one the window reports the user's actions to.
    virtual void createWindow(const Form& form, Session& session) = 0;

    // Twips in one device pixel of the window, the pixel the Session paints.
    virtual double twipsPerPixel() const = 0;

    // Twips in one unit of the controls' geometry (logical pixels on Qt,
    // device pixels on Win32, CSS pixels in the browser).
    virtual double twipsPerControlUnit() const = 0;

    // The window's outer width in twips, frame included, where the window
    // system reports its frame; nothing where it does not.
    virtual std::optional<float> outerWidth() const = 0;

    // Shows the window, first painted; the Session then focuses the first
    // control in tab order.
    virtual void showWindow() = 0;

    // Asks for an area of device pixels to be painted again. The platform
    // later calls Session::paint with a view of its own pixels that covers it,
    // then puts those pixels on screen.
    virtual void invalidate(const PixelRect& area) = 0;

    // The duties of the controls the platform provides; nothing for one it
    // does not.
    virtual NativeControls* nativeControls() { return nullptr; }
    virtual PaintedControls* paintedControls() { return nullptr; }
    // Every platform says who shows its controls; the Session, then, only
    // where it has painted controls.
    virtual ControlsShownBy controlsShownBy() const = 0;

    // Announces a changed caption or colour of a painted control to assistive
    // technology, where the platform has any; and, with Caption, a windowed
    // control whose label's caption changed, which is its value text.
    virtual void announce(const Control& control, Property property) = 0;

    // Shows the run-time error report, modal, and returns when it is closed.
    virtual void showErrorReport(const std::string& title, const std::string& text) = 0;

    // Ends the process at once with a status: no further notification is
    // handled. A test platform may record it instead and return.
    virtual void endProcess(int status) = 0;
};

// What the program says of itself to the window system.
struct ProgramIdentity {
    std::string name;      // the application's name, as the window system lists it and the error report is titled
    std::string desktopId; // the desktop entry that describes it, without ".desktop"
    std::string locale;    // the locale of the window system's own texts, as "ja-JP"
};

// The form a program hands to its session, built and wired.
using FormFactory = std::function<std::unique_ptr<Form>(Session& session)>;

// Provided by the platform the build links: starts the window system, builds
// the form, runs the Session and the event loop until the program ends, and
// returns the exit status.
int run(const ProgramIdentity& identity, const FormFactory& makeForm);

} // namespace forms
