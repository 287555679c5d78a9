#pragma once

#include <optional>
#include <utility>

#include "forms/controls.h"
#include "forms/painter.h"

// How a scroll bar that the toolkit works itself behaves under the pointer:
// its parts and the hit test, the thumb's place for a value and the value for
// a place, and a press on it (step, repeat, drag, cancel). A platform with
// painted controls reports the pointer to the Session and shows the parts
// where Session::scrollBarParts puts them (a dragged thumb where it is
// dragged); native scroll bars keep their own, and follow the one rule of
// a thumb let go where it was taken through NativeThumbDrag.
namespace forms {

class PaintedControls;
class Session;

// A finger takes each arrow and the thumb from a square of at least this many
// of the viewer's pixels around it (CSS pixels on the page), as large as a
// touch target needs to be to be hit; the picture stays as it is.
constexpr double touchTargetSide = 24;

// How a scroll bar feels under the pointer: as the native one of the Win32
// host, measured under Wine with a real pointer (tests/win32/scroll_bar_feel.sh,
// bars 17 and 34 pixels high). A held arrow or trough first repeated after
// 204 to 209 ms, then every 53 to 61 ms, mostly 57 to 59. A dragged thumb
// followed the pointer within a rectangle around the bar, 8 bar heights above
// and below it and 2 beyond either end (136 and 34 pixels at 17), corners
// included; outside, the thumb was back where it was taken from, followed again
// when the pointer came back, and a release there left the value as it was.
namespace scrollBarFeel {
constexpr int firstRepeatDelay = 208; // milliseconds
constexpr int repeatInterval = 58;    // milliseconds
constexpr int dragReachAcross = 8;    // bar heights above and below the bar
constexpr int dragReachAlong = 2;     // bar heights beyond either end
} // namespace scrollBarFeel

// The parts of a horizontal scroll bar, left to right.
enum class ScrollBarPart { None, LineUpArrow, PageUpTrough, Thumb, PageDownTrough, LineDownArrow };

// Where the parts of a horizontal scroll bar lie, in the units of its native
// geometry from its top-left corner: a square arrow at each end, the trough
// between them and in it a square thumb, whose place within the trough
// (0 to travel) stands for the value.
class ScrollBarGeometry {
public:
    ScrollBarGeometry(int width, int height, int min, int max);

    struct Parts {
        PixelRect lineUpArrow, trough, thumb, lineDownArrow;
    };
    Parts parts(int thumbPlace) const;

    int travel() const { return travel_; }
    // The thumb's place for a value, and the value for a place, each rounded
    // to the nearest.
    int thumbPlaceOf(int value) const;
    int valueAt(int thumbPlace) const;

    // The part a point falls on. A finger's touchTarget (a side in the same
    // units) makes each arrow and the thumb take the square of that side
    // around its centre where it is smaller, the nearest centre where two
    // meet; the trough keeps only what falls on the bar and on none of them.
    ScrollBarPart partAt(int x, int y, int thumbPlace, double touchTarget = 0) const;
    // Whether a dragged thumb follows the pointer at a point: near enough
    // the bar (scrollBarFeel).
    bool dragFollows(int x, int y) const;

private:
    int width_, height_, min_, max_;
    int arrowWidth_;
    int travel_;
};

// The one press on a scroll bar at a time. A press on an arrow or in the
// trough steps at once and, while held, again after the first repeat delay
// and then at the repeat interval, as long as the pointer is over the part it
// pressed: a held trough so stops once the thumb has come under the pointer.
// A press on the thumb drags it and changes nothing until it is let go; a
// pointer too far from the bar puts the thumb back where it was taken from,
// and a thumb let go there commits nothing. The repeat runs on the platform's
// one-shot timer, fired back through the Session.
class ScrollBarBehaviour {
public:
    explicit ScrollBarBehaviour(Session& session) : session_(session) {}

    // A scroll bar's parts as they are to be shown: the thumb where it is dragged, or
    // where the value puts it.
    ScrollBarGeometry::Parts partsOf(const ScrollBar& scrollBar) const;

    // The pointer in control units from the top-left corner of the window's
    // client area; touchTarget as for ScrollBarGeometry::partAt.
    ScrollBarPart partAt(const ScrollBar& scrollBar, int x, int y, double touchTarget = 0) const;
    void press(ScrollBar& scrollBar, int x, int y, double touchTarget = 0);
    void move(int x, int y);
    void release();
    void timerElapsed();
    // Ends the press without further effect: no more steps, a dragged thumb
    // back at the value, no Change.
    void cancel();

    const ScrollBar* pressed() const { return press_ ? &press_->scrollBar : nullptr; }

private:
    struct Press {
        ScrollBar& scrollBar;
        ScrollBarPart part;
        int x, y;           // the pointer, from the scroll bar's corner
        double touchTarget; // of the finger that pressed, or 0
        int grab = 0;       // where the thumb was taken, from its left edge
        int takenPlace = 0; // the place the thumb was taken from
        int thumbPlace = 0; // of a dragged thumb
    };
    // The scroll bar's realised geometry in the window, and its geometry at
    // that size, in control units.
    PixelRect boxOf(const ScrollBar& scrollBar) const;
    ScrollBarGeometry geometryOf(const ScrollBar& scrollBar) const;
    // The platform's, which has painted controls: only it reports a press.
    PaintedControls& timer() const;
    void step();
    static void showThumb(const ScrollBar& scrollBar);

    Session& session_;
    std::optional<Press> press_;
};

// A drag of a native scroll bar's thumb, which the control tracks itself and
// reports by the track position its thumb's place stands for: once as the
// thumb is taken, as it moves, and where it is let go. A place stands for a
// value only roughly (a slider's thumb at 113 is taken at 112), so that a thumb let
// go at the position it was taken at keeps the value, as a painted one let go
// where it was taken does; let go elsewhere, it commits the position there.
class NativeThumbDrag {
public:
    void tracked(int position)
    {
        if (!takenAt_)
            takenAt_ = position;
    }
    // The position the release commits, if any. The drag is over.
    std::optional<int> released(int position)
    {
        const std::optional<int> takenAt = std::exchange(takenAt_, std::nullopt);
        if (takenAt == position)
            return std::nullopt;
        return position;
    }
    // The control ended the press, whether or not it reported a release.
    void ended() { takenAt_.reset(); }

private:
    std::optional<int> takenAt_;
};

} // namespace forms
