#pragma once

#include "forms/painter.h"

// Where a bound in twips lands on a grid of pixels or of native control
// units: the one rounding of each kind that painting, hit tests and native
// controls share.
namespace forms {

// A control's bounds in twips (1/1440 inch) from the top-left corner of the
// client area, as single-precision numbers.
struct Bounds {
    float left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
};

// Device pixels that a box in twips touches, rounded outwards.
PixelRect coveringPixels(const Bounds& bounds, double twipsPerPixel);
// Device pixels whose centres lie in a box in twips.
PixelRect pixelsOf(const Bounds& bounds, double twipsPerPixel);
// A native control's geometry: its bounds in whole units of twipsPerUnit,
// each edge rounded to the nearest.
PixelRect realisedGeometry(const Bounds& bounds, double twipsPerUnit);

} // namespace forms
