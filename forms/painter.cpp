#include "forms/painter.h"

#include <algorithm>
#include <cmath>

namespace forms {
namespace {

constexpr std::uint32_t opaque = 0xFF000000u;
constexpr std::uint32_t colourBits = 0x00FFFFFFu;

// The horizontal run [left, right) of pixels whose centres lie inside the
// circle on row y; empty where the row misses it.
struct Span {
    int left = 0, right = 0;
    bool empty() const { return right <= left; }
};

Span spanOf(const Circle& circle, int y)
{
    const double dy = y + 0.5 - circle.centreY;
    const double squared = circle.radius * circle.radius - dy * dy;
    if (squared <= 0)
        return {};
    const double half = std::sqrt(squared);
    // x + 0.5 strictly within (centre - half, centre + half).
    const int left = static_cast<int>(std::floor(circle.centreX - half - 0.5)) + 1;
    const int right = static_cast<int>(std::ceil(circle.centreX + half - 0.5));
    return {left, right};
}

PenOperation operationOf(DrawMode mode, std::uint32_t pen)
{
    const auto table = static_cast<unsigned>(static_cast<int>(mode) - 1);
    const auto all = [table](unsigned bit) { return (table & bit) ? colourBits : 0; };
    return {(pen & all(8)) | (~pen & all(2)), (pen & all(4)) | (~pen & all(1))};
}

// Whether writing pen through mode leaves every pixel as it was, like a black
// outline through the merge pen.
bool leavesPixels(const PenOperation& operation)
{
    return operation.whenSet == colourBits && operation.whenClear == 0;
}

std::uint32_t apply(const PenOperation& operation, std::uint32_t destination)
{
    return opaque | (operation.whenSet & destination) | (operation.whenClear & ~destination);
}

} // namespace

PixelRect PixelRect::intersected(const PixelRect& other) const
{
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

PixelRect PixelRect::united(const PixelRect& other) const
{
    if (empty())
        return other;
    if (other.empty())
        return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

Bitmap::Bitmap(int width, int height, PixelOrder order)
    : width_(width), height_(height), order_(order),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), opaque)
{
}

Colour Bitmap::colourAt(int x, int y) const { return colourOfPixel(row(y)[x], order_); }

std::uint32_t pixelOf(Colour colour, PixelOrder order)
{
    const auto first = static_cast<std::uint32_t>(order == PixelOrder::Xrgb ? redOf(colour) : blueOf(colour));
    const auto last = static_cast<std::uint32_t>(order == PixelOrder::Xrgb ? blueOf(colour) : redOf(colour));
    return opaque | first << 16 | static_cast<std::uint32_t>(greenOf(colour)) << 8 | last;
}

Colour colourOfPixel(std::uint32_t pixel, PixelOrder order)
{
    const int high = static_cast<int>((pixel >> 16) & 0xFF), low = static_cast<int>(pixel & 0xFF);
    const int green = static_cast<int>((pixel >> 8) & 0xFF);
    return order == PixelOrder::Xrgb ? rgb(high, green, low) : rgb(low, green, high);
}

std::uint32_t applyDrawMode(DrawMode mode, std::uint32_t pen, std::uint32_t destination)
{
    return apply(operationOf(mode, pen), destination);
}

Painter::Painter(const BitmapView& view, const PixelRect& clip) : view_(view), clip_(clip.intersected(view.rect))
{
}

void Painter::fillRect(const PixelRect& rect, Colour colour)
{
    const PixelRect area = rect.intersected(clip_);
    if (area.empty())
        return;
    const std::uint32_t pixel = pixelOf(colour, view_.order);
    const std::uint32_t* const first = view_.at(area.left, area.top);
    std::fill_n(view_.at(area.left, area.top), area.width(), pixel);
    // A wide rect's further rows are copies of its first: the C library
    // copies many pixels an instruction, where the loop writes one.
    constexpr int wide = 32;
    for (int y = area.top + 1; y < area.bottom; ++y)
        if (area.width() >= wide)
            std::copy_n(first, area.width(), view_.at(area.left, y));
        else
            std::fill_n(view_.at(area.left, y), area.width(), pixel);
}

void Painter::fillChecks(const PixelRect& rect, double squarePixels, Colour first, Colour second)
{
    const PixelRect area = rect.intersected(clip_);
    if (area.empty())
        return;
    const std::uint32_t pixels[] = {pixelOf(first, view_.order), pixelOf(second, view_.order)};
    const auto square = [&](int offset) { return static_cast<int>(std::floor(offset / squarePixels)); };
    // Rows of even squares are all alike, and so are rows of odd ones: each
    // kind is worked out once and copied.
    const std::uint32_t* made[2] = {nullptr, nullptr};
    for (int y = area.top; y < area.bottom; ++y) {
        const int kind = square(y - rect.top) % 2;
        std::uint32_t* const row = view_.at(area.left, y);
        if (made[kind]) {
            std::copy_n(made[kind], area.width(), row);
            continue;
        }
        for (int x = area.left; x < area.right; ++x)
            row[x - area.left] = pixels[(kind + square(x - rect.left)) % 2];
        made[kind] = row;
    }
}

void Painter::writeSpan(int y, int left, int right, const PenOperation& operation)
{
    left = std::max(left, clip_.left);
    right = std::min(right, clip_.right);
    if (left >= right)
        return;
    std::uint32_t* const begin = view_.at(left, y);
    std::uint32_t* const end = view_.at(right, y);
    // The two operations the window uses most, as plain loops the compiler
    // vectorises: a pixel that does not depend on the one beneath (copy pen),
    // and one that keeps every bit set beneath (merge pen).
    if (operation.whenSet == operation.whenClear)
        std::fill(begin, end, opaque | operation.whenSet);
    else if (operation.whenSet == colourBits)
        for (std::uint32_t* pixel = begin; pixel != end; ++pixel)
            *pixel |= opaque | operation.whenClear;
    else
        for (std::uint32_t* pixel = begin; pixel != end; ++pixel)
            *pixel = apply(operation, *pixel);
}

template <typename SpanFunction>
void Painter::forEachRow(const Circle& circle, SpanFunction&& span)
{
    const int top = std::max(clip_.top, static_cast<int>(std::floor(circle.centreY - circle.radius)));
    const int bottom = std::min(clip_.bottom, static_cast<int>(std::ceil(circle.centreY + circle.radius)) + 1);
    for (int y = top; y < bottom; ++y)
        span(y);
}

void Painter::fillCircle(const Circle& circle, Colour colour, DrawMode mode)
{
    const PenOperation operation = operationOf(mode, pixelOf(colour, view_.order));
    if (leavesPixels(operation))
        return;
    forEachRow(circle, [&](int y) {
        const Span row = spanOf(circle, y);
        if (!row.empty())
            writeSpan(y, row.left, row.right, operation);
    });
}

void Painter::outlineCircle(const Circle& circle, Colour colour, DrawMode mode)
{
    const PenOperation operation = operationOf(mode, pixelOf(colour, view_.order));
    if (leavesPixels(operation))
        return;
    forEachRow(circle, [&](int y) {
        const Span row = spanOf(circle, y);
        if (row.empty())
            return;
        // Interior pixels have all four neighbours inside the circle.
        const Span above = spanOf(circle, y - 1);
        const Span below = spanOf(circle, y + 1);
        Span interior{std::max({above.left, below.left, row.left + 1}),
                      std::min({above.right, below.right, row.right - 1})};
        if (above.empty() || below.empty() || interior.empty()) {
            writeSpan(y, row.left, row.right, operation);
            return;
        }
        writeSpan(y, row.left, interior.left, operation);
        writeSpan(y, interior.right, row.right, operation);
    });
}

} // namespace forms
