#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The toolkit's fixed text conversions. They never consult the locale, so a
// caption reads the same on every machine.
namespace forms {

// Decimal digits preceded by one space for zero or positive values and by "-"
// for negative ones: " 255", "-1".
std::string decimalText(std::int16_t value);

// Upper-case hexadecimal digits without leading zeros; a negative value is
// written as its 16-bit two's complement: "FF", "0", "FFFF" for -1.
std::string hexText(std::int16_t value);

// The same two, written back from end into a buffer that has room for them
// (6 and 4 characters); each returns where its text starts. For texts made of
// several, such as a caption with both, in one allocation.
char* writeDecimal(std::int16_t value, char* end);
char* writeHex(std::int16_t value, char* end);

// The last count characters (code points) of a UTF-8 text, or all of it.
std::string lastChars(const std::string& text, std::size_t count);

} // namespace forms
