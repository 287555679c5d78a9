/*
 * Turns boxes and sizes in twips into whole pixels or units, and fits a window into a viewport.
 * The box conversions round edges rather than widths, so boxes that share an edge still meet.
 * Right and bottom edges are summed in double, so the addition brings no single-precision error.
 */
#include "forms/geometry.h"

#include <algorithm>
#include <cmath>

namespace forms {

PixelRect coveringPixels(const Bounds& bounds, double twipsPerPixel)
{
    return {static_cast<int>(std::floor(bounds.left / twipsPerPixel)),
            static_cast<int>(std::floor(bounds.top / twipsPerPixel)),
            static_cast<int>(std::ceil((double{bounds.left} + bounds.width) / twipsPerPixel)),
            static_cast<int>(std::ceil((double{bounds.top} + bounds.height) / twipsPerPixel))};
}

PixelRect pixelsOf(const Bounds& bounds, double twipsPerPixel)
{
    // An edge at 2.5 pixels gives 2, so pixel 2, centred on that edge, goes to the box starting
    // there, not the one ending there.
    const auto edge = [twipsPerPixel](double twips) {
        return static_cast<int>(std::ceil(twips / twipsPerPixel - 0.5));
    };
    return {edge(bounds.left), edge(bounds.top), edge(double{bounds.left} + bounds.width),
            edge(double{bounds.top} + bounds.height)};
}

PixelRect realisedGeometry(const Bounds& bounds, double twipsPerUnit)
{
    // Halves round away from zero: 2.5 units give 3, where pixelsOf gives 2.
    const auto edge = [twipsPerUnit](double twips) { return static_cast<int>(std::lround(twips / twipsPerUnit)); };
    return {edge(bounds.left), edge(bounds.top), edge(double{bounds.left} + bounds.width),
            edge(double{bounds.top} + bounds.height)};
}

PixelSize clientUnits(float width, float height, double twipsPerUnit)
{
    const PixelRect units = realisedGeometry({0, 0, width, height}, twipsPerUnit);
    return {units.width(), units.height()};
}

PixelSize clientPixels(float width, float height, double twipsPerUnit, double devicePixelsPerUnit)
{
    // Rounding to units first matters: 1000 twips at 15 are 67 units, at 1.5 then 101 pixels, not
    // the 100 of a direct conversion.
    const PixelSize units = clientUnits(width, height, twipsPerUnit);
    const auto pixels = [devicePixelsPerUnit](int side) {
        return static_cast<int>(std::lround(side * devicePixelsPerUnit));
    };
    return {pixels(units.width), pixels(units.height)};
}

ViewportFit fitToViewport(double width, double height, double viewportWidth, double viewportHeight,
                          double devicePixelRatio)
{
    // Negated so that a NaN size is turned away too.
    if (!(viewportWidth > 0 && viewportHeight > 0 && width > 0 && height > 0))
        return {};
    const double scale = std::min(viewportWidth / width, viewportHeight / height);
    // Rounding error can leave the side that sets the scale just below zero, which floor would
    // turn into a whole device pixel; max keeps it at 0.
    const auto centred = [&](double size, double viewport) {
        return std::max(0.0, std::floor((viewport - size * scale) / 2 * devicePixelRatio) / devicePixelRatio);
    };
    return {scale, centred(width, viewportWidth), centred(height, viewportHeight)};
}

} // namespace forms
