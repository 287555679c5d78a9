#pragma once

#include <cstdint>
#include <vector>

#include "forms/colour.h"

// A plain 32-bit bitmap and the few draw ops the window needs: rectangles
// copied, and circles written through a draw mode. Everything is clipped to
// the painter's clip rectangle; pixels are either in a shape or not, without
// antialiasing.
namespace forms {

// Half-open rectangle of device pixels.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    PixelRect intersected(const PixelRect& other) const;
    PixelRect united(const PixelRect& other) const;
    bool intersects(const PixelRect& other) const { return !intersected(other).empty(); }
    bool operator==(const PixelRect&) const = default;
};

// Pixels are stored as 0xFFRRGGBB, the layout both hosts present directly.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect rect() const { return {0, 0, width_, height_}; }
    std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    std::uint32_t* data() { return pixels_.data(); }

    // The pixel as a colour value 0x00BBGGRR.
    Colour colourAt(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

std::uint32_t pixelOf(Colour colour); // colour must be an ordinary colour
Colour colourOfPixel(std::uint32_t pixel);

// The window system's sixteen pen raster operations, numbered as the
// controls' draw-mode setting numbers them.
enum class DrawMode : std::int16_t {
    Blackness = 1,
    NotMergePen,
    MaskNotPen,
    NotCopyPen,
    MaskPenNot,
    Invert,
    XorPen,
    NotMaskPen,
    MaskPen,
    NotXorPen,
    Nop,
    MergeNotPen,
    CopyPen,
    MergePenNot,
    MergePen,
    Whiteness,
};

// The pixel that pen written onto destination through mode leaves, on the
// 24 colour bits.
std::uint32_t applyDrawMode(DrawMode mode, std::uint32_t pen, std::uint32_t destination);

// A circle in device pixels; a pixel is inside when its centre is.
struct Circle {
    double centreX = 0, centreY = 0, radius = 0;
};

class Painter {
public:
    Painter(Bitmap& bitmap, const PixelRect& clip);

    void fillRect(const PixelRect& rect, Colour colour);
    // Every pixel inside the circle.
    void fillCircle(const Circle& circle, Colour colour, DrawMode mode);
    // The pixels of the circle that touch its outside: a line one pixel wide.
    void outlineCircle(const Circle& circle, Colour colour, DrawMode mode);

private:
    template <typename SpanFunction>
    void forEachRow(const Circle& circle, SpanFunction&& span);
    void writeSpan(int y, int left, int right, std::uint32_t pen, DrawMode mode);

    Bitmap& bitmap_;
    PixelRect clip_;
};

} // namespace forms
