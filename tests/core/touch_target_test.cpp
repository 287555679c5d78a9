// A finger's press on the toolkit's scroll bars: the part it meant, and the scroll bar beside it.
#include <gtest/gtest.h>

#include "core/started_form.h"
#include "forms/geometry.h"
#include "forms/scroll_bar_behaviour.h"

namespace {

using forms::ScrollBarGeometry;
using forms::ScrollBarPart;

// The sliders at 96 dpi, 169 × 17 control units: at 120 the thumb spans 73 to
// 90. A finger's square of 34 units is 24 CSS pixels at a phone's scale of 0.7.
constexpr int barWidth = 169, barHeight = 17;
constexpr double finger = 34;

struct Touch {
    const char* name;
    int value, x, y;
    double target;
    ScrollBarPart part;
};

void PrintTo(const Touch& row, std::ostream* out)
{
    *out << row.name;
}

class TouchTarget : public testing::TestWithParam<Touch> {};

TEST_P(TouchTarget, NamesThePartAFingerMeant)
{
    const auto& row = GetParam();
    const ScrollBarGeometry geometry(barWidth, barHeight, 0, 255);
    EXPECT_EQ(geometry.partAt(row.x, row.y, geometry.thumbPlaceOf(row.value), row.target), row.part);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, TouchTarget,
    testing::Values(Touch{"trough_beside_the_left_arrow", 120, 24, 8, finger, ScrollBarPart::LineUpArrow},
                    Touch{"above_the_left_arrow", 120, 8, -8, finger, ScrollBarPart::LineUpArrow},
                    Touch{"left_of_the_bar", 120, -8, 8, finger, ScrollBarPart::LineUpArrow},
                    Touch{"below_the_right_arrow", 120, 160, 24, finger, ScrollBarPart::LineDownArrow},
                    Touch{"below_the_thumb", 120, 81, 24, finger, ScrollBarPart::Thumb},
                    Touch{"trough_amid_arrow_and_thumb", 120, 45, 8, finger, ScrollBarPart::PageUpTrough},
                    Touch{"trough_right_of_the_thumb", 120, 100, 8, finger, ScrollBarPart::PageDownTrough},
                    Touch{"below_the_trough", 120, 45, 20, finger, ScrollBarPart::None},
                    Touch{"beyond_every_square", 120, -9, -9, finger, ScrollBarPart::None},
                    // Where the thumb at the maximum meets the right arrow: the nearer centre.
                    Touch{"below_the_thumb_by_the_arrow", 255, 150, 20, finger, ScrollBarPart::Thumb},
                    Touch{"below_the_arrow_by_the_thumb", 255, 153, 20, finger, ScrollBarPart::LineDownArrow},
                    // A square smaller than the part changes nothing.
                    Touch{"a_mouse_beside_the_left_arrow", 120, 24, 8, 0, ScrollBarPart::PageUpTrough},
                    Touch{"a_small_square_above_the_arrow", 120, 8, -1, 10, ScrollBarPart::None}),
    [](const auto& instance) { return instance.param.name; });

// A finger above the red slider's left arrow, off the bar: the press the
// Session hears there steps the slider and repeats while held; a mouse's
// there is nothing's.
TEST(TouchTarget, AFingerBesideTheBarPressesItsArrow)
{
    StartedForm started;
    forms::ScrollBar& red = started.form.hscrColor(1);
    red.setValue(120);
    const forms::PixelRect box = forms::realisedGeometry(red.bounds(), 15);
    const int x = box.left + 8, y = box.top - 8;

    started.session.pointerPressed(x, y);
    started.session.pointerReleased();
    EXPECT_EQ(red.value(), 120) << "a mouse beside the bar";

    started.session.pointerPressed(x, y, finger);
    EXPECT_EQ(red.value(), 119);
    EXPECT_EQ(started.session.focusedControl(), &red);
    started.platform.advance(started.session, 1000);
    EXPECT_LT(red.value(), 119) << "held, it repeats";
    started.session.pointerReleased();
}

} // namespace
