#pragma once

#include <span>

namespace resources {

// The traffic-light icon file: a 32 x 32 and a 16 x 16 image, 16 colours each.
std::span<const unsigned char> iconFile();

} // namespace resources
