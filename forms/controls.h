#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/colour.h"
#include "forms/errors.h"
#include "forms/geometry.h"
#include "forms/text_engine.h"

// The controls of a form. Bounds are single-precision twips (1/1440 inch)
// from the top-left corner of the client area, and a control returns exactly
// the bound last set. Labels and shapes are painted by their form; scroll
// bars and buttons are windows of the platform's, kept in step through their
// native controls. The controls know no platform and no session: they
// measure and draw text through a TextEngine.
namespace forms {

class Form;

struct Font {
    std::string face;
    int charset = 0;
    double points = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const Font&) const = default;
};

// The font at the density of twipsPerPixel.
TextStyle textStyleOf(const Font& font, double twipsPerPixel);

// Which setting a program wrote; reported to the form's observers.
enum class Property { Bounds, Caption, BackColour, ForeColour, Font, Style, DrawMode, Visible, Range, Value, TabIndex };

// Index of a control that is not an element of a control array.
constexpr std::int16_t notInArray = -1;

// Every setter follows one rule: compare, store, then repaint (painted
// controls) or sync the native control (windowed ones) when the value
// changed, then notify the form's observers, changed or not.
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
    // What assistive technology reads for the control: its name (a label's
    // caption, or the accessible name) and a description of its state.
    virtual std::string spokenName() const { return accessibleName_; }
    virtual std::string spokenDescription() const { return {}; }

    // Place in keyboard traversal, or -1 for controls that have none.
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int tabIndex) { assign(tabIndex_, tabIndex, Property::TabIndex); }

protected:
    template <typename T, typename Value>
    void assign(T& setting, Value&& value, Property property)
    {
        if (!(setting == value)) {
            const Bounds before = bounds_;
            setting = std::forward<Value>(value);
            changed(before);
        }
        notify(property);
    }
    // Repaints or syncs after a setting changed; before is the bounds it had.
    virtual void changed(const Bounds& before) = 0;
    void notify(Property property);

private:
    void setBounds(const Bounds& bounds) { assign(bounds_, bounds, Property::Bounds); }

    Form& form_;
    std::string name_;
    std::int16_t index_;
    Bounds bounds_;
    std::string accessibleName_;
    int tabIndex_ = -1;
};

struct PaintContext;

// A label or shape: no window of its own, painted by the form in stacking
// order. A changed setting repaints the area before and after the change.
class PaintedControl : public Control {
public:
    PaintedControl(Form& form, std::string name, std::int16_t index, const Bounds& bounds, bool visible = true);

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // Whether a paint of the area paints the control: it is visible and
    // touches the area's device pixels.
    bool paintsIn(const PixelRect& area, double twipsPerPixel) const
    {
        return visible_ && coveringPixels(bounds(), twipsPerPixel).intersects(area);
    }

    virtual void paint(const PaintContext& context) const = 0;

protected:
    void changed(const Bounds& before) override;

private:
    bool visible_;
};

class Label : public PaintedControl {
public:
    Label(Form& form, std::string name, std::int16_t index, const Bounds& bounds);

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { assign(caption_, caption, Property::Caption); }
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour) { assign(backColour_, colour, Property::BackColour); }
    Colour foreColour() const { return foreColour_; }
    void setForeColour(Colour colour) { assign(foreColour_, colour, Property::ForeColour); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { assign(font_, font, Property::Font); }
    // Every caption the label will show, which its font must fit; by default
    // the caption it has. New texts are fitted anew.
    void setFitTexts(std::vector<std::string> texts)
    {
        fitted_ = {};
        assign(fitTexts_, std::move(texts), Property::Font);
    }

    std::string spokenName() const override { return caption_; }
    void paint(const PaintContext& context) const override;

private:
    // The fitted style as last computed, kept while what it depends on stays
    // (the fit texts drop it when they change).
    struct Fitted {
        TextStyle designed;
        int boxWidth = 0;
        std::string caption; // when fitting the caption itself
        TextStyle style;
    };

    std::string caption_;
    Colour backColour_ = 0x00FFFFFF;
    Colour foreColour_ = windowTextColour;
    Font font_;
    std::vector<std::string> fitTexts_;
    mutable Fitted fitted_;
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
    void setBackStyle(BackStyle style) { assign(backStyle_, style, Property::Style); }
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour) { assign(backColour_, colour, Property::BackColour); }
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style) { assign(borderStyle_, style, Property::Style); }
    Colour borderColour() const { return borderColour_; }
    FillStyle fillStyle() const { return fillStyle_; }
    void setFillStyle(FillStyle style) { assign(fillStyle_, style, Property::Style); }
    Colour fillColour() const { return fillColour_; }
    DrawMode drawMode() const { return drawMode_; }
    // 1 to 16; anything else raises InvalidPropertyValue.
    void setDrawMode(std::int16_t mode);

    // What assistive technology reads for its colour, given by the program;
    // without it the shape's colour goes unsaid.
    std::function<std::string(Colour colour)> describeColour;
    std::string spokenDescription() const override { return describeColour ? describeColour(backColour_) : ""; }

    // The inscribed circle at the given scale, in device pixels.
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

// The platform's native control that stands for a windowed control. It
// reports the user's actions to the Session and is kept in step with the
// control's settings.
class NativeControl {
public:
    virtual ~NativeControl() = default;
    // Reads every setting of the control again: geometry, range and value,
    // caption, colour and font.
    virtual void sync() = 0;
    // Takes the keyboard focus.
    virtual void focus() = 0;
    // The focus went to another control (a painted control shows it no more).
    virtual void focusLost() {}
    // The press on it is lost (see Session::cancelPress): a native control
    // that steps or drags by itself stops and shows the value again.
    virtual void cancelPress() {}
};

// A scroll bar or button: a window of the platform's, above every painted
// control, kept in step through its native control.
class WindowedControl : public Control {
public:
    WindowedControl(Form& form, std::string name, std::int16_t index, const Bounds& bounds);
    ~WindowedControl() override;

    // Made by the Session once the window exists; synced at once.
    void setNative(std::unique_ptr<NativeControl> native);
    NativeControl* native() const { return native_.get(); }

    // The label that says what the control is and shows its state, for
    // assistive technology.
    const Label* label() const { return label_; }
    void setLabel(const Label* label) { label_ = label; }

protected:
    void changed(const Bounds& before) override;

private:
    std::unique_ptr<NativeControl> native_;
    const Label* label_ = nullptr;
};

// What the user did to a scroll bar. Up lowers the value, down raises it, as
// the arrows of a horizontal bar do from right to left.
enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, ToMinimum, ToMaximum, ThumbRelease };

// A horizontal scroll bar. Change is raised for each committed change of the
// value: synchronously when the program sets a different value, and when the
// user's action changes it. Intermediate drag positions stay with whatever
// works the bar (its native control, or the core's scroll bar behaviour) and
// never reach it.
class ScrollBar : public WindowedControl {
public:
    ScrollBar(Form& form, std::string name, std::int16_t index, const Bounds& bounds);

    std::int16_t min() const { return min_; }
    std::int16_t max() const { return max_; }
    std::int16_t smallChange() const { return smallChange_; }
    std::int16_t largeChange() const { return largeChange_; }
    std::int16_t value() const { return value_; }
    void setMax(std::int16_t max) { assign(max_, max, Property::Range); }
    // Below 1 raises InvalidPropertyValue.
    void setLargeChange(std::int16_t change);
    // A value outside the range raises InvalidPropertyValue.
    void setValue(std::int16_t value);

    // The value an action leads to, kept within the range; position is where
    // a released thumb was let go.
    std::int16_t valueAfter(ScrollAction action, int position = 0) const;
    // The user's action: a different value raises Change.
    void act(ScrollAction action, int position = 0) { setValue(valueAfter(action, position)); }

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
    // Units of the face the caption keeps clear of at each side: the raised
    // edge and the focus rectangle, drawn this far inside the edge.
    static constexpr int faceMargin = 5;
    static constexpr int focusRectangleInset = 4;

    Button(Form& form, std::string name, const Bounds& bounds);

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { assign(caption_, caption, Property::Caption); }
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour) { assign(backColour_, colour, Property::BackColour); }
    // The face's colour, under the caption in the scheme's button text.
    Colour faceColour(const SystemColours& scheme) const
    {
        return readableBack(backColour_, buttonTextColour, buttonFaceColour, scheme);
    }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { assign(font_, font, Property::Font); }
    // The caption's font as the engine draws it on a button of width units,
    // fitted within its face margins.
    TextStyle captionStyle(TextEngine& text, double twipsPerUnit, int width) const;

    // A click (mouse, or keyboard while focused).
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
