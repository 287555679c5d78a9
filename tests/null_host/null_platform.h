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
// Of the checklist in forms/platform.h it implements 2 to 7, with no window
// system: the pixels are its bitmap, the input is what a test reports to the
// Session, the native controls count their syncs and cancels, and the timer
// runs on a clock of its own. Both duties of the controls, so that a test
// can work either (nativeScrollBars); no run(), which the tests do not need.
namespace forms {

class NullPlatform : public Platform, private NativeControls, private PaintedControls {
public:
    struct Caption {
        std::string text;
        int left, top, pixelHeight;
        Colour colour;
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
    const std::vector<const Control*>& announced() const { return announced_; }
    // The native control made for a windowed control.
    NullControl& native(const WindowedControl& control) const { return static_cast<NullControl&>(*control.native()); }

    // The timer runs on a clock of the platform's own, in milliseconds, that
    // moves only when advanced: advance fires the timer each time it falls
    // due on the way, through the Session, as the event loop would.
    int now() const { return now_; }
    void advance(Session& session, int milliseconds);
    bool timerRunning() const { return timerDue_.has_value(); }
    // Whether the scroll bars are native, working the pointer themselves,
    // rather than the core's.
    bool nativeScrollBars = false;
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
    NativeControls* nativeControls() override { return this; }
    PaintedControls* paintedControls() override { return nativeScrollBars ? nullptr : this; }
    void startTimer(int milliseconds) override { timerDue_ = now_ + milliseconds; }
    void cancelTimer() override { timerDue_.reset(); }
    Colour systemColour(int index) const override { return lightSchemeColour(index); }
    int measureText(const std::string& text, const TextStyle& style) override;
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override;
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
    std::vector<const Control*> announced_;
    int now_ = 0;
    std::optional<int> timerDue_;
};

} // namespace forms
