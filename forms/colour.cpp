#include "forms/colour.h"

#include <cmath>

namespace forms {
namespace {

// The relative luminance of a colour on the sRGB screen, 0 to 1.
double luminance(Colour colour)
{
    const auto linear = [](int component) {
        const double value = component / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(redOf(colour)) + 0.7152 * linear(greenOf(colour)) +
           0.0722 * linear(blueOf(colour));
}

} // namespace

double contrastRatio(Colour first, Colour second)
{
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

Colour readableBack(Colour back, Colour text, Colour schemeBack, const SystemColours& scheme)
{
    const Colour own = resolve(back, scheme);
    if (!isSystemColour(text) || contrastRatio(resolve(text, scheme), own) >= readableContrast)
        return own;
    return resolve(schemeBack, scheme);
}

} // namespace forms
