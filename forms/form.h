#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/icon_image.h"

namespace forms {

// One paint of one area, from the background up, through a painter clipped
// to that area, with the text engine and the colour scheme of the window.
struct PaintContext {
    Painter& painter;
    TextEngine& text;
    const SystemColours& colours;
    double twipsPerPixel;
};

// Hears every setting the program writes on a control, changed or not.
class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void propertySet(const Control& control, Property property) = 0;
};

// The one window: its settings, its controls, the stacking order of the
// painted ones and the areas waiting to be repainted.
class Form {
public:
    // The frame the window was laid out with, in twips per side.
    static constexpr float designedFrameWidth = 60;

    Form(std::string name, float clientWidth, float clientHeight);
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }
    float clientWidth() const { return clientWidth_; }
    float clientHeight() const { return clientHeight_; }
    // Outer width, frame included: the window system's, or the designed frame.
    float width() const { return outerWidth_.value_or(clientWidth_ + 2 * designedFrameWidth); }
    // The outer width the window system reports for the window, if any; set
    // by the Session once the window is made.
    void setOuterWidth(std::optional<float> width) { outerWidth_ = width; }

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { caption_ = caption; }
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour) { backColour_ = colour; }
    // The window's icon as the bytes of an icon file, and as the pixels of
    // the same images.
    std::span<const unsigned char> icon() const { return icon_; }
    std::span<const IconImage> iconImages() const { return iconImages_; }
    void setIcon(std::span<const unsigned char> iconFile, std::span<const IconImage> images)
    {
        icon_ = iconFile;
        iconImages_ = images;
    }
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& linkTopic() const { return linkTopic_; }
    void setLinkTopic(const std::string& topic) { linkTopic_ = topic; }

    // Raised once, after the form is built and before it is shown.
    std::function<void()> onLoad;

    void addObserver(FormObserver* observer) { observers_.push_back(observer); }

    // Painted controls, topmost first; windowed controls in definition order.
    const std::vector<PaintedControl*>& stackingOrder() const { return stacking_; }
    const std::vector<WindowedControl*>& windowedControls() const { return windowed_; }
    // Windowed controls that take the focus, in tab-index order.
    std::vector<WindowedControl*> tabOrder() const;
    // The order in which assistive technology reads the controls: the labels
    // that label no control (the title), then each control of the tab order
    // right after its label, then the other visible painted controls that
    // have a name, bottom first.
    std::vector<const Control*> readingOrder() const;

    // The definition's order of its painted controls, topmost first: every
    // painted control registered so far, each once, or InvalidPropertyValue.
    // Elements made later go beneath them.
    void setStackingOrder(std::vector<PaintedControl*> order);

    // Rebuilds the painter's clip area from the background up.
    void paint(Painter& painter, TextEngine& text, const SystemColours& colours, double twipsPerPixel) const;
    // The device pixels changed since the last call, overlapping areas merged
    // so that no pixel is painted twice.
    std::vector<PixelRect> takeChangedAreas(double twipsPerPixel);
    bool hasChanges() const { return !dirty_.empty(); }

    // Used by the controls.
    void registerControl(PaintedControl& control) { stacking_.push_back(&control); }
    void registerControl(WindowedControl& control) { windowed_.push_back(&control); }
    void invalidate(const Bounds& bounds) { dirty_.push_back(bounds); }
    // The whole client area, as after a change of pixel density.
    void invalidateAll() { invalidate({0, 0, clientWidth_, clientHeight_}); }
    void notify(const Control& control, Property property);

private:
    std::string name_;
    float clientWidth_;
    float clientHeight_;
    std::string caption_;
    Colour backColour_ = 0x00C0C0C0;
    std::span<const unsigned char> icon_;
    std::span<const IconImage> iconImages_;
    std::string tag_;
    std::string linkTopic_;
    std::optional<float> outerWidth_;
    std::vector<FormObserver*> observers_;
    std::vector<PaintedControl*> stacking_;
    std::vector<WindowedControl*> windowed_;
    std::vector<Bounds> dirty_;
};

} // namespace forms
