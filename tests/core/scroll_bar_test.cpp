// A scroll bar's press in the toolkit: the part a mouse or a finger hits, the thumb's mapping, focus,
// native bars, a press lost on failure.
#include <gtest/gtest.h>

#include <functional>

#include "core/started_form.h"
#include "forms/geometry.h"
#include "forms/scroll_bar_behaviour.h"

namespace {

using forms::ScrollBarGeometry;
using forms::ScrollBarPart;

// The sliders' size in control units at 96 dpi: 17-pixel arrows and thumb,
// 118 pixels of travel.
constexpr int barWidth = 169, barHeight = 17;

// A finger's square of 34 units is 24 CSS pixels at a phone's scale of 0.7;
// a mouse's is 0.
constexpr double finger = 34;

// The value fixes where the thumb lies; x and y count from the bar's top-left corner. The target
// is the side of the square a finger is given, and 0 leaves the parts at their drawn size.
struct Hit {
    const char* name;
    int value, x, y;
    ScrollBarPart part;
    double target = 0;
};

// GoogleTest finds this by its name and argument types and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const Hit& row, std::ostream* out)
{
    *out << row.name;
}

class HitTest : public testing::TestWithParam<Hit> {};

TEST_P(HitTest, NamesThePartUnderThePointOrTheFingerMeant)
{
    const auto& row = GetParam();
    const ScrollBarGeometry geometry(barWidth, barHeight, 0, 255);
    // The part depends on the thumb's place, not on the value, so the value is turned into a place
    // first.
    EXPECT_EQ(geometry.partAt(row.x, row.y, geometry.thumbPlaceOf(row.value), row.target), row.part);
}

// The left arrow covers 0 to 16, the right arrow 152 to 168, and the thumb begins 17 plus its
// place from the left. For a finger, arrows and thumb act as if they were squares of 34 around
// their own centres: the left arrow, centred at 8.5, reaches from -8.5 to 25.5, so 24 hits it and
// -9 misses. The thumb at 120 is centred at 81.5 and reaches to 98.5, so 100 is trough. The trough
// itself does not grow, hence None at 45, 20.
INSTANTIATE_TEST_SUITE_P(
    Parts, HitTest,
    testing::Values(Hit{"left_arrow", 255, 0, 8, ScrollBarPart::LineUpArrow},
                    Hit{"trough_left_of_the_thumb", 255, 134, 8, ScrollBarPart::PageUpTrough},
                    Hit{"thumb_at_the_maximum", 255, 135, 16, ScrollBarPart::Thumb},
                    Hit{"right_arrow", 255, 152, 0, ScrollBarPart::LineDownArrow},
                    Hit{"thumb_at_the_minimum", 0, 17, 8, ScrollBarPart::Thumb},
                    Hit{"trough_right_of_the_thumb", 0, 34, 8, ScrollBarPart::PageDownTrough},
                    Hit{"left_of_the_bar", 255, -1, 8, ScrollBarPart::None},
                    Hit{"right_of_the_bar", 255, barWidth, 8, ScrollBarPart::None},
                    Hit{"above_the_bar", 255, 80, -1, ScrollBarPart::None},
                    Hit{"below_the_bar", 255, 80, barHeight, ScrollBarPart::None},
                    // A finger: at 120 the thumb spans 73 to 90.
                    Hit{"finger_in_the_trough_beside_the_left_arrow", 120, 24, 8, ScrollBarPart::LineUpArrow, finger},
                    Hit{"finger_above_the_left_arrow", 120, 8, -8, ScrollBarPart::LineUpArrow, finger},
                    Hit{"finger_left_of_the_bar", 120, -8, 8, ScrollBarPart::LineUpArrow, finger},
                    Hit{"finger_below_the_right_arrow", 120, 160, 24, ScrollBarPart::LineDownArrow, finger},
                    Hit{"finger_below_the_thumb", 120, 81, 24, ScrollBarPart::Thumb, finger},
                    Hit{"finger_amid_arrow_and_thumb", 120, 45, 8, ScrollBarPart::PageUpTrough, finger},
                    Hit{"finger_right_of_the_thumb", 120, 100, 8, ScrollBarPart::PageDownTrough, finger},
                    Hit{"finger_below_the_trough", 120, 45, 20, ScrollBarPart::None, finger},
                    Hit{"finger_beyond_every_square", 120, -9, -9, ScrollBarPart::None, finger},
                    // Where the thumb at the maximum meets the right arrow: the nearer centre.
                    Hit{"finger_below_the_thumb_by_the_arrow", 255, 150, 20, ScrollBarPart::Thumb, finger},
                    Hit{"finger_below_the_arrow_by_the_thumb", 255, 153, 20, ScrollBarPart::LineDownArrow, finger},
                    // A square smaller than the part changes nothing.
                    Hit{"mouse_beside_the_left_arrow", 120, 24, 8, ScrollBarPart::PageUpTrough},
                    Hit{"small_square_above_the_arrow", 120, 8, -1, ScrollBarPart::None, 10}),
    [](const auto& instance) { return instance.param.name; });

// A case holds two separate checks: value gives placeOfValue, and place gives valueAtPlace. A
// place is the thumb's distance in pixels from the left end of its travel, not from the edge of
// the bar.
struct Mapping {
    const char* name;
    int width, min, max;
    int value, placeOfValue;
    int place, valueAtPlace;
};

void PrintTo(const Mapping& row, std::ostream* out)
{
    *out << row.name;
}

class ThumbMapping : public testing::TestWithParam<Mapping> {};

TEST_P(ThumbMapping, ValueToPlaceAndBack)
{
    const auto& row = GetParam();
    const ScrollBarGeometry geometry(row.width, barHeight, row.min, row.max);
    EXPECT_EQ(geometry.thumbPlaceOf(row.value), row.placeOfValue);
    EXPECT_EQ(geometry.valueAt(row.place), row.valueAtPlace);
}

// The travel is the width less two arrows and the thumb: 169 - 3 * 17 = 118. Value 125 gives 125 *
// 118 / 255 = 57.8, place 58, and back 58 * 255 / 118 = 125.3, value 125. A range of one value has
// no span to divide by and stays at place 0. A width of 40 is less than the 51 that arrows and
// thumb take, so there is no travel and the place maps to the minimum.
INSTANTIATE_TEST_SUITE_P(
    Places, ThumbMapping,
    testing::Values(Mapping{"minimum_at_the_left", barWidth, 0, 255, 0, 0, 0, 0},
                    Mapping{"maximum_at_the_right", barWidth, 0, 255, 255, 118, 118, 255},
                    Mapping{"between_rounded_to_the_nearest", barWidth, 0, 255, 125, 58, 58, 125},
                    Mapping{"beyond_the_travel_held_at_its_ends", barWidth, 0, 255, 400, 118, -5, 0},
                    Mapping{"reversed_range", barWidth, 255, 0, 0, 118, 118, 0},
                    Mapping{"range_of_one_value", barWidth, 7, 7, 7, 0, 60, 7},
                    Mapping{"too_narrow_for_travel", 40, 0, 255, 200, 0, 0, 0}),
    [](const auto& instance) { return instance.param.name; });

TEST(ThumbMapping, AThumbPutAtTheValueOfItsPlaceStaysThere)
{
    // The 119 places stand for 256 values, so a value may change on the way to a place and back,
    // but a place must not. Place 52 gives value 112 (112.4), and 112 gives place 52 again (51.8).
    // Otherwise the thumb would jump by a pixel when let go.
    const ScrollBarGeometry geometry(barWidth, barHeight, 0, 255);
    for (int place = 0; place <= geometry.travel(); ++place)
        EXPECT_EQ(geometry.thumbPlaceOf(geometry.valueAt(place)), place) << place;
}

// Each change of the red slider, by the time on the platform's clock: the
// channel update writes its label once per Change.
struct ChangeClock : forms::FormObserver {
    explicit ChangeClock(const forms::NullPlatform& clock) : platform(clock) {}
    void propertySet(const forms::Control& control, forms::Property property) override
    {
        // The label at index 1 belongs to the red channel. Other captions and other properties are
        // passed over, so one Change leaves one entry in times.
        if (property == forms::Property::Caption && control.name() == "lblColor" && control.index() == 1)
            times.push_back(platform.now());
    }
    // Held by reference, so the platform must outlive the observer and now() gives the time at the
    // moment of the change.
    const forms::NullPlatform& platform;
    std::vector<int> times;
};

// The red slider of the started form at a value, and the pointer on it at
// points from the slider's top-left corner, in control units.
struct HeldSlider {
    explicit HeldSlider(std::int16_t value)
    {
        // Set before the observer is added, so that reaching the starting value is not recorded as
        // a change of the press.
        bar.setValue(value);
        started.form.addObserver(&changes);
    }
    // The press names the bar, while a move passes the point alone, so the Session must remember
    // which bar is held. The default y of 8 is the middle row of the 17-pixel bar.
    void press(int x, int y = 8) { started.session.pointerPressed(bar, box.left + x, box.top + y); }
    void move(int x, int y = 8) { started.session.pointerMoved(box.left + x, box.top + y); }
    void release() { started.session.pointerReleased(); }
    // Moves the platform's clock by hand, so repeats fall at exact times and no test sleeps.
    void wait(int milliseconds) { started.platform.advance(started.session, milliseconds); }
    // The left arrow is as wide as the bar is high, so taking off barHeight turns the thumb's left
    // edge into a place from 0 to 118.
    int thumbPlace() const { return started.session.scrollBarParts(bar).thumb.left - barHeight; }
    int syncs() const { return started.platform.native(bar).syncs; }

    // Must stay the first member: bar, box and changes are initialised from it, in the order of
    // declaration, before the constructor's body runs.
    StartedForm started;
    forms::ScrollBar& bar = started.form.hscrColor(1);
    const forms::PixelRect box = forms::realisedGeometry(bar.bounds(), 15);
    ChangeClock changes{started.platform};
};

// Points on the red slider at 255: the left arrow, the trough left of the
// thumb, the thumb.
constexpr int leftArrow = 8, trough = 100, thumb = 140;

constexpr int firstDelay = forms::scrollBarFeel::firstRepeatDelay;
constexpr int interval = forms::scrollBarFeel::repeatInterval;

// The times of a held press's first count changes: at once, after the first
// delay, then at the interval.
std::vector<int> heldSteps(int count)
{
    // Three steps, for example, give 0, firstDelay and firstDelay + interval.
    std::vector<int> times{0};
    for (int step = 1; step < count; ++step)
        times.push_back(firstDelay + (step - 1) * interval);
    return times;
}

// The slider starts at from, act works the pointer, and afterwards changeTimes and value must
// match. The times count from the start of the clock, which moves only by wait, so a press made
// before a wait falls at 0.
struct PressCase {
    const char* name;
    std::int16_t from;
    std::function<void(HeldSlider&)> act;
    std::vector<int> changeTimes;
    std::int16_t value;
};

void PrintTo(const PressCase& row, std::ostream* out)
{
    *out << row.name;
}

class Press : public testing::TestWithParam<PressCase> {};

// Every case ends released and then waits: nothing steps after the release.
TEST_P(Press, StepsRepeatsAndDragsAsHeld)
{
    const auto& row = GetParam();
    HeldSlider held(row.from);
    row.act(held);
    // Released here and not in act, so the case's last wait or move decides what is held at the
    // release. The long wait that follows would let a timer left running show up as extra changes.
    held.release();
    held.wait(2000);
    EXPECT_EQ(held.changes.times, row.changeTimes);
    EXPECT_EQ(held.bar.value(), row.value);
    // The form keeps its own number for the channel, which must have followed the slider.
    EXPECT_EQ(held.started.form.intColor(1), row.value);
    EXPECT_FALSE(held.started.platform.timerRunning());
    // The thumb on show must agree with the value after a drag as well as after steps, so its
    // place is worked out afresh from the value.
    EXPECT_EQ(held.thumbPlace(), ScrollBarGeometry(barWidth, barHeight, 0, 255).thumbPlaceOf(row.value));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Press,
    testing::Values(PressCase{"arrow_steps_at_once_again_after_the_first_delay_then_at_the_rate",
                              255,
                              [](HeldSlider& held) {
                                  held.press(leftArrow);
                                  // Steps fall at 0, at firstDelay and at one, two and three
                                  // intervals after it: five steps, 255 to 250. The 10 ms more
                                  // keep the last one clear of the end of the wait.
                                  held.wait(firstDelay + 3 * interval + 10);
                              },
                              heldSteps(5),
                              250},
                    PressCase{"arrow_let_go_before_the_first_delay_steps_once",
                              255,
                              [](HeldSlider& held) {
                                  held.press(leftArrow);
                                  // One millisecond short of the first repeat, so the step made at
                                  // the press remains the only one.
                                  held.wait(firstDelay - 1);
                              },
                              {0},
                              254},
                    PressCase{"right_arrow_stops_at_the_maximum",
                              253,
                              [](HeldSlider& held) {
                                  // Column 160 is on the right arrow. From 253 two steps reach
                                  // 255, and the rest of the second changes nothing, so no Change
                                  // is raised for a value already at its end.
                                  held.press(160);
                                  held.wait(1000);
                              },
                              heldSteps(2),
                              255},
                    PressCase{"arrow_pauses_while_the_pointer_is_off_it",
                              255,
                              [](HeldSlider& held) {
                                  held.press(leftArrow);
                                  held.wait(firstDelay + 10);
                                  // The repeats at one, two and three intervals after the first
                                  // delay pass without a step while the pointer is away. The
                                  // rhythm goes on, so the next step comes at four intervals and
                                  // not one interval after the return.
                                  held.move(leftArrow, 40); // below the bar
                                  held.wait(3 * interval);
                                  held.move(leftArrow);
                                  held.wait(interval);
                              },
                              {0, firstDelay, firstDelay + 4 * interval},
                              252},
                    // The thumb of 65 is the first to cover the pointer, 30 pixels into
                    // the trough.
                    PressCase{"trough_pages_until_the_thumb_is_under_the_pointer",
                              255,
                              [](HeldSlider& held) {
                                  // Column 47 is place 30. Pages of 10 bring 255 down to 65 in 19
                                  // steps. At 75 the thumb begins at place 35 and has not reached
                                  // the pointer; at 65 it begins at 30 and covers it. The wait
                                  // leaves time for more steps, so the thumb is what stops them.
                                  held.press(47);
                                  held.wait(firstDelay + 30 * interval);
                              },
                              heldSteps(19),
                              65},
                    PressCase{"trough_right_of_the_thumb_pages_to_the_maximum_under_the_pointer",
                              230,
                              [](HeldSlider& held) {
                                  // Pages go 230, 240, 250, 255, the last cut short at the
                                  // maximum. At 250 the thumb ends at column 149, just short of
                                  // the pointer; at 255 it covers 135 to 151.
                                  held.press(150);
                                  held.wait(1000);
                              },
                              heldSteps(3),
                              255},
                    // From 128 the thumb lies at 76 to 93; the pointer goes from left of
                    // it to right of it.
                    PressCase{"trough_never_turns_back_when_the_pointer_crosses_the_thumb",
                              128,
                              [](HeldSlider& held) {
                                  held.press(40);
                                  // The page at the press has already taken the value to 118. The
                                  // pointer now lies right of the thumb, where a new press would
                                  // page up, but the held press keeps its first direction and so
                                  // does nothing.
                                  held.move(120);
                                  held.wait(1000);
                              },
                              {0},
                              118},
                    PressCase{"drag_changes_nothing_until_the_thumb_is_let_go",
                              255,
                              [](HeldSlider& held) {
                                  held.press(thumb);
                                  // The thumb is held 5 pixels from its left edge, 140 - 135, and
                                  // keeps that distance. The last move is to 80, so its place is
                                  // 118 - 60 = 58.
                                  for (int x = thumb - 12; x >= thumb - 60; x -= 12)
                                      held.move(x, 40); // off the bar, as a hand drifts
                                  EXPECT_EQ(held.thumbPlace(), 58);
                                  EXPECT_EQ(held.bar.value(), 255);
                                  EXPECT_TRUE(held.changes.times.empty());
                                  // The change is timed at 1000, the moment of the release, which
                                  // shows that it did not come with the moves at 0.
                                  held.wait(1000);
                              },
                              {1000},
                              125},
                    // Within two bar heights of its left end.
                    PressCase{"drag_beyond_an_end_holds_the_thumb_there",
                              255,
                              [](HeldSlider& held) {
                                  held.press(thumb);
                                  // The pointer has gone 174 pixels to the left, more than the
                                  // travel, so the place is held at 0.
                                  held.move(-2 * barHeight);
                                  EXPECT_EQ(held.thumbPlace(), 0);
                              },
                              {0},
                              0},
                    PressCase{"drag_too_far_puts_the_thumb_back_and_a_release_there_commits_nothing",
                              255,
                              [](HeldSlider& held) {
                                  held.press(thumb);
                                  held.move(thumb - 60);
                                  // Row 200 is beyond the lower limit of the drag at 153. The
                                  // thumb returns to 118, where it was taken, and the release
                                  // finds nothing to commit.
                                  held.move(thumb - 60, 200);
                                  EXPECT_EQ(held.thumbPlace(), 118);
                              },
                              {},
                              255},
                    PressCase{"drag_too_far_and_back_follows_again",
                              255,
                              [](HeldSlider& held) {
                                  held.press(thumb);
                                  held.move(thumb - 60, 200);
                                  // Leaving the reach does not end the drag: the press is still
                                  // held, and coming back puts the thumb where the pointer asks.
                                  held.move(thumb - 60, 40);
                                  EXPECT_EQ(held.thumbPlace(), 58);
                              },
                              {0},
                              125},
                    // 113 puts the thumb at place 52, which stands for 112.
                    PressCase{"thumb_let_go_where_it_was_taken_keeps_a_value_its_place_rounds",
                              113,
                              [](HeldSlider& held) {
                                  // The thumb at place 52 covers columns 69 to 85. Reading the
                                  // value back from the place would turn 113 into 112, so a
                                  // release at the place of the press must leave the value alone.
                                  held.press(80);
                                  held.move(75);
                                  held.move(80);
                              },
                              {},
                              113},
                    PressCase{"drag_let_go_where_it_started_changes_nothing",
                              255,
                              [](HeldSlider& held) {
                                  held.press(thumb);
                                  held.move(thumb - 30);
                                  held.move(thumb);
                              },
                              {},
                              255},
                    PressCase{"second_press_while_one_is_held_is_ignored",
                              255,
                              [](HeldSlider& held) {
                                  held.press(thumb);
                                  // The first press holds the thumb. Had the arrow taken over, the
                                  // value would fall at once and go on falling through the wait;
                                  // the other slider must stay still too.
                                  held.press(leftArrow);
                                  held.started.session.pointerPressed(held.started.form.hscrColor(2), 0, 0);
                                  held.wait(1000);
                                  EXPECT_EQ(held.started.form.hscrColor(2).value(), 255);
                              },
                              {},
                              255}),
    [](const auto& instance) { return instance.param.name; });

// A dragged thumb follows within a rectangle around the bar, 8 bar heights
// above and below it and 2 beyond either end, corners included; elsewhere it
// is back at the place it was taken from, the middle of the travel at 128.
struct Reach {
    const char* name;
    int x, y;
    bool follows;
};

void PrintTo(const Reach& row, std::ostream* out)
{
    *out << row.name;
}

class DragReach : public testing::TestWithParam<Reach> {};

TEST_P(DragReach, TheThumbFollowsOnlyNearTheBar)
{
    const auto& row = GetParam();
    // At 128 the thumb is at place 59, away from both ends, so a thumb that follows to either end
    // is told apart from one put back.
    HeldSlider held(128);
    const int taken = held.thumbPlace();
    // Arrow width plus place plus 8 is column 84, near the middle of the thumb.
    held.press(barHeight + taken + 8);
    held.move(row.x, row.y);
    EXPECT_EQ(held.thumbPlace() != taken, row.follows) << "the thumb at " << held.thumbPlace();
    held.release();
    // A thumb that followed commits once when let go; one that was put back commits nothing.
    EXPECT_EQ(held.changes.times.size(), row.follows ? 1u : 0u);
}

// In pixels from the bar's top-left corner: -136, 153, -34 and 203. Above and left are the last
// points inside, while below and right are the first outside, hence the - 1 in the cases.
constexpr int above = -8 * barHeight, below = barHeight + 8 * barHeight, leftOf = -2 * barHeight,
              rightOf = barWidth + 2 * barHeight;

INSTANTIATE_TEST_SUITE_P(Edges, DragReach,
                         testing::Values(Reach{"above", 40, above, true},
                                         Reach{"further_above", 40, above - 1, false},
                                         Reach{"below", 40, below - 1, true},
                                         Reach{"further_below", 40, below, false},
                                         Reach{"left", leftOf, 8, true},
                                         Reach{"further_left", leftOf - 1, 8, false},
                                         Reach{"right", rightOf - 1, 8, true},
                                         Reach{"further_right", rightOf, 8, false},
                                         Reach{"corner_below_right", rightOf - 1, below - 1, true},
                                         Reach{"corner_above_left", leftOf, above, true}),
                         [](const auto& instance) { return instance.param.name; });

TEST(Press, TakesTheFocus)
{
    HeldSlider held(255);
    // Moves the focus off the slider first. The assertion makes sure of it, since otherwise the
    // press would have no focus to take.
    held.started.session.tab(false);
    ASSERT_NE(held.started.platform.focused, &held.bar);
    held.press(thumb);
    // The platform and the Session each keep the focus, and the two must agree.
    EXPECT_EQ(held.started.platform.focused, &held.bar);
    EXPECT_EQ(held.started.session.focusedControl(), &held.bar);
}

// A native scroll bar takes the pointer itself: a press reported on one
// changes nothing and starts no timer.
TEST(Press, OnANativeScrollBarIsItsOwn)
{
    HeldSlider held(255);
    // Switched after the form has started but before the press, so the press is what meets the
    // native kind.
    held.started.platform.controls = forms::NullPlatform::Controls::Native;
    held.press(leftArrow);
    held.wait(1000);
    EXPECT_EQ(held.bar.value(), 255);
    EXPECT_FALSE(held.started.platform.timerRunning());
}

// A press that is lost ends without further effect, whatever it was doing;
// the host reports the loss as Session::cancelPress (the mouse capture lost,
// a popup menu opened, the window deactivated, minimised or hidden, Escape).
struct CancelCase {
    const char* name;
    std::function<void(HeldSlider&)> press;
    std::vector<int> changeTimes;
    std::int16_t value;
    // Set where cancelling must bring the thumb back to the value's place, which costs the bar one
    // more sync. The steps of arrow and trough already show their value and need none.
    bool thumbShownAgain = false;
};

void PrintTo(const CancelCase& row, std::ostream* out)
{
    *out << row.name;
}

class Cancel : public testing::TestWithParam<CancelCase> {};

TEST_P(Cancel, EndsThePressWithoutFurtherEffect)
{
    const auto& row = GetParam();
    HeldSlider held(255);
    row.press(held);
    // Counted after the press and before the loss, so the difference holds the syncs of
    // cancelPress alone.
    const int syncs = held.syncs();
    held.started.session.cancelPress();
    EXPECT_EQ(held.syncs() - syncs, row.thumbShownAgain ? 1 : 0);
    held.wait(2000);
    // The Session must take a release with no press held as nothing: it may not commit a drag that
    // was cancelled.
    held.release(); // the release comes late, if at all
    held.wait(2000);
    EXPECT_EQ(held.changes.times, row.changeTimes);
    EXPECT_EQ(held.bar.value(), row.value);
    EXPECT_FALSE(held.started.platform.timerRunning());
    EXPECT_EQ(held.thumbPlace(), ScrollBarGeometry(barWidth, barHeight, 0, 255).thumbPlaceOf(row.value));
    // The next press works as ever.
    held.press(leftArrow);
    // The step comes at once, so no trace of the lost press blocks a new one.
    EXPECT_EQ(held.bar.value(), row.value - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cancel,
                         testing::Values(CancelCase{"arrow_held_before_its_first_repeat",
                                                    [](HeldSlider& held) {
                                                        held.press(leftArrow);
                                                        held.wait(firstDelay / 2);
                                                    },
                                                    {0},
                                                    254},
                                         CancelCase{"arrow_repeating",
                                                    [](HeldSlider& held) {
                                                        held.press(leftArrow);
                                                        // Steps at 0, firstDelay and one interval later:
                                                        // three in all, 255 to 252. What they changed stays;
                                                        // the loss stops further steps.
                                                        held.wait(firstDelay + interval + 10);
                                                    },
                                                    heldSteps(3),
                                                    252},
                                         CancelCase{"trough_repeating",
                                                    [](HeldSlider& held) {
                                                        // Column 100 is left of the thumb, which starts at
                                                        // 135. Two pages of 10, at the press and at the
                                                        // first repeat, give 235.
                                                        held.press(trough);
                                                        held.wait(firstDelay + 10);
                                                    },
                                                    heldSteps(2),
                                                    235},
                                         CancelCase{"dragged_thumb",
                                                    [](HeldSlider& held) {
                                                        held.press(thumb);
                                                        // The thumb is at place 58 when the press is lost.
                                                        // The value was never changed, so the thumb goes
                                                        // back to 118 and no Change is raised.
                                                        held.move(thumb - 60);
                                                    },
                                                    {},
                                                    255,
                                                    true},
                                         CancelCase{"no_press_at_all", [](HeldSlider&) {}, {}, 255}),
                         [](const auto& instance) { return instance.param.name; });

TEST(Cancel, AFailedChangeEndsThePressWithTheProgram)
{
    HeldSlider held(255);
    // Takes the place of the form's own handler, so the first step of the arrow fails inside the
    // press. The Session must then end, stop the timer and report the error once.
    held.bar.onChange = [](const std::int16_t&) { forms::raise(forms::ErrorKind::Overflow); };
    held.press(leftArrow);
    EXPECT_TRUE(held.started.session.ended());
    EXPECT_FALSE(held.started.platform.timerRunning());
    EXPECT_EQ(held.started.platform.reports().size(), 1u);
}

// A finger above the red slider's left arrow, off the bar: the press the
// Session hears there steps the slider and repeats while held; a mouse's
// there is nothing's.
TEST(TouchTarget, AFingerBesideTheBarPressesItsArrow)
{
    StartedForm started;
    forms::ScrollBar& red = started.form.hscrColor(1);
    // At 120 the thumb begins at column 73, far from the arrow's square, so the arrow alone can be
    // meant.
    red.setValue(120);
    const forms::PixelRect box = forms::realisedGeometry(red.bounds(), 15);
    // Eight pixels above the bar: inside the finger's square, which reaches 8.5 above the arrow's
    // middle column's own bar, since (34 - 17) / 2 = 8.5.
    const int x = box.left + 8, y = box.top - 8;

    // No bar is named here, so the Session itself has to find the control, and without a target
    // the point is on none.
    started.session.pointerPressed(x, y);
    started.session.pointerReleased();
    EXPECT_EQ(red.value(), 120) << "a mouse beside the bar";

    started.session.pointerPressed(x, y, finger);
    EXPECT_EQ(red.value(), 119);
    EXPECT_EQ(started.session.focusedControl(), &red);
    started.platform.advance(started.session, 1000);
    // How far it falls depends on the delay and the interval, so the test asks just for a further
    // step.
    EXPECT_LT(red.value(), 119) << "held, it repeats";
    started.session.pointerReleased();
}

} // namespace
