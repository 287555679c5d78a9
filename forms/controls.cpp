#include "forms/controls.h"

#include <algorithm>

#include "forms/form.h"

namespace forms {

Control::Control(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : form_(form), name_(std::move(name)), index_(index), bounds_(bounds)
{
}

void Control::setBounds(const Bounds& bounds)
{
    const Bounds before = bounds_;
    bounds_ = bounds;
    if (bounds_ != before)
        changed(before);
    notify(Property::Bounds);
}

void Control::setLeft(float value) { setBounds({value, bounds_.top, bounds_.width, bounds_.height}); }
void Control::setTop(float value) { setBounds({bounds_.left, value, bounds_.width, bounds_.height}); }
void Control::setWidth(float value) { setBounds({bounds_.left, bounds_.top, value, bounds_.height}); }
void Control::setHeight(float value) { setBounds({bounds_.left, bounds_.top, bounds_.width, value}); }

void Control::notify(Property property) { form_.notify(*this, property); }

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
    form().invalidate(bounds());
}

void PaintedControl::repaint()
{
    if (visible_)
        form().invalidate(bounds());
}

// Labels

Label::Label(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : PaintedControl(form, std::move(name), index, bounds)
{
    form.registerControl(static_cast<PaintedControl&>(*this));
}

void Label::setCaption(const std::string& caption)
{
    if (caption != caption_) {
        caption_ = caption;
        repaint();
    }
    notify(Property::Caption);
}

void Label::setBackColour(Colour colour)
{
    if (colour != backColour_) {
        backColour_ = colour;
        repaint();
    }
    notify(Property::BackColour);
}

void Label::setForeColour(Colour colour)
{
    foreColour_ = colour;
    repaint();
}

void Label::setFont(const Font& font)
{
    font_ = font;
    repaint();
}

void Label::paint(const PaintContext& context) const
{
    const PixelRect box = pixelsOf(bounds(), context.twipsPerPixel);
    context.painter.fillRect(box, resolve(backColour_, context.services));
    const PixelRect textClip = box.intersected(context.clip);
    if (!caption_.empty() && !textClip.empty())
        context.services.drawCaption(context.bitmap, box, textClip, *this,
                                     resolve(foreColour_, context.services), context.twipsPerPixel);
}

// Shapes

Shape::Shape(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : PaintedControl(form, std::move(name), index, bounds)
{
    form.registerControl(static_cast<PaintedControl&>(*this));
}

Shape::Shape(const Shape& templateElement, std::int16_t index)
    : PaintedControl(templateElement.form(), templateElement.name(), index, templateElement.bounds(), false),
      backStyle_(templateElement.backStyle_), backColour_(templateElement.backColour_),
      borderStyle_(templateElement.borderStyle_), borderColour_(templateElement.borderColour_),
      fillStyle_(templateElement.fillStyle_), fillColour_(templateElement.fillColour_),
      drawMode_(templateElement.drawMode_)
{
    // Hidden until the program shows it; registered last, so beneath every
    // control of the definition.
    form().registerControl(static_cast<PaintedControl&>(*this));
}

void Shape::setBackStyle(BackStyle style)
{
    backStyle_ = style;
    repaint();
}

void Shape::setBackColour(Colour colour)
{
    if (colour != backColour_) {
        backColour_ = colour;
        repaint();
    }
    notify(Property::BackColour);
}

void Shape::setBorderStyle(BorderStyle style)
{
    borderStyle_ = style;
    repaint();
}

void Shape::setFillStyle(FillStyle style)
{
    fillStyle_ = style;
    repaint();
}

void Shape::setDrawMode(std::int16_t mode)
{
    if (mode < static_cast<std::int16_t>(DrawMode::Blackness) || mode > static_cast<std::int16_t>(DrawMode::Whiteness))
        raise(ErrorKind::InvalidPropertyValue);
    if (static_cast<DrawMode>(mode) != drawMode_) {
        drawMode_ = static_cast<DrawMode>(mode);
        repaint();
    }
    notify(Property::DrawMode);
}

Circle Shape::circle(double twipsPerPixel) const
{
    const double diameter = std::min(double{width()}, double{height()}) / twipsPerPixel;
    return {(double{left()} + width() / 2.0) / twipsPerPixel, (double{top()} + height() / 2.0) / twipsPerPixel,
            diameter / 2};
}

void Shape::paint(const PaintContext& context) const
{
    const Circle shape = circle(context.twipsPerPixel);
    if (backStyle_ == BackStyle::Opaque)
        context.painter.fillCircle(shape, resolve(backColour_, context.services), drawMode_);
    if (fillStyle_ == FillStyle::Solid)
        context.painter.fillCircle(shape, resolve(fillColour_, context.services), drawMode_);
    if (borderStyle_ == BorderStyle::FixedSingle)
        context.painter.outlineCircle(shape, resolve(borderColour_, context.services), drawMode_);
}

// Windowed controls

void WindowedControl::changed(const Bounds&)
{
    if (peer_)
        peer_->sync();
}

ScrollBar::ScrollBar(Form& form, std::string name, std::int16_t index, const Bounds& bounds)
    : WindowedControl(form, std::move(name), index, bounds)
{
    form.registerControl(static_cast<WindowedControl&>(*this));
}

void ScrollBar::setMax(std::int16_t max)
{
    max_ = max;
    changed(bounds());
    notify(Property::Range);
}

void ScrollBar::setLargeChange(std::int16_t change)
{
    if (change < 1)
        raise(ErrorKind::InvalidPropertyValue);
    largeChange_ = change;
    changed(bounds());
    notify(Property::Range);
}

void ScrollBar::setValue(std::int16_t value)
{
    if (value < std::min(min_, max_) || value > std::max(min_, max_))
        raise(ErrorKind::InvalidPropertyValue);
    notify(Property::Value);
    if (value == value_)
        return;
    value_ = value;
    changed(bounds());
    if (onChange) {
        const std::int16_t index = this->index();
        onChange(index);
    }
}

Button::Button(Form& form, std::string name, const Bounds& bounds)
    : WindowedControl(form, std::move(name), notInArray, bounds)
{
    form.registerControl(static_cast<WindowedControl&>(*this));
}

void Button::click()
{
    if (onClick)
        onClick();
}

} // namespace forms
