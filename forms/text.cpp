#include "forms/text.h"

namespace forms {

std::string decimalText(std::int16_t value)
{
    const bool negative = value < 0;
    int magnitude = negative ? -static_cast<int>(value) : value;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return (negative ? "-" : " ") + digits;
}

std::string hexText(std::int16_t value)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    auto bits = static_cast<std::uint16_t>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), hexDigits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    return digits;
}

std::string lastChars(const std::string& text, std::size_t count)
{
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        --start;
        // Step over UTF-8 continuation bytes to the start of the code point.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        --count;
    }
    return text.substr(start);
}

} // namespace forms
