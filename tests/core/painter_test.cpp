// The painter: circles, the merge pen, clipping, pixel orders and rectangles, pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "forms/painter.h"

namespace {

using forms::DrawMode;

struct ModeCase {
    const char* name;
    DrawMode mode;
    // Results for (pen, destination) = (0xF0F0F0, 0xCCCCCC) and (0x123456, 0x0000FF).
    std::uint32_t first, second;
};

// The bytes 0xF0 and 0xCC together hold all four pairs of pen and destination bits, so one result
// byte shows the whole truth table. The second pair has differing bytes, so a mode that mixed up
// the components would show.
constexpr std::uint32_t pen1 = 0xF0F0F0, dst1 = 0xCCCCCC, pen2 = 0x123456, dst2 = 0x0000FF;

void PrintTo(const ModeCase& row, std::ostream* out) { *out << row.name; }

class DrawModes : public testing::TestWithParam<ModeCase> {};

TEST_P(DrawModes, WriteTheirTruthTableOnTwentyFourBits)
{
    const auto& row = GetParam();
    // The top byte is 0xFF going in and must be 0xFF coming out, even for modes that invert or
    // clear: a mode applied to all 32 bits would turn it to 0 under Blackness.
    EXPECT_EQ(forms::applyDrawMode(row.mode, 0xFF000000 | pen1, 0xFF000000 | dst1), 0xFF000000 | row.first);
    EXPECT_EQ(forms::applyDrawMode(row.mode, 0xFF000000 | pen2, 0xFF000000 | dst2), 0xFF000000 | row.second);
}

// The results can be worked out bit by bit. MaskNotPen is the inverted pen AND the destination:
// 0x0F & 0xCC = 0x0C. MergePenNot is the pen OR the inverted destination: 0xF0 | 0x33 = 0xF3.
INSTANTIATE_TEST_SUITE_P(
    AllSixteen, DrawModes,
    testing::Values(ModeCase{"Blackness", DrawMode::Blackness, 0x000000, 0x000000},
                    ModeCase{"NotMergePen", DrawMode::NotMergePen, 0x030303, 0xEDCB00},
                    ModeCase{"MaskNotPen", DrawMode::MaskNotPen, 0x0C0C0C, 0x0000A9},
                    ModeCase{"NotCopyPen", DrawMode::NotCopyPen, 0x0F0F0F, 0xEDCBA9},
                    ModeCase{"MaskPenNot", DrawMode::MaskPenNot, 0x303030, 0x123400},
                    ModeCase{"Invert", DrawMode::Invert, 0x333333, 0xFFFF00},
                    ModeCase{"XorPen", DrawMode::XorPen, 0x3C3C3C, 0x1234A9},
                    ModeCase{"NotMaskPen", DrawMode::NotMaskPen, 0x3F3F3F, 0xFFFFA9},
                    ModeCase{"MaskPen", DrawMode::MaskPen, 0xC0C0C0, 0x000056},
                    ModeCase{"NotXorPen", DrawMode::NotXorPen, 0xC3C3C3, 0xEDCB56},
                    ModeCase{"Nop", DrawMode::Nop, 0xCCCCCC, 0x0000FF},
                    ModeCase{"MergeNotPen", DrawMode::MergeNotPen, 0xCFCFCF, 0xEDCBFF},
                    ModeCase{"CopyPen", DrawMode::CopyPen, 0xF0F0F0, 0x123456},
                    ModeCase{"MergePenNot", DrawMode::MergePenNot, 0xF3F3F3, 0xFFFF56},
                    ModeCase{"MergePen", DrawMode::MergePen, 0xFCFCFC, 0x1234FF},
                    ModeCase{"Whiteness", DrawMode::Whiteness, 0xFFFFFF, 0xFFFFFF}),
    [](const auto& instance) { return instance.param.name; });

TEST(Painter, CircleFillsPixelsWhoseCentresAreInsideAndOutlineIsOnePixelWide)
{
    forms::Bitmap bitmap(12, 12);
    forms::Painter painter(bitmap.view(), bitmap.rect());
    // Pixel centres lie at half units. In row 6, pixel 1 has its centre 4.5 to the left and 0.5
    // down, 20.25 + 0.25 = 20.5, which is below 25 and so inside; pixel 0 is 5.5 away and outside.
    // The box corner (1, 1) gives 40.5 and stays black.
    const forms::Circle circle{6, 6, 5};
    painter.fillCircle(circle, 0x0000FF, DrawMode::CopyPen);
    // Drawn after the fill, since CopyPen replaces what is there: in the other order the fill
    // would cover the rim.
    painter.outlineCircle(circle, 0x00FF00, DrawMode::CopyPen);

    EXPECT_EQ(bitmap.colourAt(0, 6), 0x000000u);  // left of the circle
    EXPECT_EQ(bitmap.colourAt(1, 6), 0x00FF00u);  // rim
    EXPECT_EQ(bitmap.colourAt(2, 6), 0x0000FFu);  // inside
    EXPECT_EQ(bitmap.colourAt(6, 6), 0x0000FFu);  // centre
    EXPECT_EQ(bitmap.colourAt(10, 6), 0x00FF00u); // rim on the right
    EXPECT_EQ(bitmap.colourAt(11, 6), 0x000000u);
    EXPECT_EQ(bitmap.colourAt(1, 1), 0x000000u); // corner of the box
    EXPECT_EQ(bitmap.colourAt(6, 0), 0x000000u);
    EXPECT_EQ(bitmap.colourAt(6, 1), 0x00FF00u);

    // No rim pixel has an inside pixel on both sides in a row.
    for (int y = 0; y < 12; ++y)
        for (int x = 1; x < 11; ++x)
            if (bitmap.colourAt(x, y) == 0x00FF00u) {
                EXPECT_FALSE(bitmap.colourAt(x - 1, y) == 0x0000FFu && bitmap.colourAt(x + 1, y) == 0x0000FFu)
                    << x << "," << y;
            }
}

TEST(Painter, MergePenOrsOverlapsAndClipIsRespected)
{
    forms::Bitmap bitmap(20, 10);
    // The right edge of the clip is exclusive, so column 14 is the last that may change.
    forms::Painter painter(bitmap.view(), {0, 0, 15, 10});
    painter.fillCircle({7, 5, 4}, 0x0000FF, DrawMode::MergePen);
    painter.fillCircle({12, 5, 4}, 0x00FF00, DrawMode::MergePen);
    // In row 5 the first circle covers columns 3 to 10 and the second 8 to 15. Column 5 has the
    // first alone, column 9 both, 0x0000FF | 0x00FF00 = 0x00FFFF, and column 14 the second alone.
    // Column 15 would belong to the second circle too, but the clip cuts it off.
    EXPECT_EQ(bitmap.colourAt(5, 5), 0x0000FFu);
    EXPECT_EQ(bitmap.colourAt(9, 5), 0x00FFFFu);
    EXPECT_EQ(bitmap.colourAt(14, 5), 0x00FF00u);
    EXPECT_EQ(bitmap.colourAt(15, 5), 0x000000u); // outside the clip
}

} // namespace

namespace {

// Every mode writes each pixel of a circle as its truth table says, over a
// destination of many different pixels.
TEST_P(DrawModes, FillACircleAsTheirTruthTableSays)
{
    const auto mode = GetParam().mode;
    forms::Bitmap before(16, 16);
    forms::Painter(before.view(), before.rect()).fillRect({0, 0, 16, 16}, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            forms::Painter(before.view(), before.rect())
                .fillRect({x, y, x + 1, y + 1}, static_cast<forms::Colour>((x * 0x1F3A5 + y * 0x71C3B) & 0xFFFFFF));
    // A copy, so that before keeps the destination values from which each expected pixel is worked
    // out.
    forms::Bitmap after = before;
    const forms::Circle circle{8, 8, 7};
    forms::Painter(after.view(), after.rect()).fillCircle(circle, 0x00A5C30F, mode);
    // applyDrawMode works on stored pixels, not on 0x00BBGGRR colours, so the pen has to be
    // converted first.
    const std::uint32_t pen = forms::pixelOf(0x00A5C30F);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double dx = x + 0.5 - 8, dy = y + 0.5 - 8;
            // 49 is the radius 7 squared. The two half-unit offsets squared always add up to a
            // whole number and a half, so no centre lies exactly on the circle and < or <= would
            // give the same pixels.
            const bool inside = dx * dx + dy * dy < 49;
            const std::uint32_t was = before.row(y)[x];
            EXPECT_EQ(after.row(y)[x], inside ? forms::applyDrawMode(mode, pen, was) : was) << x << "," << y;
        }
}

} // namespace

namespace {

// The same picture painted in each byte order: each pixel holds its colour
// in that order, and reads back as the same colour.
TEST(Painter, EachPixelOrderHoldsTheSameColours)
{
    struct Order {
        const char* name;
        forms::PixelOrder order;
        // The bytes in memory of a pixel of 0x00BBGGRR = 0x00332211 (red 0x11).
        std::uint8_t bytes[4];
    };
    // The first order is a 32-bit number, 0xFF112233 for this colour, whose lowest byte comes
    // first in memory on a little-endian machine: 33 22 11 FF.
    const Order orders[] = {
        {"0xFFRRGGBB", forms::PixelOrder::Xrgb, {0x33, 0x22, 0x11, 0xFF}},
        {"R, G, B, A in memory", forms::PixelOrder::Rgba, {0x11, 0x22, 0x33, 0xFF}},
    };
    for (const Order& row : orders) {
        forms::Bitmap bitmap(8, 8, row.order);
        forms::Painter painter(bitmap.view(), bitmap.rect());
        painter.fillRect({0, 0, 4, 8}, 0x00332211);
        // Merged over black and over the rectangle: the colour bits of each pen OR-ed.
        painter.fillCircle({4, 4, 3}, 0x00300201, DrawMode::MergePen);
        std::uint8_t bytes[4];
        // Copies the raw bytes, because comparing the pixel as a number would not show their order
        // in memory.
        std::memcpy(bytes, bitmap.row(0), 4);
        EXPECT_TRUE(std::equal(bytes, bytes + 4, row.bytes)) << row.name;
        EXPECT_EQ(bitmap.colourAt(0, 0), 0x00332211u) << row.name;
        // Every bit of the pen is already set in the rectangle's colour, so the OR gives
        // 0x00332211 again. Column 5 lies right of the rectangle, where the same pen over black
        // gives just its own colour.
        EXPECT_EQ(bitmap.colourAt(3, 4), 0x00332211u | 0x00300201u) << row.name << ": merged over the rectangle";
        EXPECT_EQ(bitmap.colourAt(5, 4), 0x00300201u) << row.name << ": merged over black";
        EXPECT_EQ(forms::colourOfPixel(forms::pixelOf(0x00ABCDEF, row.order), row.order), 0x00ABCDEFu) << row.name;
    }
}

// Left and top belong to the rect, right and bottom don't, so an empty rect contains no pixel.
bool contains(const forms::PixelRect& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// A check at the pixel densities a window has, clipped anywhere: each pixel
// has the colour of the square its corner is in, counted from the check's
// own corner, and nothing outside the clip changes.
TEST(Painter, ChecksColourEachPixelByItsSquareFromTheirCorner)
{
    struct CheckCase {
        const char* name;
        double squarePixels;
        forms::PixelRect clip;
    };
    // The second and fourth clips start inside the check, so a pattern counted from the clip's
    // corner instead of the check's could come out shifted.
    const CheckCase cases[] = {
        {"a pixel a square", 1, {0, 0, 40, 30}},
        {"two pixels a square, clipped inside", 2, {7, 5, 33, 22}},
        {"a pixel and a half a square", 1.5, {0, 0, 40, 30}},
        {"a pixel and a quarter, clipped at an odd row", 1.25, {3, 9, 40, 30}},
    };
    const forms::PixelRect check{4, 3, 37, 26};
    constexpr forms::Colour first = 0x00C0C0C0, second = 0x00FFFFFF, back = 0x00000080;
    for (const CheckCase& row : cases) {
        forms::Bitmap bitmap(40, 30);
        forms::Painter(bitmap.view(), bitmap.rect()).fillRect(bitmap.rect(), back);
        forms::Painter(bitmap.view(), row.clip).fillChecks(check, row.squarePixels, first, second);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = contains(check.intersected(row.clip), x, y);
                // The column and row of the square, added up; an odd sum means the second colour.
                // With 1.5 pixels a square, offsets 0 to 5 fall in squares 0, 0, 1, 2, 2, 3, so
                // squares are two and one pixels wide by turns. Left of or above the check the
                // offsets are negative, but there inside is false and the sum isn't used.
                const int square = static_cast<int>((x - check.left) / row.squarePixels) +
                                   static_cast<int>((y - check.top) / row.squarePixels);
                const forms::Colour expected = !inside ? back : square % 2 ? second : first;
                // Stops at the first wrong pixel, where EXPECT_EQ could report up to 1200 for each
                // case.
                ASSERT_EQ(bitmap.colourAt(x, y), expected) << row.name << " at " << x << ", " << y;
            }
    }
}

// Rects narrow and wide, clipped: every pixel inside is the colour, none
// outside changes.
TEST(Painter, RectsNarrowAndWideFillExactlyTheirPixels)
{
    // Widths from 1 to 93 pixels. The third rect is the whole bitmap and the last reaches past it
    // on all four sides; the clip cuts both down to the same area, columns 1 to 78 and rows 1 to
    // 9.
    const forms::PixelRect rects[] = {{2, 1, 3, 9}, {1, 2, 70, 3}, {0, 0, 80, 12}, {5, 4, 75, 11}, {-3, -2, 90, 40}};
    for (const forms::PixelRect& rect : rects) {
        forms::Bitmap bitmap(80, 12);
        const forms::PixelRect clip{1, 1, 79, 10};
        forms::Painter(bitmap.view(), clip).fillRect(rect, 0x00123456);
        const forms::PixelRect filled = rect.intersected(clip);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 80; ++x) {
                ASSERT_EQ(bitmap.colourAt(x, y), contains(filled, x, y) ? 0x00123456u : 0u)
                    << rect.left << "," << rect.top << " to " << rect.right << "," << rect.bottom << " at " << x << ", "
                    << y;
            }
    }
}

} // namespace
