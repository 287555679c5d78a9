// The null test host: a platform without a display that records what the Session asks of it.
#include "tests/null_host/null_platform.h"

#include "forms/control_painter.h"
#include "forms/geometry.h"

namespace forms {

// Holds the window as a bitmap and a list of areas waiting to be painted, and leaves painting and
// time to the test. createWindow must come first, because it stores the form and Session that
// later calls dereference. After that showWindow and invalidate queue areas, present paints them
// through the Session, and advance fires the timer the Session started.
NullPlatform::NullPlatform(double twipsPerPixel, std::optional<float> frameWidth)
    : twipsPerPixel_(twipsPerPixel), frameWidth_(frameWidth)
{
}

void NullPlatform::createWindow(const Form& form, Session& session)
{
    form_ = &form;
    session_ = &session;
    createBitmap();
}

void NullPlatform::createBitmap()
{
    const PixelSize client = clientPixels(form_->clientWidth(), form_->clientHeight(), twipsPerPixel_);
    bitmap_ = Bitmap(client.width, client.height);
}

void NullPlatform::changeDensity(double twipsPerPixel)
{
    twipsPerPixel_ = twipsPerPixel;
    createBitmap();
    pending_.clear(); // areas of the old density
    // Told last, so that it finds the new scale and bitmap, and areas it invalidates in reply are
    // not cleared with the old ones.
    session_->densityChanged();
}

void NullPlatform::showWindow()
{
    shown_ = true;
    pending_.push_back(bitmap_.rect());
}

std::vector<PixelRect> NullPlatform::present(Session& session)
{
    std::vector<PixelRect> painted;
    for (const PixelRect& area : pending_) {
        // An area reaching past the bitmap is cut to it; one wholly outside is neither painted nor
        // returned.
        const PixelRect clipped = area.intersected(bitmap_.rect());
        if (!clipped.empty()) {
            session.paint(bitmap_.view(), clipped);
            painted.push_back(clipped);
        }
    }
    pending_.clear();
    return painted;
}

void NullPlatform::advance(Session& session, int milliseconds)
{
    const int end = now_ + milliseconds;
    while (timerDue_ && *timerDue_ <= end) {
        now_ = *timerDue_;
        // Cleared before the call, so that a timer the Session restarts inside it survives,
        // counted from the due time. Due at 250 and restarted for 50 each time, an advance from 0
        // to 1000 fires 16 times.
        timerDue_.reset();
        session.timerElapsed();
    }
    now_ = end;
}

std::optional<float> NullPlatform::outerWidth() const
{
    if (!frameWidth_ || !form_)
        return std::nullopt;
    return form_->clientWidth() + 2 * *frameWidth_;
}

// A tenth of the pixel height per byte of the text, so that a smaller font
// measures narrower.
int NullPlatform::measureText(const std::string& text, const TextStyle& style)
{
    // The division drops the fraction: three bytes at 17 pixels measure 51 / 10, which is 5.
    return static_cast<int>(text.size()) * style.pixelHeight / 10;
}

void NullPlatform::drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                            const TextStyle& style, Colour colour)
{
    // A line as wide as the text measures, one row below the top.
    captions_.push_back({text, x, y, style.pixelHeight, colour});
    Painter(view, clip).fillRect({x, y + 1, x + measureText(text, style), y + 2}, colour);
}

NullPlatform::NullControl& NullPlatform::native(const WindowedControl& control) const
{
    NativeControl* native = control.native();
    if (const auto* peer = dynamic_cast<const PaintedControlPeer*>(native))
        native = peer->standIn();
    return dynamic_cast<NullControl&>(*native);
}

ControlsShownBy NullPlatform::controlsShownBy() const
{
    // NativeWithCorePointer counts as shown by the window system, although paintedControls()
    // returns an object in that mode too.
    const bool painted = controls == Controls::Painted || controls == Controls::PaintedOverStandIns;
    return painted ? ControlsShownBy::Session : ControlsShownBy::WindowSystem;
}

std::unique_ptr<NativeControl> NullPlatform::createScrollBar(ScrollBar& control)
{
    return std::make_unique<NullControl>(*this, control);
}

std::unique_ptr<NativeControl> NullPlatform::createButton(Button& control)
{
    return std::make_unique<NullControl>(*this, control);
}

void NullPlatform::showErrorReport(const std::string& title, const std::string& text)
{
    reports_.push_back(title + "\n" + text);
}

} // namespace forms
