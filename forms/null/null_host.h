#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/host.h"

// A host without a display, for tests: a fixed scale, a text engine that
// marks each caption deterministically and records it, and an error report
// that records instead of ending the process.
namespace forms {

class NullHost : public Host, public FormPeer {
public:
    struct Caption {
        std::string text;
        PixelRect box;
        Colour colour;
    };

    // frameWidth: twips per side of the window frame, or none when the window
    // system reports no frame.
    explicit NullHost(double twipsPerPixel = 15, std::optional<float> frameWidth = Form::designedFrameWidth);

    // Builds the form, raises Load and, if it completed, shows the form.
    void start(Form& form);
    // A user's committed change of a scroll bar, or a click on a button,
    // followed by the repaint of what changed.
    void commit(ScrollBar& scrollBar, std::int16_t value);
    void click(Button& button);
    // Repaints what changed and returns the areas presented.
    std::vector<PixelRect> present();

    bool shown() const { return shown_; }
    bool ended() const { return ended_; }
    const std::vector<RuntimeError>& errors() const { return errors_; }
    const std::vector<Caption>& captionsDrawn() const { return captions_; }
    const Bitmap& bitmap() const { return bitmap_; }
    double twipsPerPixel() const { return twipsPerPixel_; }

    Colour systemColour(int index) const override;
    void drawCaption(Bitmap& bitmap, const PixelRect& box, const PixelRect& clip, const Label& label,
                     Colour textColour, double twipsPerPixel) override;
    void reportError(const RuntimeError& error) override;
    void endProgram() override { ended_ = true; }
    std::optional<float> outerWidth() const override;

private:
    double twipsPerPixel_;
    std::optional<float> frameWidth_;
    Form* form_ = nullptr;
    Bitmap bitmap_;
    bool shown_ = false;
    bool ended_ = false;
    std::vector<RuntimeError> errors_;
    std::vector<Caption> captions_;
};

} // namespace forms
