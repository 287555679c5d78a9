#include "forms/text.h"

#include <iterator>

namespace forms {

// Each written from its last digit back: the fit of a channel's label makes
// 256 captions at start-up.
char* writeDecimal(std::int16_t value, char* end)
{
    int magnitude = value < 0 ? -static_cast<int>(value) : value;
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    *--end = value < 0 ? '-' : ' ';
    return end;
}

char* writeHex(std::int16_t value, char* end)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    auto bits = static_cast<std::uint16_t>(value);
    do {
        *--end = hexDigits[bits & 0xF];
        bits = static_cast<std::uint16_t>(bits >> 4);
    } while (bits != 0);
    return end;
}

std::string decimalText(std::int16_t value)
{
    char text[6]; // "-32768"
    return std::string(writeDecimal(value, std::end(text)), std::end(text));
}

std::string hexText(std::int16_t value)
{
    char text[4]; // "FFFF"
    return std::string(writeHex(value, std::end(text)), std::end(text));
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
