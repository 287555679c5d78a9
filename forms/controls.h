#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "forms/colour.h"
#include "forms/errors.h"
#include "forms/painter.h"

// The controls of a form. Bounds are single-precision twips (1/1440 inch)
// from the top-left corner of the client area, and a control returns exactly
// the bound last set. Labels and shapes are painted by their form; scroll
// bars and buttons are windows of the host's, kept in step through a peer.
namespace forms {

class Form;
struct PaintContext;

struct Bounds {
    float left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
};

struct Font {
    std::string face;
    int charset = 0;
    double points = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// Which setting a program wrote; reported to the form's observer.
enum class Property { Bounds, Caption, BackColour, DrawMode, Visible, Range, Value };

// Index of a control that is not an element of a control array.
constexpr std::int16_t notInArray = -1;

class Control {
public:
    Control(Form& form, std::string name, std::int16_t index, const Bounds& bounds);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return form_; }
    const std::string& name() const { return name_; }
    std::int16_t index() const { return index_; }

    const Bounds& bounds() const { return bounds_; }
    float left() const { return bounds_.left; }
    float top() const { return bounds_.top; }
    float width() const { return bounds_.width; }
    float height() const { return bounds_.height; }
    void setLeft(float value);
    void setTop(float value);
    void setWidth(float value);
    void setHeight(float value);

    // What assistive technology calls the control, where its caption does
    // not say it.
    const std::string& accessibleName() const { return accessibleName_; }
    void setAccessibleName(const std::string& name) { accessibleName_ = name; }

    // Place in keyboard traversal, or -1 for controls that have none.
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int tabIndex) { tabIndex_ = tabIndex; }

protected:
    // Called after a setting changed; before is the bounds it had.
    virtual void changed(const Bounds& before) = 0;
    void notify(Property property);

private:
    void setBounds(const Bounds& bounds);

    Form& form_;
    std::string name_;
    std::int16_t index_;
    Bounds bounds_;
    std::string accessibleName_;
    int tabIndex_ = -1;
};

// A label or shape: no window of its own, painted by the form in stacking
// order. A changed setting repaints the area before and after the change.
class PaintedControl : public Control {
public:
    PaintedControl(Form& form, std::string name, std::int16_t index, const Bounds& bounds, bool visible = true)
        : Control(form, std::move(name), index, bounds), visible_(visible)
    {
    }

    bool visible() const { return visible_; }
    void setVisible(bool visible);

    virtual void paint(const PaintContext& context) const = 0;

protected:
    void changed(const Bounds& before) override;
    // Repaint after a change of a setting other than the bounds.
    void repaint();

private:
    bool visible_;
};

class Label : public PaintedControl {
public:
    Label(Form& form, std::string name, std::int16_t index, const Bounds& bounds);

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption);
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour);
    Colour foreColour() const { return foreColour_; }
    void setForeColour(Colour colour);
    const Font& font() const { return font_; }
    void setFont(const Font& font);

    void paint(const PaintContext& context) const override;

private:
    std::string caption_;
    Colour backColour_ = 0x00FFFFFF;
    Colour foreColour_ = windowTextColour;
    Font font_;
};

enum class BorderStyle { None, FixedSingle };
enum class BackStyle { Transparent, Opaque };
enum class FillStyle { Solid, Transparent };

// A circle inscribed in its box.
class Shape : public PaintedControl {
public:
    Shape(Form& form, std::string name, std::int16_t index, const Bounds& bounds);
    // A new control-array element: every setting of the template but its
    // index, and hidden.
    Shape(const Shape& templateElement, std::int16_t index);

    BackStyle backStyle() const { return backStyle_; }
    void setBackStyle(BackStyle style);
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);
    Colour borderColour() const { return borderColour_; }
    FillStyle fillStyle() const { return fillStyle_; }
    void setFillStyle(FillStyle style);
    Colour fillColour() const { return fillColour_; }
    DrawMode drawMode() const { return drawMode_; }
    // 1 to 16; anything else raises InvalidPropertyValue.
    void setDrawMode(std::int16_t mode);

    // The inscribed circle at the given scale.
    Circle circle(double twipsPerPixel) const;
    void paint(const PaintContext& context) const override;

private:
    BackStyle backStyle_ = BackStyle::Transparent;
    Colour backColour_ = 0x00FFFFFF;
    BorderStyle borderStyle_ = BorderStyle::FixedSingle;
    Colour borderColour_ = windowTextColour;
    FillStyle fillStyle_ = FillStyle::Transparent;
    Colour fillColour_ = 0;
    DrawMode drawMode_ = DrawMode::CopyPen;
};

// What a host keeps in step with a windowed control's settings.
class WindowedPeer {
public:
    virtual ~WindowedPeer() = default;
    virtual void sync() = 0;
};

class WindowedControl : public Control {
public:
    using Control::Control;
    void setPeer(WindowedPeer* peer) { peer_ = peer; }

protected:
    void changed(const Bounds& before) override;

private:
    WindowedPeer* peer_ = nullptr;
};

// A horizontal scroll bar. Change is raised for each committed change of the
// value: synchronously when the program sets a different value, and when the
// host reports a committed user change. Intermediate drag positions are the
// host's business and never reach it.
class ScrollBar : public WindowedControl {
public:
    ScrollBar(Form& form, std::string name, std::int16_t index, const Bounds& bounds);

    std::int16_t min() const { return min_; }
    std::int16_t max() const { return max_; }
    std::int16_t smallChange() const { return smallChange_; }
    std::int16_t largeChange() const { return largeChange_; }
    std::int16_t value() const { return value_; }
    void setMax(std::int16_t max);
    void setLargeChange(std::int16_t change);
    // A value outside the range raises InvalidPropertyValue.
    void setValue(std::int16_t value);
    // The user committed a value in the host's native control.
    void commit(std::int16_t value) { setValue(value); }

    // Receives the scroll bar's index; the handler reads the value itself.
    std::function<void(const std::int16_t& index)> onChange;

private:
    std::int16_t min_ = 0;
    std::int16_t max_ = 32767;
    std::int16_t smallChange_ = 1;
    std::int16_t largeChange_ = 1;
    std::int16_t value_ = 0;
};

class Button : public WindowedControl {
public:
    Button(Form& form, std::string name, const Bounds& bounds);

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { caption_ = caption; }
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour) { backColour_ = colour; }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }

    // The host reports a click (mouse, or keyboard while focused).
    void click();
    std::function<void()> onClick;

private:
    std::string caption_;
    Colour backColour_ = 0x00C0C0C0;
    Font font_;
};

// Controls of one kind sharing a name, told apart by a 16-bit index.
template <typename T>
class ControlArray {
public:
    explicit ControlArray(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // A missing element raises MissingElement.
    T& operator()(std::int16_t index) const
    {
        const auto found = elements_.find(index);
        if (found == elements_.end())
            raise(ErrorKind::MissingElement);
        return *found->second;
    }

    bool contains(std::int16_t index) const { return elements_.count(index) != 0; }

    // An element of the definition.
    template <typename... Args>
    T& add(Form& form, std::int16_t index, Args&&... args)
    {
        if (contains(index))
            raise(ErrorKind::ElementExists);
        auto& slot = elements_[index];
        slot = std::make_unique<T>(form, name_, index, std::forward<Args>(args)...);
        return *slot;
    }

    // A new element made at run time from element 0.
    T& create(std::int16_t index)
    {
        const T& templateElement = (*this)(0);
        if (contains(index))
            raise(ErrorKind::ElementExists);
        auto& slot = elements_[index];
        slot = std::make_unique<T>(templateElement, index);
        return *slot;
    }

private:
    std::string name_;
    std::map<std::int16_t, std::unique_ptr<T>> elements_;
};

} // namespace forms
