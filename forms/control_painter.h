#pragma once

#include <memory>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/platform.h"
#include "forms/scroll_bar_behaviour.h"

// How the toolkit paints the scroll bars and the button of a platform that
// has none of its own, in the scheme's 3-D colours and as the page's
// stand-ins look: raised arrows and thumb over a checked trough, a focused
// scroll bar ringed in white with its thumb in the highlight colour, a
// pressed button sunken with its caption a unit down and right, a focused
// button with a dotted rectangle inside its face. It paints what it is told
// (the parts, the focus, the press): the Session decides them.
namespace forms {

// Units of the control's geometry around a focused scroll bar that its ring
// covers: one unit apart from it, two wide.
constexpr int focusRingReach = 3;

// The state a windowed control is painted in.
struct ControlState {
    bool focused = false;
    bool pressed = false; // a button held down with the pointer over it
};

// Paints a scroll bar with its parts (in units from its corner) over the
// painter's clip; unitPixels is device pixels in a unit of its geometry.
void paintScrollBar(const PaintContext& context, const ScrollBar& scrollBar, const ScrollBarGeometry::Parts& parts,
                    double twipsPerUnit, ControlState state);
void paintButton(const PaintContext& context, const Button& button, double twipsPerUnit, ControlState state);

// A push button's look in a box of device pixels, for a button outside any
// form (the error report's): its face raised or, pressed, sunken (its
// caption then goes a line down and right), its lines line pixels wide; and,
// over its caption, the focus's dotted rectangle.
void paintButtonFace(Painter& painter, const PixelRect& box, int line, Colour face, const SystemColours& scheme,
                     bool pressed);
void paintButtonFocus(Painter& painter, const PixelRect& rect, const SystemColours& scheme);

// The area a windowed control paints, its focus ring included, in twips.
Bounds paintedBounds(const WindowedControl& control, double twipsPerUnit);

// The native control of a control the Session paints: a change of the
// control's settings, a focus gained or lost, repaints it, and the platform
// hears of it. Where the platform has native controls as well, the element
// that stands for the control is told after.
class PaintedControlPeer : public NativeControl {
public:
    PaintedControlPeer(WindowedControl& control, PaintedControls& platform, double twipsPerUnit,
                       std::unique_ptr<NativeControl> standIn)
        : control_(control), platform_(platform), twipsPerUnit_(twipsPerUnit), standIn_(std::move(standIn))
    {
    }
    void sync() override
    {
        repaint();
        if (standIn_)
            standIn_->sync();
        platform_.controlChanged(control_);
    }
    void focus() override
    {
        repaint();
        if (standIn_)
            standIn_->focus();
        platform_.controlFocused(control_);
    }
    void focusLost() override
    {
        repaint();
        if (standIn_)
            standIn_->focusLost();
    }
    void cancelPress() override
    {
        if (standIn_)
            standIn_->cancelPress();
    }
    NativeControl* standIn() const { return standIn_.get(); }

private:
    void repaint() { control_.form().invalidate(paintedBounds(control_, twipsPerUnit_)); }

    WindowedControl& control_;
    PaintedControls& platform_;
    double twipsPerUnit_;
    std::unique_ptr<NativeControl> standIn_;
};

} // namespace forms
