// The null test host: a platform without a display that records what the Session asks of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/platform.h"
#include "forms/session.h"

// A platform without a display, for tests: a fixed scale, a bitmap of the
// client area, a text engine that marks each caption deterministically, and
// a recorder of what the Session asked of it.
//
// Of the checklist in forms/platform.h it implements 2 to 8, with no window
// system: the pixels are its bitmap, the input is what a test reports to the
// Session, the native controls count their syncs and cancels, and the timer
// runs on a clock of its own. The controls are hosted in each of the ways a
// platform may host them (controls); no run(), which the tests do not need.
namespace forms {

class NullPlatform : public Platform, private NativeControls, private PaintedControls {
public:
    struct Caption {
        std::string text;
        int left, top, pixelHeight;
        Colour colour;
    };
    // Lines the controls said they may draw, at a pixel height.
    struct Prepared {
        std::vector<std::string> texts;
        int pixelHeight;
    };
    struct NullControl : NativeControl {
        NullControl(NullPlatform& owner, WindowedControl& windowed) : platform(owner), control(windowed) {}
        void sync() override { ++syncs; }
        void focus() override { platform.focused = &control; }
        void cancelPress() override { ++cancels; }
        NullPlatform& platform;
        WindowedControl& control;
        int syncs = 0;
        int cancels = 0;
    };

    // frameWidth: twips per side of the window frame, or none when the window
    // system reports no frame.
    explicit NullPlatform(double twipsPerPixel = 15, std::optional<float> frameWidth = Form::designedFrameWidth);

    // Paints the areas asked for since the last call into the bitmap, as a
    // window system's paint would, and returns them.
    std::vector<PixelRect> present(Session& session);

    const Bitmap& bitmap() const { return bitmap_; }
    bool shown() const { return shown_; }
    const std::vector<int>& exits() const { return exits_; }
    const std::vector<std::string>& reports() const { return reports_; }
    const std::vector<Caption>& captionsDrawn() const { return captions_; }
    const std::vector<Prepared>& textsPrepared() const { return prepared_; }
    const std::vector<const Control*>& announced() const { return announced_; }
    // The native control made for a windowed control, or the one that stands
    // for a control the Session paints.
    NullControl& native(const WindowedControl& control) const;

    // The timer runs on a clock of the platform's own, in milliseconds, that
    // moves only when advanced: advance fires the timer each time it falls
    // due on the way, through the Session, as the event loop would.
    int now() const { return now_; }
    void advance(Session& session, int milliseconds);
    bool timerRunning() const { return timerDue_.has_value(); }
    // How the controls are hosted. Set before the Session starts; Native, where
    // the scroll bars work the pointer themselves, at any time.
    enum class Controls {
        NativeWithCorePointer, // native controls, the core working the scroll bars under the pointer
        Native,                // native controls that work the pointer themselves
        Painted,               // none native: the Session paints them and works the pointer
        PaintedOverStandIns,   // the Session paints them over native controls that stand for them
    };
    Controls controls = Controls::NativeWithCorePointer;
    // The control whose native control took the focus last.
    const WindowedControl* focused = nullptr;

    // A new pixel density, as a window moved to another screen has: the
    // bitmap is made anew at it and the Session told.
    void changeDensity(double twipsPerPixel);

    void createWindow(const Form& form, Session& session) override;
    double twipsPerPixel() const override { return twipsPerPixel_; }
    double twipsPerControlUnit() const override { return twipsPerPixel_; }
    std::optional<float> outerWidth() const override;
    void showWindow() override;
    void invalidate(const PixelRect& area) override { pending_.push_back(area); }
    NativeControls* nativeControls() override { return controls == Controls::Painted ? nullptr : this; }
    PaintedControls* paintedControls() override { return controls == Controls::Native ? nullptr : this; }
    ControlsShownBy controlsShownBy() const override;
    void controlFocused(const WindowedControl& control) override { focused = &control; }
    void startTimer(int milliseconds) override { timerDue_ = now_ + milliseconds; }
    void cancelTimer() override { timerDue_.reset(); }
    Colour systemColour(int index) const override { return lightSchemeColour(index); }
    int measureText(const std::string& text, const TextStyle& style) override;
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override;
    void prepareTexts(std::span<const std::string> texts, const TextStyle& style) override
    {
        prepared_.push_back({{texts.begin(), texts.end()}, style.pixelHeight});
    }
    std::unique_ptr<NativeControl> createScrollBar(ScrollBar& control) override;
    std::unique_ptr<NativeControl> createButton(Button& control) override;
    void announce(const Control& control, Property) override { announced_.push_back(&control); }
    void showErrorReport(const std::string& title, const std::string& text) override;
    void endProcess(int status) override { exits_.push_back(status); }

private:
    void createBitmap();

    double twipsPerPixel_;
    std::optional<float> frameWidth_;
    const Form* form_ = nullptr;
    Session* session_ = nullptr;
    Bitmap bitmap_;
    bool shown_ = false;
    std::vector<PixelRect> pending_;
    std::vector<int> exits_;
    std::vector<std::string> reports_;
    std::vector<Caption> captions_;
    std::vector<Prepared> prepared_;
    std::vector<const Control*> announced_;
    int now_ = 0;
    std::optional<int> timerDue_;
};

} // namespace forms
