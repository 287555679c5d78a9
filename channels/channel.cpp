#include "channels/channel.h"

#include <cstring>

#include "forms/text.h"

namespace channels {
namespace {

struct Channel {
    const char* captionPrefix;
    const char* kanji; // the colour's name as the description of a colour says it
    int byte;          // place of the channel in a colour value, red lowest
};

constexpr Channel channelTable[] = {
    {"赤(Red)=", "赤", 0},
    {"緑(Green)=", "緑", 1},
    {"青(Blue)=", "青", 2},
};

const Channel& channelFor(std::int16_t channel)
{
    if (channel < 1 || channel > 3)
        forms::raise(forms::ErrorKind::SubscriptOutOfRange);
    return channelTable[channel - 1];
}

int byteOf(forms::Colour colour, int byte)
{
    return static_cast<int>((colour >> (8 * byte)) & 0xFF);
}

} // namespace

std::string channelName(std::int16_t channel)
{
    const std::string prefix = channelFor(channel).captionPrefix;
    return prefix.substr(0, prefix.size() - 1);
}

forms::Colour channelColour(std::int16_t channel, std::int16_t value)
{
    const int byte = channelFor(channel).byte;
    return forms::rgb(byte == 0 ? value : 0, byte == 1 ? value : 0, byte == 2 ? value : 0);
}

std::string channelCaption(std::int16_t channel, std::int16_t value)
{
    // Appended in place, one allocation a caption (the digits fit in a
    // string's own room).
    const char* prefix = channelFor(channel).captionPrefix;
    std::string caption;
    caption.reserve(std::strlen(prefix) + 10); // at most "-32768[FF]"
    caption += prefix;
    caption += forms::decimalText(value);
    // The last two hexadecimal digits, a 0 before a single one: those of
    // the value's low byte.
    const std::string hex = forms::hexText(static_cast<std::int16_t>(value & 0xFF));
    caption += '[';
    if (hex.size() == 1)
        caption += '0';
    caption += hex;
    caption += ']';
    return caption;
}

std::string colourDescription(forms::Colour colour)
{
    std::string description;
    for (const Channel& channel : channelTable) {
        if (!description.empty())
            description += "、";
        description += channel.kanji;
        description += ' ';
        description += std::to_string(byteOf(colour, channel.byte));
    }
    return description;
}

} // namespace channels
