/*
 * Runs one form against a bitmap in memory. start keeps the form, raises Load and paints; it must
 * come before present, which uses that form unchecked. Handlers run through deliver, so a run-time
 * error ends in reportError, which sets ended_ and makes later commits and clicks do nothing.
 */
#include "forms/null/null_host.h"

#include <cmath>

namespace forms {

NullHost::NullHost(double twipsPerPixel, std::optional<float> frameWidth)
    : twipsPerPixel_(twipsPerPixel), frameWidth_(frameWidth)
{
}

void NullHost::start(Form& form)
{
    form_ = &form;
    form.setPeer(this);
    // Rounded up so that a part pixel at the edge has storage: 1000 twips at 15 take 67 pixels.
    bitmap_ = Bitmap(static_cast<int>(std::ceil(form.clientWidth() / twipsPerPixel_)),
                     static_cast<int>(std::ceil(form.clientHeight() / twipsPerPixel_)));
    // An error in Load leaves the form unpainted and shown_ false.
    if (!deliver(*this, [&] {
            if (form.onLoad)
                form.onLoad();
        }))
        return;
    form.paintAll(bitmap_, *this, twipsPerPixel_);
    shown_ = true;
}

void NullHost::commit(ScrollBar& scrollBar, std::int16_t value)
{
    if (!ended_)
        deliver(*this, [&] { scrollBar.commit(value); });
}

void NullHost::click(Button& button)
{
    if (!ended_)
        deliver(*this, [&] { button.click(); });
}

std::vector<PixelRect> NullHost::present() { return form_->paintChanged(bitmap_, *this, twipsPerPixel_); }

Colour NullHost::systemColour(int index) const
{
    // Window text is black as in the usual scheme; the others a neutral grey.
    return index == systemColourIndex(windowTextColour) ? rgb(0, 0, 0) : rgb(0xC0, 0xC0, 0xC0);
}

void NullHost::drawCaption(Bitmap& bitmap, const PixelRect& box, const PixelRect& clip, const Label& label,
                           Colour textColour, double)
{
    // One pixel per byte of the caption along the box's top row, centred.
    captions_.push_back({label.caption(), box, textColour});
    const int length = static_cast<int>(label.caption().size());
    // Four bytes in a box 10 wide start 3 pixels in; 14 bytes start 2 pixels left of the box, cut
    // only by clip.
    const int left = box.left + (box.width() - length) / 2;
    Painter(bitmap, clip).fillRect({left, box.top + 1, left + length, box.top + 2}, textColour);
}

void NullHost::reportError(const RuntimeError& error)
{
    errors_.push_back(error);
    ended_ = true;
}

std::optional<float> NullHost::outerWidth() const
{
    // Without a started form there is no client width to add the two frame sides to.
    if (!frameWidth_ || !form_)
        return std::nullopt;
    return form_->clientWidth() + 2 * *frameWidth_;
}

} // namespace forms
