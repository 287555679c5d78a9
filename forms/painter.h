#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/colour.h"

// Painting into plain 32-bit pixels and the few draw ops the window needs:
// rectangles copied, and circles written through a draw mode. Everything is
// clipped to the painter's clip rectangle; pixels are either in a shape or
// not, without antialiasing.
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

// How 32-bit pixels hold their colour: as the value 0xFFRRGGBB (what Qt and
// Win32 present), or as red, green, blue and alpha bytes in memory, the value
// 0xFFBBGGRR on the little-endian machines the program runs on (what a
// canvas's ImageData holds). Draw modes work on the colour bits alike in both.
enum class PixelOrder { Xrgb, Rgba };

// Pixels owned by someone else (a platform's backing store, a strip of it, or
// a Bitmap), in the order the platform presents directly. The view covers
// the device pixels of rect; stride is in pixels.
struct BitmapView {
    std::uint32_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    PixelRect rect;
    PixelOrder order = PixelOrder::Xrgb;

    // The first pixel of row y, at x = rect.left.
    std::uint32_t* row(int y) const { return pixels + (y - rect.top) * stride; }
    std::uint32_t* at(int x, int y) const { return row(y) + (x - rect.left); }
};

// A bitmap that owns its pixels, from (0, 0).
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, PixelOrder order = PixelOrder::Xrgb);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect rect() const { return {0, 0, width_, height_}; }
    BitmapView view() { return {pixels_.data(), width_, rect(), order_}; }
    const std::uint32_t* row(int y) const
    {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    // The pixel as a colour value 0x00BBGGRR.
    Colour colourAt(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    PixelOrder order_ = PixelOrder::Xrgb;
    std::vector<std::uint32_t> pixels_;
};

// colour must be an ordinary colour
std::uint32_t pixelOf(Colour colour, PixelOrder order = PixelOrder::Xrgb);
Colour colourOfPixel(std::uint32_t pixel, PixelOrder order = PixelOrder::Xrgb);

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

// A draw mode with its pen: mode n - 1 is the truth table of the operation,
// bit (2 * pen + dest), so for a fixed pen each colour bit becomes
// (whenSet & dest) | (whenClear & ~dest). Worked out once a shape, not a row.
struct PenOperation {
    std::uint32_t whenSet, whenClear;
};

class Painter {
public:
    Painter(const BitmapView& view, const PixelRect& clip);

    const BitmapView& view() const { return view_; }
    const PixelRect& clip() const { return clip_; }

    void fillRect(const PixelRect& rect, Colour colour);
    // A check of two colours over rect, of squares squarePixels on a side
    // from its top-left corner, where first is; a pixel is in the square its
    // top-left corner is in.
    void fillChecks(const PixelRect& rect, double squarePixels, Colour first, Colour second);
    // Every pixel inside the circle.
    void fillCircle(const Circle& circle, Colour colour, DrawMode mode);
    // The pixels of the circle that touch its outside: a line one pixel wide.
    void outlineCircle(const Circle& circle, Colour colour, DrawMode mode);

private:
    template <typename SpanFunction>
    void forEachRow(const Circle& circle, SpanFunction&& span);
    void writeSpan(int y, int left, int right, const PenOperation& operation);

    BitmapView view_;
    PixelRect clip_;
};

} // namespace forms
