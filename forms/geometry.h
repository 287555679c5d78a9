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

// A window's client area of width × height twips as the window system
// realises it: a whole number of its units (twipsPerUnit), each side rounded
// to the nearest as a native control's edges are (realisedGeometry); and the
// device pixels of that box at devicePixelsPerUnit, each side rounded to the
// nearest, as a box whose corner lies on a device pixel gets them.
struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};
PixelSize clientUnits(float width, float height, double twipsPerUnit);
PixelSize clientPixels(float width, float height, double twipsPerUnit, double devicePixelsPerUnit = 1);

// A window shown whole in a viewport, as large as it fits there: scaled
// uniformly and centred, its corner on a whole device pixel. The window and
// the viewport are measured in one unit (CSS pixels, say), of which
// devicePixelRatio device pixels make one. A viewport of no size (a page in
// a hidden frame) leaves the window as it is, in its corner.
struct ViewportFit {
    double scale = 1; // the viewport's units in one of the window's
    double left = 0, top = 0;
};
ViewportFit fitToViewport(double width, double height, double viewportWidth, double viewportHeight,
                          double devicePixelRatio);

} // namespace forms
