#pragma once

#include <cstdint>

namespace forms {

// A colour value: 0x00BBGGRR, or 0x80000000 + n for the system colour n.
using Colour = std::uint32_t;

constexpr Colour systemColourFlag = 0x80000000u;
constexpr Colour windowTextColour = systemColourFlag + 8;

constexpr bool isSystemColour(Colour colour) { return (colour & systemColourFlag) != 0; }
constexpr int systemColourIndex(Colour colour) { return static_cast<int>(colour & 0xFFFFu); }

// Colour composition from red, green and blue components; each component
// keeps its low byte.
constexpr Colour rgb(int red, int green, int blue)
{
    return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

constexpr int redOf(Colour colour) { return static_cast<int>(colour & 0xFF); }
constexpr int greenOf(Colour colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int blueOf(Colour colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// The colours of the platform's scheme, by system colour index.
class SystemColours {
public:
    virtual ~SystemColours() = default;
    virtual Colour systemColour(int index) const = 0;
};

// The usual light scheme, for a platform without a scheme of its own: black
// window text, grey for the rest.
constexpr Colour lightSchemeColour(int index)
{
    return index == systemColourIndex(windowTextColour) ? rgb(0, 0, 0) : rgb(0xC0, 0xC0, 0xC0);
}

// An ordinary colour as it is; a system colour as the scheme gives it.
inline Colour resolve(Colour colour, const SystemColours& scheme)
{
    return isSystemColour(colour) ? scheme.systemColour(systemColourIndex(colour)) : colour;
}

} // namespace forms
