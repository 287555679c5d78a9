// The load handler of Form1: it arranges the three colour discs in a
// triangle, puts a backing disc under each, places every label against its
// disc and every slider under its label, centres the title on the window, and
// finally gives each slider its range and full value and runs its channel's
// first update. Each bound is read back from the control that holds it at that
// moment, and each computed bound is evaluated in double precision and
// stored as the nearest single.

#include "forms/errors.h"
#include "window/form1.h"

namespace window {
namespace {

using forms::checkedDivide;
using forms::checkedSingle;

constexpr std::int16_t discRadius = 1800;
constexpr float firstDiscTop = 1600;
constexpr float firstDiscLeft = 800;
constexpr double triangleFactor = 1.732;
constexpr float channelLabelWidth = 2600;
constexpr float channelLabelHeight = 300;
constexpr float labelLift = 800;
constexpr float labelGap = 100;
constexpr float sliderDrop = 450;
constexpr std::int16_t mergePen = 15;
constexpr std::int16_t sliderMax = 255;
constexpr std::int16_t sliderLargeChange = 10;
constexpr std::int16_t sliderStartValue = 255;

std::int16_t next(std::int16_t counter) { return forms::checkedInt16(counter + 1); }

} // namespace

void form1Load(Form1& form)
{
    // Title label, centred on the window's outer width.
    const float titleWidth = form.Label1.width();
    const float outerWidth = form.width();
    form.Label1.setLeft(checkedSingle(checkedDivide(double{outerWidth} - titleWidth, 2.0f)));

    const float diameter = forms::checkedInt16(discRadius * 2);
    for (std::int16_t i = 1; i <= 3; i = next(i)) {
        form.shpBox(i).setHeight(diameter);
        form.shpBox(i).setWidth(diameter);
        form.shpBox(i).setDrawMode(mergePen);
    }

    form.shpBox(1).setTop(firstDiscTop);
    form.shpBox(1).setLeft(firstDiscLeft);
    form.shpBox(2).setTop(form.shpBox(1).top());
    form.shpBox(2).setLeft(checkedSingle(double{static_cast<float>(discRadius)} + form.shpBox(1).left()));
    form.shpBox(3).setTop(
        checkedSingle(checkedDivide(double{discRadius} * triangleFactor, 2.0) + form.shpBox(1).top()));
    form.shpBox(3).setLeft(checkedSingle(checkedDivide(double{discRadius}, 2.0) + form.shpBox(1).left()));

    for (std::int16_t i = 1; i <= 3; i = next(i)) {
        forms::Shape& backing = form.shpBack.create(i);
        backing.setVisible(true);
        backing.setHeight(form.shpBox(i).height());
        backing.setWidth(form.shpBox(i).width());
        backing.setLeft(form.shpBox(i).left());
        backing.setTop(form.shpBox(i).top());
        form.lblColor(i).setWidth(channelLabelWidth);
        form.lblColor(i).setHeight(channelLabelHeight);
    }

    // Red label above disc 1, left-aligned with it.
    form.lblColor(1).setTop(checkedSingle(double{form.shpBox(1).top()} - labelLift));
    form.lblColor(1).setLeft(form.shpBox(1).left());

    // Green label above disc 2, its right edge on the disc's.
    form.lblColor(2).setTop(checkedSingle(double{form.shpBox(2).top()} - labelLift));
    {
        const float discWidth = form.shpBox(2).width();
        const float labelWidth = form.lblColor(2).width();
        const float discLeft = form.shpBox(2).left();
        form.lblColor(2).setLeft(checkedSingle((double{discWidth} + discLeft) - labelWidth));
    }

    // Blue label centred under disc 3.
    {
        const float discWidth = form.shpBox(3).width();
        const float labelWidth = form.lblColor(3).width();
        const float discLeft = form.shpBox(3).left();
        form.lblColor(3).setLeft(checkedSingle(checkedDivide(double{discWidth} - labelWidth, 2.0f) + discLeft));
    }
    form.lblColor(3).setTop(
        checkedSingle(double{form.shpBox(3).height()} + form.shpBox(3).top() + labelGap));

    for (std::int16_t i = 1; i <= 3; i = next(i)) {
        form.hscrColor(i).setTop(checkedSingle(double{form.lblColor(i).top()} + sliderDrop));
        form.hscrColor(i).setLeft(form.lblColor(i).left());
    }

    for (std::int16_t i = 1; i <= 3; i = next(i)) {
        form.hscrColor(i).setMax(sliderMax);
        form.hscrColor(i).setLargeChange(sliderLargeChange);
        form.hscrColor(i).setValue(sliderStartValue);
        const std::int16_t channel = i;
        hscrColorChange(form, channel);
    }
}

} // namespace window
