#pragma once

#include <array>
#include <cstdint>

#include "forms/errors.h"

namespace channels {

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
