// The whole window scaled as large as it fits and centred in a viewport.
#include <gtest/gtest.h>

#include "forms/geometry.h"

namespace {

// The window of 518 × 545 CSS pixels in viewports students have.
struct Fit {
    const char* name;
    double viewportWidth, viewportHeight, devicePixelRatio;
    forms::ViewportFit expected;
};

void PrintTo(const Fit& row, std::ostream* out) { *out << row.name; }

class ViewportFitTest : public testing::TestWithParam<Fit> {};

TEST_P(ViewportFitTest, TheWholeWindowAsLargeAsItFitsCentred)
{
    const Fit& fit = GetParam();
    const forms::ViewportFit got =
        forms::fitToViewport(518, 545, fit.viewportWidth, fit.viewportHeight, fit.devicePixelRatio);
    EXPECT_DOUBLE_EQ(got.scale, fit.expected.scale);
    EXPECT_DOUBLE_EQ(got.left, fit.expected.left);
    EXPECT_DOUBLE_EQ(got.top, fit.expected.top);
    if (fit.viewportWidth > 0) {
        EXPECT_LE(518 * got.scale, fit.viewportWidth + 1e-9);
        EXPECT_LE(545 * got.scale, fit.viewportHeight + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportFitTest,
    testing::Values(
        Fit{"its_own_size", 518, 545, 1, {1, 0, 0}},
        // Full height, 446.75 CSS pixels to each side; the corner on a whole device pixel.
        Fit{"projector", 1920, 1080, 1, {1080.0 / 545, 446, 0}},
        Fit{"projector_at_a_ratio_of_one_and_a_half", 1920, 1080, 1.5, {1080.0 / 545, 446 + 2.0 / 3, 0}},
        // Full width, 107.98 CSS pixels above and below.
        Fit{"tablet", 768, 1024, 2, {768.0 / 518, 0, 107.5}},
        Fit{"phone_shrinks_it", 360, 640, 3, {360.0 / 518, 0, 130 + 1.0 / 3}},
        Fit{"hidden_frame_of_no_size", 0, 0, 1, {1, 0, 0}}),
    [](const auto& instance) { return instance.param.name; });

} // namespace
