#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/geometry.h"
#include "forms/platform.h"
#include "forms/session.h"
#include "forms/units.h"

// The browser platform's window, pixels and input (web_platform.cpp), its
// canvas text (text.cpp) and the page's unseen elements that stand for the
// controls and the painted controls (elements.cpp).
namespace forms::web {

// The controls are laid out in CSS pixels at the designed 96 dpi.
constexpr double twipsPerCssPixel = units::twipsPerDesignedPixel;

class WebPlatform final : public Platform, private NativeControls, private PaintedControls {
public:
    explicit WebPlatform(std::string locale) : locale_(std::move(locale)) {}

    void createWindow(const Form& form, Session& session) override;
    double twipsPerPixel() const override { return twipsPerPixel_; }
    double twipsPerControlUnit() const override { return twipsPerCssPixel; }
    // The browser reports no window frame.
    std::optional<float> outerWidth() const override { return std::nullopt; }
    void showWindow() override;
    void invalidate(const PixelRect& area) override;
    Colour systemColour(int index) const override { return lightSchemeColour(index); }
    int measureText(const std::string& text, const TextStyle& style) override;
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override;
    void prepareTexts(std::span<const std::string> texts, const TextStyle& style) override;
    NativeControls* nativeControls() override { return this; }
    PaintedControls* paintedControls() override { return this; }
    // Its elements only stand for the controls, unseen: the Session paints them.
    ControlsShownBy controlsShownBy() const override { return ControlsShownBy::Session; }
    void startTimer(int milliseconds) override;
    void cancelTimer() override;
    std::unique_ptr<NativeControl> createScrollBar(ScrollBar& control) override;
    std::unique_ptr<NativeControl> createButton(Button& control) override;
    void announce(const Control& control, Property) override;
    void showErrorReport(const std::string& title, const std::string& text) override;
    void endProcess(int status) override;

    // What the page reports (the horote2_* functions web_platform.cpp
    // exports): another viewport or pixel ratio, a key on a control and Tab,
    // the main button's press in the window (by a finger or not), and the
    // wheel and a button's click that no pointer made (assistive
    // technology's), by control number.
    void rescale();
    // The animation frame asked for: the areas asked for since the last paint are painted.
    void frame();
    bool keyPressed(int control, int key, bool withCommand);
    // The page is idle: one of the lines prepareTexts was given is measured;
    // whether any is left.
    bool measurePrepared();
    bool tab(bool backwards);
    void pointerPressed(int x, int y, bool byFinger);
    void wheel(int control, double delta, int unit);
    void click(int control);
    Session& session() const { return *session_; }

    // For the controls' elements.
    int tabIndex(const WindowedControl& control) const;

private:
    // A line of text to draw within its area.
    struct Text {
        PixelRect area;
        int x, y;
        std::string text;
        TextStyle style;
        Colour colour;
    };
    // A painted control that stands in the page, with its texts as the page
    // has them.
    struct Item {
        const Control* control;
        std::string name, description;
    };

    void paintPending();
    void paintAreas(const std::vector<PixelRect>& areas);
    void listenToTheWindow();
    void resized();
    PixelSize cssSize() const { return clientUnits(form_->clientWidth(), form_->clientHeight(), twipsPerCssPixel); }
    void sizePixels();
    void placeWindow();
    const char* fontOf(const TextStyle& style);
    void drawLine(std::uint32_t* pixels, const Text& line);
    void drawIntoPixels(const BitmapView& view, const Text& line);
    int addControl(WindowedControl& control);
    template <typename T> T* controlAt(int control) const
    {
        if (control < 0 || static_cast<std::size_t>(control) >= controls_.size())
            return nullptr;
        return dynamic_cast<T*>(controls_[static_cast<std::size_t>(control)]);
    }
    void addAccessibleItems();
    int controlId(const WindowedControl& control) const;
    int itemId(const Control* control) const;
    void updateItem(int id);

    std::string locale_;
    Session* session_ = nullptr;
    const Form* form_ = nullptr;
    std::map<TextStyle, std::string> fonts_; // each style's CSS font
    double twipsPerPixel_ = twipsPerCssPixel;
    ViewportFit fit_;
    Bitmap pixels_;
    int framesToWatch_ = 0; // after a resize, frames in which the ratio is looked at again
    std::vector<PixelRect> pending_;
    bool frameRequested_ = false;
    std::vector<Text> texts_; // for the canvas, once the pixels are put
    std::vector<std::pair<TextStyle, std::vector<std::string>>> prepared_; // to measure while the page is idle
    std::vector<WindowedControl*> controls_;
    std::vector<Item> items_;
};

} // namespace forms::web
