#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "forms/colour.h"
#include "forms/errors.h"

// The three colour channels: what each is called, the colour it gives a disc
// and the caption it gives a label for a value, how a colour is said, and the
// window's channel values. Channel 1 is red, 2 green, 3 blue; any other index raises the
// subscript error.
namespace channels {

// The caption's prefix without its equals sign, as in "赤(Red)".
std::string channelName(std::int16_t channel);
// The value in the channel's own byte of a colour value, the others 0.
forms::Colour channelColour(std::int16_t channel, std::int16_t value);
// "赤(Red)= 255[FF]": the prefix, the decimal text, the last two
// hexadecimal digits in brackets.
std::string channelCaption(std::int16_t channel, std::int16_t value);

// How a colour is said to assistive technology: each channel's kanji and its
// value, as in "赤 255、緑 0、青 0".
std::string colourDescription(forms::Colour colour);

// The window's channel values, indexes 0 to 3; slot i holds the value last
// read from slider i. An index outside 0..3 (a negative one included) raises
// the subscript error.
class ChannelValues {
public:
    std::int16_t operator()(std::int16_t index) const { return values_[checked(index)]; }
    void set(std::int16_t index, std::int16_t value) { values_[checked(index)] = value; }

private:
    static std::size_t checked(std::int16_t index)
    {
        const auto slot = static_cast<std::uint16_t>(index);
        if (slot >= std::tuple_size_v<decltype(values_)>)
            forms::raise(forms::ErrorKind::SubscriptOutOfRange);
        return slot;
    }

    std::array<std::int16_t, 4> values_{};
};

} // namespace channels
