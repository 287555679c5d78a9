#pragma once

#include <memory>
#include <optional>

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
// that stands for the control is told after. A change that leaves a scroll
// bar where it was repaints only its thumb, where it was shown and where it
// is now (as scrollBars puts it), or nothing where the thumb stays: most
// steps of a value leave every other pixel of the bar as it was.
class PaintedControlPeer : public NativeControl {
public:
    PaintedControlPeer(WindowedControl& control, PaintedControls& platform, const ScrollBarBehaviour& scrollBars,
                       double twipsPerUnit, std::unique_ptr<NativeControl> standIn)
        : control_(control), platform_(platform), scrollBars_(scrollBars), twipsPerUnit_(twipsPerUnit),
          standIn_(std::move(standIn))
    {
    }
    void sync() override;
    void focus() override;
    void focusLost() override;
    void cancelPress() override
    {
        if (standIn_)
            standIn_->cancelPress();
    }
    NativeControl* standIn() const { return standIn_.get(); }

private:
    // What the last whole repaint showed: the control's bounds and a scroll
    // bar's thumb, in control units within the window.
    struct Shown {
        Bounds bounds;
        PixelRect thumb;
    };
    std::optional<PixelRect> thumb() const;
    void repaint();
    void repaintUnits(const PixelRect& units);

    WindowedControl& control_;
    PaintedControls& platform_;
    const ScrollBarBehaviour& scrollBars_;
    double twipsPerUnit_;
    std::unique_ptr<NativeControl> standIn_;
    std::optional<Shown> shown_;
};

} // namespace forms
