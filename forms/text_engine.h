#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "forms/colour.h"
#include "forms/painter.h"

// What the controls ask of a text engine: the width of a line of text, and
// the line drawn into pixels. The platform provides it; the controls know no
// more of the platform than this.
namespace forms {

// A font as the text engine draws it: a face and style at a height in whole
// device pixels.
struct TextStyle {
    std::string face;
    int charset = 0;
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    // Every field, named once: equality and the order (which lets a style
    // key a map of what a text engine makes for it) both compare them all.
    auto fields() const { return std::tie(face, charset, pixelHeight, weight, italic, underline, strikeout); }
    bool operator==(const TextStyle& other) const { return fields() == other.fields(); }
    bool operator<(const TextStyle& other) const { return fields() < other.fields(); }
};

// The Japanese proportional gothics that stand in, first one first, for a
// face the machine does not have.
std::span<const char* const> substituteFaces();

// The face a text engine draws face in: face itself when installed says the
// machine has it, else the first of substituteFaces() it has; none when it
// has neither, and the engine takes its own sans-serif (the first time, with
// a line on standard error naming the packages that provide a face).
std::optional<std::string> resolveFace(const std::string& face,
                                       const std::function<bool(const std::string&)>& installed);

// Bold for a face that has no bold of its own, made alike on every platform:
// the regular face drawn again this many pixels to the right, about an
// eleventh of its height, which puts as much ink on the page as the bold
// FreeType makes up for Qt. 0 for text that is not bold.
int overstrikeOf(const TextStyle& style);

class TextEngine {
public:
    virtual ~TextEngine() = default;

    // The width in device pixels of one line of text.
    virtual int measureText(const std::string& text, const TextStyle& style) = 0;

    // Draws one line of text with its top-left corner at (x, y) in device
    // pixels, in colour (an ordinary colour, never a system colour), over the
    // view's pixels; nothing outside clip changes.
    virtual void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                          const TextStyle& style, Colour colour) = 0;

    // Lines that may be drawn later in style, one at a time (the captions a
    // label can show): an engine may get them ready while it has nothing
    // else to do. By default it does nothing.
    virtual void prepareTexts(std::span<const std::string> /*texts*/, const TextStyle& /*style*/) {}
};

} // namespace forms
