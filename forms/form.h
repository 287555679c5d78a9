#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "forms/controls.h"

namespace forms {

// What painting needs from the host: the system colours and a text engine.
class PaintServices {
public:
    virtual ~PaintServices() = default;
    virtual Colour systemColour(int index) const = 0;
    // Draws the label's caption in textColour: one line, centred between the
    // box's left and right edges, starting at its top edge; nothing outside
    // clip is touched.
    virtual void drawCaption(Bitmap& bitmap, const PixelRect& box, const PixelRect& clip, const Label& label,
                             Colour textColour, double twipsPerPixel) = 0;
};

// One paint of one area, from the background up.
struct PaintContext {
    Painter& painter;
    Bitmap& bitmap;
    PixelRect clip;
    PaintServices& services;
    double twipsPerPixel;
};

// What the form needs to know of its window in the host.
class FormPeer {
public:
    virtual ~FormPeer() = default;
    // Outer width in twips, frame included, when the window system reports
    // its frame.
    virtual std::optional<float> outerWidth() const = 0;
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
    float width() const;

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& caption) { caption_ = caption; }
    Colour backColour() const { return backColour_; }
    void setBackColour(Colour colour) { backColour_ = colour; }
    // The window's icon as the bytes of an icon file.
    std::span<const unsigned char> icon() const { return icon_; }
    void setIcon(std::span<const unsigned char> iconFile) { icon_ = iconFile; }
    const std::string& tag() const { return tag_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& linkTopic() const { return linkTopic_; }
    void setLinkTopic(const std::string& topic) { linkTopic_ = topic; }

    // Raised once, after the form is built and before it is shown.
    std::function<void()> onLoad;

    void setPeer(const FormPeer* peer) { peer_ = peer; }
    void addObserver(FormObserver* observer) { observers_.push_back(observer); }

    // Painted controls, topmost first; windowed controls in definition order.
    const std::vector<PaintedControl*>& stackingOrder() const { return stacking_; }
    const std::vector<WindowedControl*>& windowedControls() const { return windowed_; }
    // Windowed controls that take the focus, in tab-index order.
    std::vector<WindowedControl*> tabOrder() const;

    // Rebuilds area from the background up.
    void paint(Bitmap& bitmap, const PixelRect& area, PaintServices& services, double twipsPerPixel) const;
    // Repaints the areas changed since the last call and returns them, for
    // the host to present.
    std::vector<PixelRect> paintChanged(Bitmap& bitmap, PaintServices& services, double twipsPerPixel);
    // Repaints the whole bitmap, which covers every pending change.
    void paintAll(Bitmap& bitmap, PaintServices& services, double twipsPerPixel);
    bool hasChanges() const { return !dirty_.empty(); }

    // The definition's order of its painted controls, topmost first; elements
    // made at run time go beneath them.
    void setStackingOrder(std::vector<PaintedControl*> order) { stacking_ = std::move(order); }

    // Used by the controls.
    void registerControl(PaintedControl& control) { stacking_.push_back(&control); }
    void registerControl(WindowedControl& control) { windowed_.push_back(&control); }
    void invalidate(const Bounds& bounds) { dirty_.push_back(bounds); }
    void notify(const Control& control, Property property);

private:
    std::string name_;
    float clientWidth_;
    float clientHeight_;
    std::string caption_;
    Colour backColour_ = 0x00C0C0C0;
    std::span<const unsigned char> icon_;
    std::string tag_;
    std::string linkTopic_;
    const FormPeer* peer_ = nullptr;
    std::vector<FormObserver*> observers_;
    std::vector<PaintedControl*> stacking_;
    std::vector<WindowedControl*> windowed_;
    std::vector<Bounds> dirty_;
};

// Device pixels that a box in twips touches, rounded outwards.
PixelRect coveringPixels(const Bounds& bounds, double twipsPerPixel);
// Device pixels whose centres lie in a box in twips.
PixelRect pixelsOf(const Bounds& bounds, double twipsPerPixel);

Colour resolve(Colour colour, const PaintServices& services);

} // namespace forms
