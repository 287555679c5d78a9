/*
 * Turns pointer positions and timer ticks into scroll bar steps and thumb drags, with a geometry
 * rebuilt from the bar's current bounds and range at each use. A press lives in press_ until it is
 * released or cancelled: an arrow or the trough steps at once and arms the one-shot timer, while a
 * drag only moves the thumb shown. Values change through Session::scroll, which can end the
 * session and the press with it, so press_ is tested again after a step.
 */
#include "forms/scroll_bar_behaviour.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "forms/geometry.h"
#include "forms/session.h"

namespace forms {

namespace {

// Halves round up, so that a place and a value map the same way at either
// end of a reversed range.
int nearest(double value)
{
    // -2.5 becomes -2 here, where std::round would give -3.
    return static_cast<int>(std::floor(value + 0.5));
}

bool contains(const PixelRect& rect, int x, int y)
{
    // Right and bottom edges lie outside, so neighbouring parts never share a pixel and an empty
    // box holds none.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// What a press on an arrow or in the trough does.
ScrollAction actionOf(ScrollBarPart part)
{
    switch (part) {
    case ScrollBarPart::LineUpArrow: return ScrollAction::LineUp;
    case ScrollBarPart::PageUpTrough: return ScrollAction::PageUp;
    case ScrollBarPart::PageDownTrough: return ScrollAction::PageDown;
    case ScrollBarPart::LineDownArrow:
    default: return ScrollAction::LineDown;
    }
}

} // namespace

// The arrow width must be set before the travel that uses it. A bar 100 by 17 gets arrows of 17
// and a travel of 49; one 40 wide has no travel left.
ScrollBarGeometry::ScrollBarGeometry(int width, int height, int min, int max)
    : width_(std::max(0, width)), height_(std::max(0, height)), min_(min), max_(max),
      arrowWidth_(std::min(height_, width_ / 2)), travel_(std::max(0, width_ - 3 * arrowWidth_))
{
}

ScrollBarGeometry::Parts ScrollBarGeometry::parts(int thumbPlace) const
{
    const int thumbLeft = arrowWidth_ + std::clamp(thumbPlace, 0, travel_);
    return {{0, 0, arrowWidth_, height_},
            {arrowWidth_, 0, width_ - arrowWidth_, height_},
            {thumbLeft, 0, thumbLeft + arrowWidth_, height_},
            {width_ - arrowWidth_, 0, width_, height_}};
}

int ScrollBarGeometry::thumbPlaceOf(int value) const
{
    // An empty range would divide by zero below.
    if (max_ == min_)
        return 0;
    // With a range of 0 to 100 and a travel of 49, value 50 gives 24.5 and so place 25, which
    // valueAt turns into 51: the round trip is not exact.
    return std::clamp(nearest(static_cast<double>(value - min_) * travel_ / (max_ - min_)), 0, travel_);
}

int ScrollBarGeometry::valueAt(int thumbPlace) const
{
    if (travel_ == 0)
        return min_;
    return min_ + nearest(static_cast<double>(std::clamp(thumbPlace, 0, travel_)) * (max_ - min_) / travel_);
}

ScrollBarPart ScrollBarGeometry::partAt(int x, int y, int thumbPlace, double touchTarget) const
{
    const Parts at = parts(thumbPlace);
    // The thumb comes first because on a bar too short for any travel it overlaps the right arrow,
    // and there it wins.
    const std::pair<ScrollBarPart, PixelRect> targets[] = {{ScrollBarPart::Thumb, at.thumb},
                                                           {ScrollBarPart::LineUpArrow, at.lineUpArrow},
                                                           {ScrollBarPart::LineDownArrow, at.lineDownArrow}};
    for (const auto& [part, box] : targets)
        if (contains(box, x, y))
            return part;
    // A finger's: the nearest centre of the targets around the point.
    ScrollBarPart touched = ScrollBarPart::None;
    double nearestDistance = 0;
    for (const auto& [part, box] : targets) {
        const double dx = std::abs(x + 0.5 - (box.left + box.right) / 2.0);
        const double dy = std::abs(y + 0.5 - (box.top + box.bottom) / 2.0);
        // With a touchTarget of 0 this matches nothing the exact test above missed. With 24, a 17
        // high arrow also takes the 3 pixels above it.
        const bool inTarget = dx < std::max<double>(box.width(), touchTarget) / 2 &&
                              dy < std::max<double>(box.height(), touchTarget) / 2;
        const double distance = std::hypot(dx, dy);
        if (inTarget && (touched == ScrollBarPart::None || distance < nearestDistance)) {
            touched = part;
            nearestDistance = distance;
        }
    }
    if (touched != ScrollBarPart::None || !contains({0, 0, width_, height_}, x, y))
        return touched;
    // Arrows and thumb have already returned, so the point lies in the trough on one side of the
    // thumb.
    return x < at.thumb.left ? ScrollBarPart::PageUpTrough : ScrollBarPart::PageDownTrough;
}

bool ScrollBarGeometry::dragFollows(int x, int y) const
{
    const int along = scrollBarFeel::dragReachAlong * height_;
    const int across = scrollBarFeel::dragReachAcross * height_;
    return contains({-along, -across, width_ + along, height_ + across}, x, y);
}

PixelRect ScrollBarBehaviour::boxOf(const ScrollBar& scrollBar) const
{
    return realisedGeometry(scrollBar.bounds(), session_.platform().twipsPerControlUnit());
}

PaintedControls& ScrollBarBehaviour::timer() const
{
    return *session_.platform().paintedControls();
}

ScrollBarGeometry ScrollBarBehaviour::geometryOf(const ScrollBar& scrollBar) const
{
    const PixelRect box = boxOf(scrollBar);
    return {box.width(), box.height(), scrollBar.min(), scrollBar.max()};
}

ScrollBarGeometry::Parts ScrollBarBehaviour::partsOf(const ScrollBar& scrollBar) const
{
    const ScrollBarGeometry geometry = geometryOf(scrollBar);
    // Only the bar being dragged departs from its value; the others keep the place their value
    // gives.
    const bool dragged = press_ && &press_->scrollBar == &scrollBar && press_->part == ScrollBarPart::Thumb;
    return geometry.parts(dragged ? press_->thumbPlace : geometry.thumbPlaceOf(scrollBar.value()));
}

ScrollBarPart ScrollBarBehaviour::partAt(const ScrollBar& scrollBar, int x, int y, double touchTarget) const
{
    const PixelRect box = boxOf(scrollBar);
    const ScrollBarGeometry geometry = geometryOf(scrollBar);
    return geometry.partAt(x - box.left, y - box.top, geometry.thumbPlaceOf(scrollBar.value()), touchTarget);
}

void ScrollBarBehaviour::press(ScrollBar& scrollBar, int x, int y, double touchTarget)
{
    if (press_ || session_.ended())
        return;
    const ScrollBarPart part = partAt(scrollBar, x, y, touchTarget);
    if (part == ScrollBarPart::None)
        return;
    const PixelRect box = boxOf(scrollBar);
    const ScrollBarGeometry geometry = geometryOf(scrollBar);
    const int thumbPlace = geometry.thumbPlaceOf(scrollBar.value());
    x -= box.left;
    y -= box.top;
    // Set before step(), which reads it. It refers to the scroll bar, which must outlive the
    // press.
    press_.emplace(Press{scrollBar, part, x, y, touchTarget});
    if (part == ScrollBarPart::Thumb) {
        // Negative or wider than the thumb when a finger landed beside it; the drag keeps that
        // offset, so the thumb doesn't jump.
        press_->grab = x - geometry.parts(thumbPlace).thumb.left;
        press_->takenPlace = press_->thumbPlace = thumbPlace;
        return;
    }
    step();
    if (press_)
        timer().startTimer(scrollBarFeel::firstRepeatDelay);
}

void ScrollBarBehaviour::move(int x, int y)
{
    if (!press_)
        return;
    const PixelRect box = boxOf(press_->scrollBar);
    press_->x = x - box.left;
    press_->y = y - box.top;
    if (press_->part != ScrollBarPart::Thumb)
        return;
    const ScrollBarGeometry geometry = geometryOf(press_->scrollBar);
    const int thumbLeft = press_->x - press_->grab;
    // With arrows of 17 and a grab of 3, a pointer at 50 puts the thumb's left edge at 47, which
    // is place 30.
    const int place = geometry.dragFollows(press_->x, press_->y)
                          ? std::clamp(thumbLeft - geometry.parts(0).trough.left, 0, geometry.travel())
                          : press_->takenPlace;
    if (place != press_->thumbPlace) {
        press_->thumbPlace = place;
        showThumb(press_->scrollBar);
    }
}

void ScrollBarBehaviour::release()
{
    if (!press_)
        return;
    // The press is over before the scroll, so that a sync during it shows the thumb at the value
    // and not where it was dragged.
    const Press released = *press_;
    press_.reset();
    if (released.part != ScrollBarPart::Thumb)
        timer().cancelTimer();
    // A thumb let go where it was taken from keeps the value, which its
    // place may stand for only roughly.
    else if (released.thumbPlace != released.takenPlace)
        session_.scroll(released.scrollBar, ScrollAction::ThumbRelease,
                        geometryOf(released.scrollBar).valueAt(released.thumbPlace));
}

void ScrollBarBehaviour::timerElapsed()
{
    if (!press_ || press_->part == ScrollBarPart::Thumb)
        return;
    const ScrollBarGeometry geometry = geometryOf(press_->scrollBar);
    // Off the pressed part the step is skipped but the timer still runs on, so stepping resumes
    // when the pointer returns.
    if (geometry.partAt(press_->x, press_->y, geometry.thumbPlaceOf(press_->scrollBar.value()),
                        press_->touchTarget) == press_->part)
        step();
    if (press_)
        timer().startTimer(scrollBarFeel::repeatInterval);
}

void ScrollBarBehaviour::cancel()
{
    if (!press_)
        return;
    const bool dragged = press_->part == ScrollBarPart::Thumb;
    const ScrollBar& scrollBar = press_->scrollBar;
    // Cleared before showThumb, or partsOf would still give the dragged place.
    press_.reset();
    if (dragged)
        showThumb(scrollBar);
    else
        timer().cancelTimer();
}

// One step of the held part; a handler that failed or ended the program ends
// the press with it.
void ScrollBarBehaviour::step()
{
    session_.scroll(press_->scrollBar, actionOf(press_->part));
    // Ending the session may already have cancelled the press; a second reset does nothing.
    if (session_.ended())
        press_.reset();
}

// The native control shows the thumb where partsOf puts it.
void ScrollBarBehaviour::showThumb(const ScrollBar& scrollBar)
{
    if (NativeControl* native = scrollBar.native())
        native->sync();
}

} // namespace forms
