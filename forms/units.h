#pragma once

#include <cmath>

// The toolkit's units. Bounds are twips, 1/1440 inch; the window was laid out
// at 96 dots per inch, where 15 twips make one pixel.
namespace forms::units {

constexpr double twipsPerInch = 1440;
constexpr double twipsPerPoint = 20;
constexpr double designedDpi = 96;
constexpr double twipsPerDesignedPixel = twipsPerInch / designedDpi;

// Twips in one device pixel at a given density.
constexpr double twipsPerPixelAt(double dpi) { return twipsPerInch / dpi; }

// The height in whole pixels of a font of the given size in points.
inline int pixelHeightOfPoints(double points, double twipsPerPixel)
{
    return static_cast<int>(std::lround(points * twipsPerPoint / twipsPerPixel));
}

} // namespace forms::units
