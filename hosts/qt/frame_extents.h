#pragma once

#include <optional>

class QWindow;

namespace forms::qt {

// The widths of the left and right frame that the window manager will give a
// top-level window not yet mapped, in device pixels: asked for with
// _NET_REQUEST_FRAME_EXTENTS and read from _NET_FRAME_EXTENTS. Nothing where
// the window system is not X11, no window manager offers it, or none answers
// in time.
std::optional<int> requestedFrameWidth(QWindow& window);

} // namespace forms::qt
