// The change handler of hscrColor, what one slider does to the window: it
// stores the slider's value and shows it, the channel's colour on its disc
// and its caption on its label. The mixing happens on screen, where the discs
// are drawn with the merge pen.

#include "window/form1.h"

namespace window {

void hscrColorChange(Form1& form, const std::int16_t& index)
{
    const std::int16_t value = form.hscrColor(index).value();
    form.intColor.set(index, value);
    // Slot 0 exists but belongs to no channel: nothing to show for it.
    if (index == 0)
        return;
    form.shpBox(index).setBackColour(channels::channelColour(index, form.intColor(index)));
    form.lblColor(index).setCaption(channels::channelCaption(index, form.intColor(index)));
}

} // namespace window
