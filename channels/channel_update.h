#pragma once

#include <cstdint>
#include <string>

#include "forms/colour.h"

namespace window {
class Form1;
}

// A colour channel's look: what one slider does to its disc and its label.
// The update only stores and shows the value; the mixing happens on screen,
// where the discs are drawn with the merge pen.
namespace channels {

// Channel 1 is red, 2 green, 3 blue; the name is the caption's prefix
// without its equals sign, as in "赤(Red)".
std::string channelName(std::int16_t channel);
forms::Colour channelColour(std::int16_t channel, std::int16_t value);
std::string channelCaption(std::int16_t channel, std::int16_t value);

// The change handler of hscrColor: reads slider index, stores its value in
// intColor, recolours shpBox(index) and rewrites lblColor(index).
void hscrColorChange(window::Form1& form, const std::int16_t& index);

} // namespace channels
