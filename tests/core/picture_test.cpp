// The window's picture on the null host: discs mixed by OR, what a change repaints, labels, resizing.
#include <gtest/gtest.h>

#include "core/started_form.h"
#include "fixtures/regions.h"

namespace {

// Takes the channel values the sliders should stand for and lets region.mix give the colour due at
// that region's sample point, so a caller states three numbers and has the overlaps checked as
// well. The region's name tells which one failed.
void expectMix(const StartedForm& started, int red, int green, int blue)
{
    for (const Region& region : regions)
        EXPECT_EQ(started.colourAt(region.x, region.y), region.mix(red, green, blue)) << region.name;
}

// The whole bitmap painted from the background up.
void paintInto(forms::Bitmap& bitmap, StartedForm& started)
{
    forms::Painter painter(bitmap.view(), bitmap.rect());
    started.form.paint(painter, started.platform, started.platform, 15);
}

// Every pixel of the form painted afresh, for comparison with what the
// repaints of changed areas left.
forms::Bitmap freshPicture(StartedForm& started)
{
    // Takes its size from the platform's bitmap, so that expectSamePixels can walk both with the
    // same indices.
    forms::Bitmap fresh(started.platform.bitmap().width(), started.platform.bitmap().height());
    paintInto(fresh, started);
    return fresh;
}

void expectSamePixels(const forms::Bitmap& a, const forms::Bitmap& b)
{
    // Counts the differing pixels instead of expecting them one by one, so a bad repaint gives one
    // failure that shows its extent. The loops run to the size of a, so b must be at least as
    // large.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.colourAt(x, y) != b.colourAt(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(Picture, AfterStartUpTheDiscsMixByOr)
{
    StartedForm started;
    EXPECT_EQ(started.platform.bitmap().width(), 518);
    EXPECT_EQ(started.platform.bitmap().height(), 545);
    expectMix(started, 255, 255, 255);
}

TEST(Picture, ChangedChannelsRemixAndRepaintsMatchAFreshPicture)
{
    StartedForm started;
    auto& form = started.form;
    started.commit(form.hscrColor(2), 245);
    started.present();
    expectMix(started, 255, 245, 255);

    started.commit(form.hscrColor(1), 0);
    started.present();
    expectMix(started, 0, 245, 255);
    // A colour holds blue in its high byte, then green, then red: FF is blue 255, F5 is green 245
    // and 00 is red 0.
    EXPECT_EQ(started.colourAt(4700, 4700), 0x00FFF500u); // cyan where green meets blue

    started.commit(form.hscrColor(3), 200);
    started.present();
    started.commit(form.hscrColor(3), 40); // lowered again: nothing brighter stays
    started.present();
    expectMix(started, 0, 245, 40);
    // Four repaints of changed areas have built this picture, so a pixel that one of them missed
    // would differ from the fresh one.
    expectSamePixels(started.platform.bitmap(), freshPicture(started));
}

TEST(Picture, OneChannelRepaintsOnlyItsDiscAndLabel)
{
    StartedForm started;
    auto& form = started.form;
    started.commit(form.hscrColor(3), 100);
    const auto areas = started.present();
    const auto disc = forms::coveringPixels(form.shpBox(3).bounds(), 15);
    const auto label = forms::coveringPixels(form.lblColor(3).bounds(), 15);
    // An empty list would pass the loop below without a single check.
    ASSERT_FALSE(areas.empty());
    for (const auto& area : areas)
        EXPECT_TRUE(area == disc || area == label) << area.left << "," << area.top;
    // The bracket repeats the value in hexadecimal: 100 is 6 * 16 + 4, hence 64.
    EXPECT_TRUE(started.platform.captionsDrawn().back().text == "青(Blue)= 100[64]");
}

TEST(Picture, DiscDrawnInItsBoxAsTheInscribedCircle)
{
    // At its designed bounds (2535 x 2175) disc 2 is a circle of 2175 centred
    // across the box: its left edge is at 3660 twips, pixel 244, though the
    // box begins at 3480, pixel 232.
    StartedForm built(forms::Form::designedFrameWidth, false);
    auto& disc = built.form.shpBox(2);
    disc.setBackColour(0x0000FF00);
    // In pixels of 15 twips: the diameter is the box's shorter side, 2175 / 15 = 145, and the left
    // edge is (3480 + (2535 - 2175) / 2) / 15 = 244.
    const auto circle = disc.circle(15);
    EXPECT_DOUBLE_EQ(circle.radius * 2, 2175.0 / 15);
    EXPECT_DOUBLE_EQ(circle.centreX - circle.radius, 3660.0 / 15);
    EXPECT_DOUBLE_EQ(circle.centreY - circle.radius, 1680.0 / 15);
    forms::Bitmap bitmap(518, 545);
    paintInto(bitmap, built);
    // 1680 + 1087 = 2767 twips, row 184 after the integer division, where the circle is widest.
    // Columns 243 and 245 then lie on either side of its left edge at 244.
    const int middle = (1680 + 2175 / 2) / 15;
    EXPECT_EQ(bitmap.colourAt(233, middle), 0x000000u) << "inside the box, left of the circle";
    EXPECT_EQ(bitmap.colourAt(243, middle), 0x000000u);
    EXPECT_EQ(bitmap.colourAt(245, middle), 0x00FF00u);
    // Column 316 is the centre, 244 + 72.5 rounded down, and row 113 is one below the box's top at
    // 112.
    EXPECT_EQ(bitmap.colourAt(316, 1680 / 15 + 1), 0x00FF00u) << "the top of the circle";
    EXPECT_EQ(bitmap.colourAt(240, 1680 / 15 + 3), 0x000000u) << "a corner of the box";
}

TEST(Picture, BackingDiscsLieBeneathEveryColourDisc)
{
    StartedForm started;
    const auto& order = started.form.stackingOrder();
    // Finds a control by its address. A larger index lies further back, as the expectation below
    // shows.
    const auto position = [&](const forms::PaintedControl& control) {
        return std::find(order.begin(), order.end(), &control) - order.begin();
    };
    for (std::int16_t back = 0; back <= 3; ++back)
        for (std::int16_t box = 1; box <= 3; ++box)
            EXPECT_GT(position(started.form.shpBack(back)), position(started.form.shpBox(box)));
}

TEST(Picture, LabelsShowTheirBoxColourAndCaption)
{
    StartedForm started;
    EXPECT_EQ(started.colourAt(820, 1080), 0x00C0FFFFu);  // red label, light yellow
    EXPECT_EQ(started.colourAt(3000, 400), 0x00C0FFC0u);  // title label, light green
    bool redCaption = false;
    // Searches all captions drawn so far, since the red label's need not be the last. The text
    // colour 0x000000FF is pure red.
    for (const auto& caption : started.platform.captionsDrawn())
        redCaption |= caption.text == "赤(Red)= 255[FF]" && caption.colour == 0x000000FFu;
    EXPECT_TRUE(redCaption);
}

TEST(Picture, ResizingLeavesTheGainedAreaBlack)
{
    StartedForm started;
    forms::Bitmap larger(700, 600);
    paintInto(larger, started);
    // Column 650 and row 580 lie beyond the 518 by 545 pixels of the started form.
    EXPECT_EQ(larger.colourAt(650, 580), 0x000000u);
    EXPECT_EQ(larger.colourAt(3500 / 15, 3900 / 15), 0x00FFFFFFu);
}

} // namespace

namespace {

// Each disc is symmetric in its box of pixels: its top and bottom rows, and
// its left and right columns, are equally long within a pixel.
class DiscSymmetry : public testing::TestWithParam<double> {};

TEST_P(DiscSymmetry, TopAndBottomRowsLeftAndRightColumnsMatch)
{
    const double twipsPerPixel = GetParam();
    StartedForm started;
    for (std::int16_t i = 1; i <= 3; ++i) {
        const auto& disc = started.form.shpBox(i);
        const forms::PixelRect box = forms::pixelsOf(disc.bounds(), twipsPerPixel);
        // One column and one row more than the box, so that row box.bottom, just outside it, can
        // be read below.
        forms::Bitmap bitmap(box.right + 1, box.bottom + 1);
        forms::Painter painter(bitmap.view(), bitmap.rect());
        painter.fillCircle(disc.circle(twipsPerPixel), 0x00FFFFFF, forms::DrawMode::CopyPen);
        const auto lit = [&](int x, int y) { return bitmap.colourAt(x, y) != 0; };
        const auto rowLength = [&](int y) {
            int n = 0;
            for (int x = box.left; x < box.right; ++x)
                n += lit(x, y);
            return n;
        };
        const auto columnLength = [&](int x) {
            int n = 0;
            for (int y = box.top; y < box.bottom; ++y)
                n += lit(x, y);
            return n;
        };
        // Two blank rows would also be equally long, so the top row must hold something first.
        EXPECT_GT(rowLength(box.top), 0) << i;
        // The box is half open: its last row is bottom - 1 and its last column right - 1.
        EXPECT_NEAR(rowLength(box.top), rowLength(box.bottom - 1), 1) << "disc " << i;
        EXPECT_NEAR(columnLength(box.left), columnLength(box.right - 1), 1) << "disc " << i;
        for (int x = 0; x < bitmap.width(); ++x)
            EXPECT_FALSE(lit(x, box.top - 1) || lit(x, box.bottom)) << "disc " << i << " leaves its box";
    }
}

// Test names may hold letters, digits and underscores, so the scale 7.5 cannot name itself. At
// 1440 twips to the inch, 15 is 96 dpi and 7.5 is 192 dpi, twice the pixels.
INSTANTIATE_TEST_SUITE_P(Scales, DiscSymmetry, testing::Values(15.0, 7.5),
                         [](const auto& instance) { return instance.param == 15.0 ? "one" : "two"; });

} // namespace
