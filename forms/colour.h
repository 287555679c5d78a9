#pragma once

#include <cstdint>

namespace forms {

// A colour value: 0x00BBGGRR, or 0x80000000 + n for the system colour n.
using Colour = std::uint32_t;

constexpr Colour systemColourFlag = 0x80000000u;
constexpr Colour windowColour = systemColourFlag + 5;
constexpr Colour windowTextColour = systemColourFlag + 8;
constexpr Colour buttonFaceColour = systemColourFlag + 15;
constexpr Colour buttonTextColour = systemColourFlag + 18;
// The 3-D edges of a raised face, outermost first: the dark shadow at the
// bottom and right, the light and the highlight at the top and left, and the
// shadow inside the dark one; and the highlight that marks a focused thumb.
constexpr Colour darkShadowColour = systemColourFlag + 21;
constexpr Colour lightEdgeColour = systemColourFlag + 22;
constexpr Colour buttonHighlightColour = systemColourFlag + 20;
constexpr Colour buttonShadowColour = systemColourFlag + 16;
constexpr Colour highlightColour = systemColourFlag + 13;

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
// text and dark shadow, white highlight, the classic edges and navy for a
// focused thumb, grey for the rest.
constexpr Colour lightSchemeColour(int index)
{
    const bool black = index == systemColourIndex(windowTextColour) ||
                       index == systemColourIndex(buttonTextColour) || index == systemColourIndex(darkShadowColour);
    if (black)
        return rgb(0, 0, 0);
    if (index == systemColourIndex(buttonHighlightColour))
        return rgb(0xFF, 0xFF, 0xFF);
    if (index == systemColourIndex(lightEdgeColour))
        return rgb(0xDF, 0xDF, 0xDF);
    if (index == systemColourIndex(buttonShadowColour))
        return rgb(0x80, 0x80, 0x80);
    if (index == systemColourIndex(highlightColour))
        return rgb(0, 0, 0x80);
    return rgb(0xC0, 0xC0, 0xC0);
}

// An ordinary colour as it is; a system colour as the scheme gives it.
inline Colour resolve(Colour colour, const SystemColours& scheme)
{
    return isSystemColour(colour) ? scheme.systemColour(systemColourIndex(colour)) : colour;
}

// How far a text's colour and its back's stand apart: the ratio of their
// relative luminances (each plus 0.05), 1 for the same colour to 21 for black
// and white.
double contrastRatio(Colour first, Colour second);

// The contrast from which a text reads on its back.
constexpr double readableContrast = 4.5;

// The back for a text in the system colour text (the window text of a label,
// the button text of a button): the control's own back while the text reads
// on it, else the scheme's back for that text, schemeBack. So under a
// high-contrast scheme the text reads as the scheme means it to. A text in a
// colour of its own keeps its back: those colours are the design's.
Colour readableBack(Colour back, Colour text, Colour schemeBack, const SystemColours& scheme);

} // namespace forms
