#include "forms/controls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "forms/form.h"
#include "forms/units.h"

namespace forms {

TextStyle textStyleOf(const Font& font, double twipsPerPixel)
{
    return {font.face,   font.charset, units::pixelHeightOfPoints(font.points, twipsPerPixel),
            font.weight, font.italic,  font.underline,
            font.strikeout};
}

namespace {

// A bound on the width of a character wherever it stands in a line, in
// fractional pixels, beyond what the engine adds to any line (empty, the
// width of an empty line). An engine rounds each width to a whole pixel; a
// run of eight of the character narrows that to an eighth, unless the run is
// drawn narrower than eight of it (joined into ligatures, say).
double characterBound(const std::string& character, const TextStyle& style, int empty, TextEngine& text)
{
    constexpr int run = 8;
    const int one = text.measureText(character, style) - empty;
    std::string copies;
    for (int i = 0; i < run; ++i)
        copies += character;
    const int all = text.measureText(copies, style) - empty;
    return all + run >= run * one ? std::min(one + 1.0, (all + 1.0) / run) : one + 1.0;
}

// Whether every line is at most room pixels wide. Many lines that share few
// characters (captions that differ in their digits, say) are not measured
// one by one: a line is no wider than the bounds of its characters side by
// side, give or take kerning; only a line whose bound is over the room is
// measured whole.
bool allFit(const std::vector<std::string>& texts, const TextStyle& style, int room, TextEngine& text)
{
    if (texts.size() == 1)
        return text.measureText(texts.front(), style) <= room;
    constexpr double kerningAllowance = 2;
    const int empty = text.measureText({}, style);
    // By UTF-8 sequence; the ASCII ones, most of them, looked up at once.
    std::array<double, 256> asciiBounds;
    asciiBounds.fill(-1);
    std::map<std::string, double, std::less<>> otherBounds;
    const auto boundOf = [&](std::string_view character) {
        if (character.size() == 1) {
            double& known = asciiBounds[static_cast<unsigned char>(character[0])];
            if (known < 0)
                known = characterBound(std::string(character), style, empty, text);
            return known;
        }
        auto found = otherBounds.find(character);
        if (found == otherBounds.end())
            found = otherBounds.emplace(character, characterBound(std::string(character), style, empty, text)).first;
        return found->second;
    };
    for (const std::string& line : texts) {
        double bound = empty + kerningAllowance;
        for (std::size_t start = 0, end = 0; start < line.size(); start = end) {
            for (end = start + 1; end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80;)
                ++end;
            bound += boundOf(std::string_view(line).substr(start, end - start));
        }
        if (std::ceil(bound) > room && text.measureText(line, style) > room)
            return false;
    }
    return true;
}

} // namespace

TextStyle fittedTextStyle(const Font& font, double twipsPerPixel, int width, const std::vector<std::string>& texts,
                          TextEngine& text)
{
    TextStyle style = textStyleOf(font, twipsPerPixel);
    while (style.pixelHeight > 1 && !allFit(texts, style, width - 2, text))
        --style.pixelHeight;
    return style;
}

Control::Control(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : form_(form), name_(std::move(name)), index_(index), bounds_(bounds)
{
}

void Control::setLeft(float value) { setBounds({value, bounds_.top, bounds_.width, bounds_.height}); }
void Control::setTop(float value) { setBounds({bounds_.left, value, bounds_.width, bounds_.height}); }
void Control::setWidth(float value) { setBounds({bounds_.left, bounds_.top, value, bounds_.height}); }
void Control::setHeight(float value) { setBounds({bounds_.left, bounds_.top, bounds_.width, value}); }

void Control::notify(Property property) { form_.notify(*this, property); }

// Painted controls

PaintedControl::PaintedControl(Form& form, std::string name, std::int16_t index, const Bounds& bounds,
                               bool visible)
    : Control(form, std::move(name), index, bounds), visible_(visible)
{
    form.registerControl(*this);
}

void PaintedControl::setVisible(bool visible)
{
    if (visible != visible_) {
        visible_ = visible;
        form().invalidate(bounds());
    }
    notify(Property::Visible);
}

void PaintedControl::changed(const Bounds& before)
{
    if (!visible_)
        return;
    form().invalidate(before);
    if (!(before == bounds()))
        form().invalidate(bounds());
}

Label::Label(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : PaintedControl(form, std::move(name), index, bounds)
{
}

void Label::paint(const PaintContext& context) const
{
    const PixelRect box = pixelsOf(bounds(), context.twipsPerPixel);
    context.painter.fillRect(box, readableBack(backColour_, foreColour_, windowColour, context.colours));
    const PixelRect textClip = box.intersected(context.painter.clip());
    if (caption_.empty() || textClip.empty())
        return;
    const TextStyle designed = textStyleOf(font_, context.twipsPerPixel);
    const std::string fittedCaption = fitTexts_.empty() ? caption_ : std::string{};
    if (!(fitted_.designed == designed) || fitted_.boxWidth != box.width() || fitted_.caption != fittedCaption)
        fitted_ = {designed, box.width(), fittedCaption,
                   fittedTextStyle(font_, context.twipsPerPixel, box.width(),
                                   fitTexts_.empty() ? std::vector<std::string>{caption_} : fitTexts_,
                                   context.text)};
    const TextStyle& style = fitted_.style;
    if (measured_.text != caption_ || !(measured_.style == style))
        measured_ = {caption_, style, context.text.measureText(caption_, style)};
    // One line, centred between the box's edges, from its top edge.
    const int left = box.left + (box.width() - measured_.width) / 2;
    context.text.drawText(context.painter.view(), textClip, left, box.top, caption_, style,
                          resolve(foreColour_, context.colours));
}

Shape::Shape(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : PaintedControl(form, std::move(name), index, bounds)
{
}

// Hidden until the program shows it; registered last, so beneath every
// control of the definition.
Shape::Shape(const Shape& templateElement, std::int16_t index)
    : PaintedControl(templateElement.form(), templateElement.name(), index, templateElement.bounds(), false),
      backStyle_(templateElement.backStyle_), backColour_(templateElement.backColour_),
      borderStyle_(templateElement.borderStyle_), borderColour_(templateElement.borderColour_),
      fillStyle_(templateElement.fillStyle_), fillColour_(templateElement.fillColour_),
      drawMode_(templateElement.drawMode_)
{
}

void Shape::setDrawMode(std::int16_t mode)
{
    if (mode < static_cast<std::int16_t>(DrawMode::Blackness) || mode > static_cast<std::int16_t>(DrawMode::Whiteness))
        raise(ErrorKind::InvalidPropertyValue);
    assign(drawMode_, static_cast<DrawMode>(mode), Property::DrawMode);
}

std::string Shape::spokenDescription() const
{
    return "赤 " + std::to_string(redOf(backColour_)) + "、緑 " + std::to_string(greenOf(backColour_)) + "、青 " +
           std::to_string(blueOf(backColour_));
}

Circle Shape::circle(double twipsPerPixel) const
{
    // Inscribed in the box of whole pixels the bounds cover, so that the
    // disc is symmetric in it.
    const PixelRect box = pixelsOf(bounds(), twipsPerPixel);
    return {(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0, std::min(box.width(), box.height()) / 2.0};
}

void Shape::paint(const PaintContext& context) const
{
    const Circle shape = circle(context.twipsPerPixel);
    if (backStyle_ == BackStyle::Opaque)
        context.painter.fillCircle(shape, resolve(backColour_, context.colours), drawMode_);
    if (fillStyle_ == FillStyle::Solid)
        context.painter.fillCircle(shape, resolve(fillColour_, context.colours), drawMode_);
    if (borderStyle_ == BorderStyle::FixedSingle)
        context.painter.outlineCircle(shape, resolve(borderColour_, context.colours), drawMode_);
}

// Windowed controls

WindowedControl::WindowedControl(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : Control(form, std::move(name), index, bounds)
{
    form.registerControl(*this);
}

WindowedControl::~WindowedControl() = default;

void WindowedControl::setNative(std::unique_ptr<NativeControl> native)
{
    native_ = std::move(native);
    if (native_)
        native_->sync();
}

void WindowedControl::changed(const Bounds&)
{
    if (native_)
        native_->sync();
}

ScrollBar::ScrollBar(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : WindowedControl(form, std::move(name), index, bounds)
{
}

void ScrollBar::setLargeChange(std::int16_t change)
{
    if (change < 1)
        raise(ErrorKind::InvalidPropertyValue);
    assign(largeChange_, change, Property::Range);
}

void ScrollBar::setValue(std::int16_t value)
{
    if (value < std::min(min_, max_) || value > std::max(min_, max_))
        raise(ErrorKind::InvalidPropertyValue);
    const bool different = value != value_;
    assign(value_, value, Property::Value);
    if (different && onChange) {
        const std::int16_t index = this->index();
        onChange(index);
    }
}

std::int16_t ScrollBar::valueAfter(ScrollAction action, int position) const
{
    // A reversed range (min above max) steps the other way.
    const int direction = min_ <= max_ ? 1 : -1;
    int value = value_;
    switch (action) {
    case ScrollAction::LineUp: value -= direction * smallChange_; break;
    case ScrollAction::LineDown: value += direction * smallChange_; break;
    case ScrollAction::PageUp: value -= direction * largeChange_; break;
    case ScrollAction::PageDown: value += direction * largeChange_; break;
    case ScrollAction::ToMinimum: value = min_; break;
    case ScrollAction::ToMaximum: value = max_; break;
    case ScrollAction::ThumbRelease: value = position; break;
    }
    return static_cast<std::int16_t>(std::clamp(value, int{std::min(min_, max_)}, int{std::max(min_, max_)}));
}

Button::Button(Form& form, std::string name, const Bounds& bounds)
    : WindowedControl(form, std::move(name), notInArray, bounds)
{
}

void Button::click()
{
    if (onClick)
        onClick();
}

TextStyle Button::captionStyle(TextEngine& text, double twipsPerUnit, int width) const
{
    return fittedTextStyle(font_, twipsPerUnit, width - 2 * faceMargin, {caption_}, text);
}

} // namespace forms
