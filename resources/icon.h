#pragma once

#include <span>

#include "forms/icon_image.h"

namespace resources {

// The traffic-light icon file: a 32 x 32 and a 16 x 16 image, 16 colours each.
std::span<const unsigned char> iconFile();
// The same two images as pixels, the large one first.
std::span<const forms::IconImage> iconImages();

} // namespace resources
