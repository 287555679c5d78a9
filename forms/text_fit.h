#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/text_engine.h"

// Fitting text into a width: the largest pixel height, up to the designed
// one, at which every line a control may show fits, found from few
// measurements; and the widths of lines kept as an engine measured them, so
// that no line is measured twice at one style. Nothing here draws, and
// nothing knows a control or a platform.
namespace forms {

// The designed style, made smaller where the engine's face is wider than the
// one the window was designed with, until every one of texts fits within
// width pixels with one pixel free at each side. A line is taken to be no
// narrower at a larger height. The line shown now, where it is one of the
// texts, is measured first among the longest: it is measured to be drawn
// anyway.
TextStyle fittedTextStyle(const TextStyle& designed, int width, std::span<const std::string> texts, TextEngine& text,
                          std::string_view shown = {});

// A text engine that measures each line at each style once, through another.
class TextWidths : public TextEngine {
public:
    explicit TextWidths(TextEngine& engine) : engine_(engine) {}

    int measureText(const std::string& text, const TextStyle& style) override;
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override
    {
        engine_.drawText(view, clip, x, y, text, style, colour);
    }
    void prepareTexts(std::span<const std::string> texts, const TextStyle& style) override
    {
        engine_.prepareTexts(texts, style);
    }

private:
    TextEngine& engine_;
    // A few styles, each with the widths of its lines.
    std::vector<std::pair<TextStyle, std::map<std::string, int, std::less<>>>> widths_;
};

} // namespace forms
