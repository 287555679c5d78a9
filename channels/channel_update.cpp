#include "channels/channel_update.h"

#include "window/form1.h"

namespace channels {

void hscrColorChange(window::Form1& form, const std::int16_t& index)
{
    const std::int16_t value = form.hscrColor(index).value();
    form.intColor.set(index, value);
    // Slot 0 exists but belongs to no channel: nothing to show for it.
    if (index == 0)
        return;
    form.shpBox(index).setBackColour(channelColour(index, form.intColor(index)));
    form.lblColor(index).setCaption(channelCaption(index, form.intColor(index)));
}

} // namespace channels
