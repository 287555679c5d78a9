#include "hosts/web/web_platform.h"

#include <algorithm>

#include "forms/control_painter.h"
#include "hosts/web/page.h"

// Text on the page's canvas: measured there, drawn there over the pixels once
// they are put, or into the pixels and read back where other controls paint
// over it.
namespace forms::web {
namespace {

// The designed face has no bold of its own, and of the browsers only some
// would make one up. The page asks every engine for the regular weight and
// overstrikes bold text (overstrikeOf), the same way everywhere.
constexpr int regularWeight = 400;

// A CSS font at the regular weight: its family list is the face, the faces
// that stand in for it, and the browser's sans-serif; the browser takes the
// first it has.
std::string cssFont(const TextStyle& style)
{
    std::string font = (style.italic ? "italic " : "") + std::to_string(regularWeight) + ' ' +
                       std::to_string(style.pixelHeight) + "px \"" + style.face + '"';
    for (const char* substitute : substituteFaces())
        font += std::string(", \"") + substitute + '"';
    return font + ", sans-serif";
}

} // namespace

// The CSS font of a style, made once: text is measured and drawn often, and
// the page knows a font by the address of its text.
const char* WebPlatform::fontOf(const TextStyle& style)
{
    auto found = fonts_.find(style);
    if (found == fonts_.end())
        found = fonts_.emplace(style, cssFont(style)).first;
    return found->second.c_str();
}

int WebPlatform::measureText(const std::string& text, const TextStyle& style)
{
    return horote2_page_measure_text(text.c_str(), fontOf(style)) + overstrikeOf(style);
}

// The lines a control may draw later are measured while the page is idle:
// the browser keeps what it shaped, and a key's step, whose first text call
// would shape the new caption (the larger part of the step's text, after
// the idle between two keys), finds it shaped.
void WebPlatform::prepareTexts(std::span<const std::string> texts, const TextStyle& style)
{
    if (texts.empty())
        return;
    if (prepared_.empty())
        horote2_page_request_idle();
    prepared_.emplace_back(style, std::vector<std::string>(texts.begin(), texts.end()));
}

bool WebPlatform::measurePrepared()
{
    if (prepared_.empty())
        return false;
    auto& [style, texts] = prepared_.back();
    measureText(texts.back(), style);
    texts.pop_back();
    if (texts.empty())
        prepared_.pop_back();
    return !prepared_.empty();
}

// Text that nothing else is painted over (nor under: the order of a
// paint is not known here), a control's caption aside, waits to be drawn on the canvas over the
// pixels once they are put there, so that no pixels are read back; other
// text is drawn into the pixels, through the canvas and read back.
void WebPlatform::drawText(const BitmapView& view, const PixelRect& clip, int x, int y,
                           const std::string& text, const TextStyle& style, Colour colour)
{
    const PixelRect area = clip.intersected(view.rect);
    if (area.empty())
        return;
    const auto& stacking = form_->stackingOrder();
    const auto paintedIn = [&](const PaintedControl* control) {
        return control->paintsIn(area, twipsPerPixel_);
    };
    // The controls are painted over the window, the button's focus over its caption.
    const auto& controls = form_->windowedControls();
    const bool underAControl = std::any_of(controls.begin(), controls.end(), [&](const WindowedControl* control) {
        return coveringPixels(paintedBounds(*control, twipsPerCssPixel), twipsPerPixel_).intersects(area);
    });
    Text line{area, x, y, text, style, colour};
    if (!underAControl && std::count_if(stacking.begin(), stacking.end(), paintedIn) <= 1)
        texts_.push_back(std::move(line));
    else
        drawIntoPixels(view, line);
}

// Over pixels of the area (or, without, onto the canvas), a bold the
// face does not have overstruck.
void WebPlatform::drawLine(std::uint32_t* pixels, const Text& line)
{
    horote2_page_draw_text(pixels, line.area.left, line.area.top, line.area.width(), line.area.height(), line.x,
                           line.y, line.text.c_str(), fontOf(line.style), line.style.pixelHeight,
                           line.style.underline, line.style.strikeout, overstrikeOf(line.style),
                           pixelOf(line.colour));
}

// The text drawn over a copy of its area's pixels put on the canvas, and
// read back into the pixels; the canvas shows the pixels once they are
// put there.
void WebPlatform::drawIntoPixels(const BitmapView& view, const Text& line)
{
    std::vector<std::uint32_t> copy;
    copy.reserve(static_cast<std::size_t>(line.area.width()) * static_cast<std::size_t>(line.area.height()));
    for (int row = line.area.top; row < line.area.bottom; ++row)
        copy.insert(copy.end(), view.at(line.area.left, row), view.at(line.area.right, row));
    drawLine(copy.data(), line);
    const std::uint32_t* pixels = copy.data();
    for (int row = line.area.top; row < line.area.bottom; ++row)
        for (int column = line.area.left; column < line.area.right; ++column)
            *view.at(column, row) = *pixels++ | 0xFF000000;
}

} // namespace forms::web
