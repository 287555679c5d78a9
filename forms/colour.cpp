#include "forms/colour.h"

#include <cmath>

namespace forms {
namespace {

// A component on the sRGB screen's linear scale, 0 to 1, with the curve's
// power of 2.4, or with 2 or 3, which bound it from above and below.
double linear(int component, int power)
{
    const double value = component / 255.0;
    if (value <= 0.03928)
        return value / 12.92;
    const double base = (value + 0.055) / 1.055;
    return power == 2 ? base * base : power == 3 ? base * base * base : std::pow(base, 2.4);
}

// The relative luminance of a colour, 0 to 1 (power 0: exactly; 2 or 3: a
// bound from above or below).
double luminance(Colour colour, int power)
{
    return 0.2126 * linear(redOf(colour), power) + 0.7152 * linear(greenOf(colour), power) +
           0.0722 * linear(blueOf(colour), power);
}

// Whether two colours read on each other by the bounds of their luminances
// alone: then std::pow is not needed, whose code and tables a start would
// otherwise page in.
bool surelyReadable(Colour first, Colour second)
{
    const auto above = [](Colour light, Colour dark) {
        return luminance(light, 3) + 0.05 >= readableContrast * (luminance(dark, 2) + 0.05);
    };
    return above(first, second) || above(second, first);
}

} // namespace

double contrastRatio(Colour first, Colour second)
{
    const double a = luminance(first, 0) + 0.05;
    const double b = luminance(second, 0) + 0.05;
    return a > b ? a / b : b / a;
}

Colour readableBack(Colour back, Colour text, Colour schemeBack, const SystemColours& scheme)
{
    const Colour own = resolve(back, scheme);
    if (!isSystemColour(text))
        return own;
    const Colour shown = resolve(text, scheme);
    if (surelyReadable(shown, own) || contrastRatio(shown, own) >= readableContrast)
        return own;
    return resolve(schemeBack, scheme);
}

} // namespace forms
