#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/colour.h"
#include "forms/controls.h"
#include "forms/painter.h"

// What a window system must provide to host a form. A platform is platform
// code only: the Session (forms/session.h) does everything else, and native
// handles stay inside each platform's own source file. The Qt, Win32, browser
// and null platforms implement it; which one a program gets is chosen by the
// build (HOROTE2_HOST), which links that platform's run().
namespace forms {

class Form;
class Session;

class Platform {
public:
    virtual ~Platform() = default;

    // Creates the top-level window for the form, hidden: its caption, icon and
    // a client area of the form's client size. The Session calls it once,
    // before Load.
    virtual void createWindow(const Form& form) = 0;

    // Twips in one device pixel of the window, the pixel the Session paints.
    virtual double twipsPerPixel() const = 0;

    // Twips in one unit of the native controls' geometry (logical pixels on
    // Qt, device pixels on Win32, CSS pixels in the browser).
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

    // The colour the system scheme gives the system colour index.
    virtual Colour systemColour(int index) const = 0;

    // The width in device pixels of one line of text.
    virtual int measureText(const std::string& text, const TextStyle& style) = 0;

    // The width of the widest of many lines, as measureText gives it; a
    // platform may skip measuring lines that cannot be the widest.
    virtual int widestText(const std::vector<std::string>& texts, const TextStyle& style);

    // Draws one line of text with its top-left corner at (x, y) in device
    // pixels, in colour (an ordinary colour: the core resolves system colours
    // first), over the view's pixels; nothing outside clip changes.
    virtual void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                          const TextStyle& style, Colour colour) = 0;

    // Native controls for the form's windowed controls, children of the
    // window; the Session syncs each once it is made.
    virtual std::unique_ptr<NativeControl> createScrollBar(ScrollBar& control, Session& session) = 0;
    virtual std::unique_ptr<NativeControl> createButton(Button& control, Session& session) = 0;

    // Announces a changed caption or colour of a painted control to assistive
    // technology, where the platform has any.
    virtual void announce(const Control& control, Property property) = 0;

    // Shows the run-time error report, modal, and returns when it is closed.
    virtual void showErrorReport(const std::string& title, const std::string& text) = 0;

    // Ends the process at once with a status: no further notification is
    // handled. A test platform may record it instead and return.
    virtual void endProcess(int status) = 0;
};

// The form a program hands to its session, built and wired.
using FormFactory = std::function<std::unique_ptr<Form>(Session& session)>;

// Provided by the platform the build links: starts the window system, builds
// the form, runs the Session and the event loop until the program ends, and
// returns the exit status.
int run(const FormFactory& makeForm);

} // namespace forms
