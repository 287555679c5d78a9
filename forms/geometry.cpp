#include "forms/geometry.h"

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
    const auto edge = [twipsPerPixel](double twips) {
        return static_cast<int>(std::ceil(twips / twipsPerPixel - 0.5));
    };
    return {edge(bounds.left), edge(bounds.top), edge(double{bounds.left} + bounds.width),
            edge(double{bounds.top} + bounds.height)};
}

PixelRect realisedGeometry(const Bounds& bounds, double twipsPerUnit)
{
    const auto edge = [twipsPerUnit](double twips) { return static_cast<int>(std::lround(twips / twipsPerUnit)); };
    return {edge(bounds.left), edge(bounds.top), edge(double{bounds.left} + bounds.width),
            edge(double{bounds.top} + bounds.height)};
}

} // namespace forms
