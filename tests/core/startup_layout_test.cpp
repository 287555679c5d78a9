// The window as designed before Load, and the start-up layout and its channel updates after it.
#include <gtest/gtest.h>

#include <vector>

#include "core/started_form.h"
#include "fixtures/caption_log.h"

namespace {

using forms::Bounds;

// Checks the form in two states: built and wired but not started, where the controls still hold
// their designed values, and started, where Load has placed them and set the channels.
// StartedForm's second argument chooses between them. The layout table pairs each control with its
// expected bounds and is compared under several frame widths. The last tests attach a CaptionLog
// before starting, because the channel updates run during start-up itself.
struct Expected {
    const char* name;
    // A reference into the form, so the form must outlive the rows.
    const forms::Control& control;
    Bounds bounds;
};

// Bounds after Load, as the start-up sequence computes them, in twips.
std::vector<Expected> layout(const window::Form1& form, float titleLeft)
{
    // Disc 3 sits midway between the other two, (800 + 2600) / 2 = 1700, and 1558.8 lower, which
    // puts all three centres 1800 apart. Each slider lies 450 below its label: 800 to 1250, 6858.8
    // to 7308.8. The long decimals are the exact float values nearest to 3158.8 and 6858.8, as the
    // comparison allows no tolerance.
    return {
        {"Label1", form.Label1, {titleLeft, 120, 3855, 495}},
        {"shpBox(1)", form.shpBox(1), {800, 1600, 3600, 3600}},
        {"shpBox(2)", form.shpBox(2), {2600, 1600, 3600, 3600}},
        {"shpBox(3)", form.shpBox(3), {1700, 3158.800048828125f, 3600, 3600}},
        {"shpBack(1)", form.shpBack(1), {800, 1600, 3600, 3600}},
        {"shpBack(2)", form.shpBack(2), {2600, 1600, 3600, 3600}},
        {"shpBack(3)", form.shpBack(3), {1700, 3158.800048828125f, 3600, 3600}},
        {"lblColor(1)", form.lblColor(1), {800, 800, 2600, 300}},
        {"lblColor(2)", form.lblColor(2), {3600, 800, 2600, 300}},
        {"lblColor(3)", form.lblColor(3), {2200, 6858.7998046875f, 2600, 300}},
        {"hscrColor(1)", form.hscrColor(1), {800, 1250, 2535, 255}},
        {"hscrColor(2)", form.hscrColor(2), {3600, 1250, 2535, 255}},
        {"hscrColor(3)", form.hscrColor(3), {2200, 7308.7998046875f, 2535, 255}},
        {"shpBack(0)", form.shpBack(0), {360, 4320, 1455, 1335}},
        {"Command1", form.Command1, {5880, 5640, 1455, 615}},
    };
}

struct Frame {
    const char* name;
    // Empty when the platform cannot tell its frame's width.
    std::optional<float> frameWidth;
    // The title is centred on the window with its frame, so this is the one bound that changes
    // from row to row.
    float titleLeft;
};

void PrintTo(const Frame& row, std::ostream* out) { *out << row.name; }

class StartupLayout : public testing::TestWithParam<Frame> {};

TEST_P(StartupLayout, EveryBoundIsExactlyTheComputedOne)
{
    StartedForm started(GetParam().frameWidth);
    // Stops here if the window never appeared, instead of failing on each bound in turn.
    ASSERT_TRUE(started.platform.shown());
    for (const auto& row : layout(started.form, GetParam().titleLeft)) {
        const Bounds& actual = row.control.bounds();
        // Plain equality on floats, on purpose: a result off by the last bit counts as a different
        // layout.
        EXPECT_EQ(actual.left, row.bounds.left) << row.name;
        EXPECT_EQ(actual.top, row.bounds.top) << row.name;
        EXPECT_EQ(actual.width, row.bounds.width) << row.name;
        EXPECT_EQ(actual.height, row.bounds.height) << row.name;
    }
}

// The title is 3855 wide and the window 7770 inside its frame. With 60 on each side, (7770 + 120 -
// 3855) / 2 = 2017.5; with no frame, (7770 - 3855) / 2 = 1957.5. An unreported width must come out
// as 60 does.
INSTANTIATE_TEST_SUITE_P(Frames, StartupLayout,
                         testing::Values(Frame{"sixty_twip_frame", 60.0f, 2017.5f},
                                         Frame{"no_frame", 0.0f, 1957.5f},
                                         Frame{"frame_not_reported", std::nullopt, 2017.5f}),
                         [](const auto& instance) { return instance.param.name; });

TEST(StartupLayout, LeavesDiscsMergingSlidersFullAndTemplateHidden)
{
    StartedForm started;
    const auto& form = started.form;
    // Channels count from 1; index 0 exists only in shpBack, as the hidden template.
    for (std::int16_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(form.shpBox(i).drawMode(), forms::DrawMode::MergePen);
        EXPECT_EQ(form.hscrColor(i).max(), 255);
        EXPECT_EQ(form.hscrColor(i).largeChange(), 10);
        EXPECT_EQ(form.hscrColor(i).smallChange(), 1);
        EXPECT_EQ(form.hscrColor(i).value(), 255);
        EXPECT_EQ(form.intColor(i), 255);
        EXPECT_TRUE(form.shpBack(i).visible());
    }
    EXPECT_FALSE(form.shpBack(0).visible());
    EXPECT_FALSE(form.shpBack.contains(4));
    // Colours keep red in the lowest byte, so channel 1 is 0x0000FF and channel 3, blue, is
    // 0xFF0000.
    EXPECT_EQ(form.shpBox(1).backColour(), 0x000000FFu);
    EXPECT_EQ(form.shpBox(2).backColour(), 0x0000FF00u);
    EXPECT_EQ(form.shpBox(3).backColour(), 0x00FF0000u);
    EXPECT_EQ(form.lblColor(1).caption(), "赤(Red)= 255[FF]");
    EXPECT_EQ(form.lblColor(2).caption(), "緑(Green)= 255[FF]");
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
}

TEST(Definition, BeforeLoadTheControlsAreAsDesigned)
{
    StartedForm built(forms::Form::designedFrameWidth, false);
    const auto& form = built.form;
    EXPECT_EQ(form.caption(), "ホロテ２（加色混合）");
    EXPECT_EQ(form.Label1.caption(), "ホロテ ２（加色混合）");
    EXPECT_EQ(form.Command1.caption(), "終 了");
    EXPECT_EQ(form.backColour(), 0x00000000u);
    for (std::int16_t i = 1; i <= 3; ++i)
        EXPECT_EQ(form.lblColor(i).caption(), "Label1");
    EXPECT_EQ(form.hscrColor(1).value(), 0);
    EXPECT_EQ(form.hscrColor(2).value(), 0);
    // The blue slider alone is designed with a value other than 0.
    EXPECT_EQ(form.hscrColor(3).value(), 3);
    // The shapes behind the discs do not exist until Load creates them; before it, asking for
    // index 1 finds nothing.
    EXPECT_FALSE(form.shpBack.contains(1));
    EXPECT_FALSE(form.hscrColor.contains(0));
    EXPECT_EQ(form.lblColor(2).foreColour(), 0x0000C000u);

    std::vector<std::string> tabs;
    for (const auto* control : form.tabOrder())
        tabs.push_back(control->name() + "(" + std::to_string(control->index()) + ")");
    EXPECT_EQ(tabs, (std::vector<std::string>{"hscrColor(1)", "hscrColor(3)", "hscrColor(2)", "Command1(-1)"}));
}


TEST(StartupLayout, RunsTheChannelUpdateTwicePerChannelInOrder)
{
    StartedForm started(forms::Form::designedFrameWidth, false);
    CaptionLog log;
    // Added before start, or the updates made by Load would be missed.
    started.form.addObserver(&log);
    started.start();
    // For each channel one update comes from the slider moving to 255 and the other runs whether
    // or not it moved.
    EXPECT_EQ(log.channels, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST(StartupLayout, ASliderAlreadyAtFullRaisesNoChange)
{
    StartedForm started(forms::Form::designedFrameWidth, false);
    // Gives the slider the range and value that start-up will set, before the log is attached, so
    // that this preparation is not recorded.
    started.form.hscrColor(2).setMax(255);
    started.form.hscrColor(2).setValue(255);
    CaptionLog log;
    started.form.addObserver(&log);
    started.start();
    // Channel 2 appears once: its slider did not move, which leaves only the update that does not
    // depend on a change.
    EXPECT_EQ(log.channels, (std::vector<int>{1, 1, 2, 3, 3}));
}

} // namespace
