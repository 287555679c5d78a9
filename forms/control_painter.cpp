#include "forms/control_painter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "forms/geometry.h"

namespace forms {
namespace {

// A control's grid of units on the device pixels: every edge is rounded to
// the nearest pixel, and a line of one unit is as many whole pixels.
struct UnitGrid {
    double pixelsPerUnit;

    int pixel(double unit) const { return static_cast<int>(std::lround(unit * pixelsPerUnit)); }
    PixelRect rect(const PixelRect& units, int left = 0, int top = 0) const
    {
        return {pixel(left + units.left), pixel(top + units.top), pixel(left + units.right),
                pixel(top + units.bottom)};
    }
    int line() const { return std::max(1, pixel(1)); }
};

PixelRect inset(const PixelRect& rect, int by)
{
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// A band along the edges of a rect, width pixels deep: its top and left
// side in one colour, then its bottom and right side in another, which so
// runs to the corners. No colour leaves a side as it
// is.
void band(Painter& painter, const PixelRect& rect, int width, std::optional<Colour> topLeft,
          std::optional<Colour> bottomRight)
{
    if (topLeft) {
        painter.fillRect({rect.left, rect.top, rect.right, rect.top + width}, *topLeft);
        painter.fillRect({rect.left, rect.top, rect.left + width, rect.bottom}, *topLeft);
    }
    if (bottomRight) {
        painter.fillRect({rect.left, rect.bottom - width, rect.right, rect.bottom}, *bottomRight);
        painter.fillRect({rect.right - width, rect.top, rect.right, rect.bottom}, *bottomRight);
    }
}

// A raised face: the highlight over two lines at the top and left and the
// shadow at the bottom and right, the light and the dark shadow over their
// outer line.
void raisedFace(Painter& painter, const PixelRect& rect, int line, Colour face, const SystemColours& scheme)
{
    painter.fillRect(rect, face);
    band(painter, rect, 2 * line, resolve(buttonHighlightColour, scheme), resolve(buttonShadowColour, scheme));
    band(painter, rect, line, resolve(lightEdgeColour, scheme), resolve(darkShadowColour, scheme));
}

// A sunken face, as a pressed button shows it: the shadow over two lines at
// the top and left, the light at the bottom and right, the dark shadow over
// the top and left outer line.
void sunkenFace(Painter& painter, const PixelRect& rect, int line, Colour face, const SystemColours& scheme)
{
    painter.fillRect(rect, face);
    band(painter, rect, 2 * line, resolve(buttonShadowColour, scheme), std::nullopt);
    band(painter, rect, line, std::nullopt, resolve(lightEdgeColour, scheme));
    band(painter, rect, line, resolve(darkShadowColour, scheme), std::nullopt);
}

// The trough's check of the face and the highlight, a unit a square, from
// the trough's corner.
void checkedTrough(Painter& painter, const PixelRect& trough, const UnitGrid& grid, const SystemColours& scheme)
{
    painter.fillChecks(trough, grid.pixelsPerUnit, resolve(buttonFaceColour, scheme),
                       resolve(buttonHighlightColour, scheme));
}

// An arrow's triangle, 4 units wide and 8 high, pointing left (or right)
// from the middle of the part; its box at whole pixels, as a browser places
// the page's. A pixel is in it when its centre is.
void arrowGlyph(Painter& painter, const PixelRect& arrow, const UnitGrid& grid, bool left, Colour colour)
{
    const double unit = grid.pixelsPerUnit;
    const double boxLeft = std::floor((arrow.left + arrow.right) / 2.0 - 2 * unit + 0.5);
    const double boxTop = std::floor((arrow.top + arrow.bottom) / 2.0 - 4 * unit + 0.5);
    const double tipY = boxTop + 4 * unit;
    const double base = left ? boxLeft + 4 * unit : boxLeft;
    for (int y = static_cast<int>(boxTop); y < boxTop + 8 * unit; ++y) {
        // The triangle's width at the row's centre.
        const double width = 4 * unit - std::abs(y + 0.5 - tipY);
        if (width <= 0)
            continue;
        const double from = left ? base - width : base;
        const double to = left ? base : base + width;
        painter.fillRect({static_cast<int>(std::ceil(from - 0.5)), y, static_cast<int>(std::ceil(to - 0.5)), y + 1},
                         colour);
    }
}

// A dotted rectangle one line wide: every other pixel along its edges.
void dottedRectangle(Painter& painter, const PixelRect& rect, Colour colour)
{
    for (int x = rect.left; x < rect.right; x += 2) {
        painter.fillRect({x, rect.top, x + 1, rect.top + 1}, colour);
        painter.fillRect({x, rect.bottom - 1, x + 1, rect.bottom}, colour);
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        painter.fillRect({rect.left, y, rect.left + 1, y + 1}, colour);
        painter.fillRect({rect.right - 1, y, rect.right, y + 1}, colour);
    }
}

} // namespace

void paintScrollBar(const PaintContext& context, const ScrollBar& scrollBar, const ScrollBarGeometry::Parts& parts,
                    double twipsPerUnit, ControlState state)
{
    const UnitGrid grid{twipsPerUnit / context.twipsPerPixel};
    const PixelRect box = realisedGeometry(scrollBar.bounds(), twipsPerUnit);
    const int line = grid.line();
    Painter& painter = context.painter;
    const Colour face = resolve(buttonFaceColour, context.colours);
    const Colour arrowColour = resolve(buttonTextColour, context.colours);
    painter.fillRect(grid.rect(box), face);
    checkedTrough(painter, grid.rect(parts.trough, box.left, box.top), grid, context.colours);
    const PixelRect lineUp = grid.rect(parts.lineUpArrow, box.left, box.top);
    const PixelRect lineDown = grid.rect(parts.lineDownArrow, box.left, box.top);
    raisedFace(painter, lineUp, line, face, context.colours);
    raisedFace(painter, lineDown, line, face, context.colours);
    arrowGlyph(painter, lineUp, grid, true, arrowColour);
    arrowGlyph(painter, lineDown, grid, false, arrowColour);
    raisedFace(painter, grid.rect(parts.thumb, box.left, box.top), line,
               state.focused ? resolve(highlightColour, context.colours) : face, context.colours);
    if (!state.focused)
        return;
    // The ring, in white on the picture's black: the picture keeps its colours in every scheme.
    const PixelRect outer = grid.rect(inset(box, -focusRingReach));
    const PixelRect inner = grid.rect(inset(box, -1));
    const Colour ring = rgb(0xFF, 0xFF, 0xFF);
    painter.fillRect({outer.left, outer.top, outer.right, inner.top}, ring);
    painter.fillRect({outer.left, inner.bottom, outer.right, outer.bottom}, ring);
    painter.fillRect({outer.left, inner.top, inner.left, inner.bottom}, ring);
    painter.fillRect({inner.right, inner.top, outer.right, inner.bottom}, ring);
}

void paintButtonFace(Painter& painter, const PixelRect& box, int line, Colour face, const SystemColours& scheme,
                     bool pressed)
{
    if (pressed)
        sunkenFace(painter, box, line, face, scheme);
    else
        raisedFace(painter, box, line, face, scheme);
}

void paintButtonFocus(Painter& painter, const PixelRect& rect, const SystemColours& scheme)
{
    dottedRectangle(painter, rect, resolve(buttonTextColour, scheme));
}

void paintButton(const PaintContext& context, const Button& button, double twipsPerUnit, ControlState state)
{
    const UnitGrid grid{twipsPerUnit / context.twipsPerPixel};
    const PixelRect units = realisedGeometry(button.bounds(), twipsPerUnit);
    const PixelRect box = grid.rect(units);
    const int line = grid.line();
    paintButtonFace(context.painter, box, line, button.faceColour(context.colours), context.colours, state.pressed);
    if (!button.caption().empty()) {
        const TextStyle style = button.captionStyle(context.text, context.twipsPerPixel, box.width());
        const int shift = state.pressed ? line : 0;
        const int width = context.text.measureText(button.caption(), style);
        const int x = box.left + (box.width() - width) / 2 + shift;
        const int y = box.top + (box.height() - style.pixelHeight) / 2 + shift;
        const PixelRect clip = inset(box, 2 * line).intersected(context.painter.clip());
        if (!clip.empty())
            context.text.drawText(context.painter.view(), clip, x, y, button.caption(), style,
                                  resolve(buttonTextColour, context.colours));
    }
    if (state.focused)
        paintButtonFocus(context.painter, grid.rect(inset(units, Button::focusRectangleInset)), context.colours);
}

Bounds paintedBounds(const WindowedControl& control, double twipsPerUnit)
{
    const auto reach = static_cast<float>(focusRingReach * twipsPerUnit);
    const Bounds& bounds = control.bounds();
    return {bounds.left - reach, bounds.top - reach, bounds.width + 2 * reach, bounds.height + 2 * reach};
}

// A scroll bar's thumb as it is to be shown, in units within the window.
std::optional<PixelRect> PaintedControlPeer::thumb() const
{
    const auto* scrollBar = dynamic_cast<const ScrollBar*>(&control_);
    if (!scrollBar)
        return std::nullopt;
    const PixelRect box = realisedGeometry(scrollBar->bounds(), twipsPerUnit_);
    const PixelRect inBar = scrollBars_.partsOf(*scrollBar).thumb;
    return PixelRect{box.left + inBar.left, box.top + inBar.top, box.left + inBar.right, box.top + inBar.bottom};
}

void PaintedControlPeer::sync()
{
    const std::optional<PixelRect> thumbNow = thumb();
    if (shown_ && thumbNow && shown_->bounds == control_.bounds()) {
        if (!(shown_->thumb == *thumbNow)) {
            repaintUnits(shown_->thumb);
            repaintUnits(*thumbNow);
            shown_->thumb = *thumbNow;
        }
    } else {
        repaint();
    }
    if (standIn_)
        standIn_->sync();
    platform_.controlChanged(control_);
}

void PaintedControlPeer::focus()
{
    repaint();
    if (standIn_)
        standIn_->focus();
    platform_.controlFocused(control_);
}

void PaintedControlPeer::focusLost()
{
    repaint();
    if (standIn_)
        standIn_->focusLost();
}

void PaintedControlPeer::repaint()
{
    control_.form().invalidate(paintedBounds(control_, twipsPerUnit_));
    shown_ = Shown{control_.bounds(), thumb().value_or(PixelRect{})};
}

void PaintedControlPeer::repaintUnits(const PixelRect& units)
{
    const auto twips = [this](int unit) { return static_cast<float>(unit * twipsPerUnit_); };
    control_.form().invalidate({twips(units.left), twips(units.top), twips(units.width()), twips(units.height())});
}

} // namespace forms
