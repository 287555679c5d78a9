/*
 * Implements the form's controls: how a written setting is stored, shown and reported, and how
 * labels and circles draw themselves. A setter in the header goes through assign, which calls the
 * changed override when the value differs and then notify. For painted controls changed
 * invalidates areas of the form, and paint draws later from the stored settings; for windowed
 * controls it has the native control read the settings again. User actions on a scroll bar take
 * the same path, since valueAfter works out a value that setValue then commits.
 */
#include "forms/controls.h"

#include <algorithm>

#include "forms/form.h"
#include "forms/text_fit.h"
#include "forms/units.h"

namespace forms {

// Only the height depends on the density, so the same font gives a different style when
// twipsPerPixel changes.
TextStyle textStyleOf(const Font& font, double twipsPerPixel)
{
    return {font.face,   font.charset, units::pixelHeightOfPoints(font.points, twipsPerPixel),
            font.weight, font.italic,  font.underline,
            font.strikeout};
}

Control::Control(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : form_(form), name_(std::move(name)), index_(index), bounds_(bounds)
{
}

// Each of these replaces one member of the bounds and keeps the other three: moving a control from
// left 100 to 200 leaves its width alone.
void Control::setLeft(float value) { setBounds({value, bounds_.top, bounds_.width, bounds_.height}); }
void Control::setTop(float value) { setBounds({bounds_.left, value, bounds_.width, bounds_.height}); }
void Control::setWidth(float value) { setBounds({bounds_.left, bounds_.top, value, bounds_.height}); }
void Control::setHeight(float value) { setBounds({bounds_.left, bounds_.top, bounds_.width, value}); }

// Defined here because the header only forward-declares Form.
void Control::notify(Property property) { form_.notify(*this, property); }

// Painted controls

PaintedControl::PaintedControl(Form& form, std::string name, std::int16_t index, const Bounds& bounds,
                               bool visible)
    : Control(form, std::move(name), index, bounds), visible_(visible)
{
    // Runs while the derived part is not yet constructed, so registering must not call the
    // control's pure virtual functions, such as paint.
    form.registerControl(*this);
}

void PaintedControl::setVisible(bool visible)
{
    // Doesn't go through assign: changed returns early for a hidden control, so hiding one would
    // leave its old image on the form.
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
    // The old area has to be repainted too, or a moved control would leave its image behind.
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
    // The background is filled before the early return below, so a label with an empty caption
    // still shows its box.
    context.painter.fillRect(box, readableBack(backColour_, foreColour_, windowColour, context.colours));
    const PixelRect textClip = box.intersected(context.painter.clip());
    if (caption_.empty() || textClip.empty())
        return;
    const TextStyle designed = textStyleOf(font_, context.twipsPerPixel);
    // With fit texts the style doesn't depend on the current caption, so the key stays empty and a
    // caption going from "9" to "10" keeps the fitted style. Without them, each new caption is
    // fitted again.
    const std::string fittedCaption = fitTexts_.empty() ? caption_ : std::string{};
    // A new font or density shows up in designed, a resize in the box width.
    if (!(fitted_.designed == designed) || fitted_.boxWidth != box.width() ||
        fitted_.caption != fittedCaption) {
        fitted_ = {designed, box.width(), fittedCaption,
                   fittedTextStyle(designed, box.width(),
                                   fitTexts_.empty() ? std::span(&caption_, 1) : std::span(fitTexts_), context.text,
                                   caption_)};
        // Each caption it will show, in the style it will be drawn in.
        if (!fitTexts_.empty())
            context.text.prepareTexts(fitTexts_, fitted_.style);
    }
    const TextStyle& style = fitted_.style;
    // One line, centred between the box's edges, from its top edge.
    const int left = box.left + (box.width() - context.text.measureText(caption_, style)) / 2;
    // A caption wider than the box is cut at both ends by textClip: a text of 110 in a box of 100
    // starts 5 pixels left of it.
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
    // Checked before the cast and the store, so a rejected mode changes nothing and notifies
    // nobody.
    if (mode < static_cast<std::int16_t>(DrawMode::Blackness) || mode > static_cast<std::int16_t>(DrawMode::Whiteness))
        raise(ErrorKind::InvalidPropertyValue);
    assign(drawMode_, static_cast<DrawMode>(mode), Property::DrawMode);
}

Circle Shape::circle(double twipsPerPixel) const
{
    // Inscribed in the box of whole pixels the bounds cover, so that the
    // disc is symmetric in it.
    const PixelRect box = pixelsOf(bounds(), twipsPerPixel);
    // Dividing by 2.0 keeps half pixels: a box 10 wide and 7 high at the origin gives centre (5,
    // 3.5) and radius 3.5.
    return {(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0, std::min(box.width(), box.height()) / 2.0};
}

void Shape::paint(const PaintContext& context) const
{
    const Circle shape = circle(context.twipsPerPixel);
    // Back, fill, then border: each is drawn over the one before, and drawMode applies to all
    // three.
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
    // Without a native control, settings are still stored and notified; the sync here brings a new
    // one up to date with them.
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
    // Compared before assign overwrites value_. Observers hear of every write, onChange only of a
    // different value, and after them.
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
    // Held as int so a step can't overflow 16 bits: 32767 plus a large change of 10 is 32777,
    // clamped back to the maximum. With min 0 and max -10, LineDown takes -5 to -6.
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
    // A face 100 units wide leaves 90 for the caption.
    return fittedTextStyle(textStyleOf(font_, twipsPerUnit), width - 2 * faceMargin, std::span(&caption_, 1), text);
}

} // namespace forms
