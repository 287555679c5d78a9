#include "channels/channel.h"

#include <cstring>
#include <iterator>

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
    // rgb keeps the low byte, so 256 gives 0 and -1 gives 255.
    return forms::rgb(byte == 0 ? value : 0, byte == 1 ? value : 0, byte == 2 ? value : 0);
}

std::string channelCaption(std::int16_t channel, std::int16_t value)
{
    // The digits written back from the end of a buffer, then the caption
    // made of the prefix and them in one allocation.
    const char* prefix = channelFor(channel).captionPrefix;
    char digits[10]; // "-32768[FF]"
    char* const end = std::end(digits);
    *(end - 1) = ']';
    // The last two hexadecimal digits, a 0 before a single one: those of
    // the value's low byte.
    char* start = forms::writeHex(static_cast<std::int16_t>(value & 0xFF), end - 1);
    if (start == end - 2)
        *--start = '0';
    *--start = '[';
    start = forms::writeDecimal(value, start);
    const std::size_t prefixLength = std::strlen(prefix);
    std::string caption;
    caption.reserve(prefixLength + static_cast<std::size_t>(end - start));
    caption.append(prefix, prefixLength).append(start, end);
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
