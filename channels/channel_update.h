#pragma once

#include <cstdint>

namespace window {
class Form1;
}

// What one slider does to the window. The update only stores and shows the
// value; the mixing happens on screen, where the discs are drawn with the
// merge pen.
namespace channels {

// The change handler of hscrColor: reads slider index, stores its value in
// intColor, recolours shpBox(index) and rewrites lblColor(index).
void hscrColorChange(window::Form1& form, const std::int16_t& index);

} // namespace channels
