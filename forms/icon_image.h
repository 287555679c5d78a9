#pragma once

#include <cstdint>

namespace forms {

// One image of a window's icon: size x size pixels 0xAARRGGBB, rows top down,
// for platforms that take pixels rather than an icon file.
struct IconImage {
    int size;
    const std::uint32_t* pixels;
};

} // namespace forms
