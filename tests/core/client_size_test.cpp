// The client area's size in device pixels for a designed size in twips, at each density.
#include <gtest/gtest.h>

#include "forms/geometry.h"

namespace {

// Form1's client area, 7770 × 8175 twips, as each window system realises it.
struct ClientCase {
    const char* name;
    double twipsPerUnit, devicePixelsPerUnit;
    forms::PixelSize units, pixels;
};

void PrintTo(const ClientCase& row, std::ostream* out) { *out << row.name; }

class ClientSize : public testing::TestWithParam<ClientCase> {};

TEST_P(ClientSize, WholeUnitsRoundedToTheNearestThenTheirDevicePixels)
{
    const ClientCase& row = GetParam();
    EXPECT_EQ(forms::clientUnits(7770, 8175, row.twipsPerUnit), row.units);
    EXPECT_EQ(forms::clientPixels(7770, 8175, row.twipsPerUnit, row.devicePixelsPerUnit), row.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSystems, ClientSize,
    testing::Values(
        ClientCase{"designed_96_dpi", 15, 1, {518, 545}, {518, 545}},
        // Device pixels as units: 647.5 × 681.25 pixels, each side to the nearest.
        ClientCase{"device_pixels_at_120_dpi", 12, 1, {648, 681}, {648, 681}},
        ClientCase{"device_pixels_at_144_dpi", 10, 1, {777, 818}, {777, 818}},
        // Whole logical or CSS pixels first, then the device pixels of that box.
        ClientCase{"css_pixels_at_a_ratio_of_one_and_a_quarter", 15, 1.25, {518, 545}, {648, 681}},
        ClientCase{"css_pixels_at_a_ratio_of_one_and_a_half", 15, 1.5, {518, 545}, {777, 818}},
        ClientCase{"logical_pixels_at_a_ratio_of_two", 15, 2, {518, 545}, {1036, 1090}},
        // A window scaled to a viewport (1080 of 545 CSS pixels high).
        ClientCase{"css_pixels_scaled_to_a_projector", 15, 1080.0 / 545, {518, 545}, {1026, 1080}}),
    [](const auto& instance) { return instance.param.name; });

} // namespace
