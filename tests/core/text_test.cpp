// The program's fixed text conversions: decimal, hexadecimal and the last characters.
#include <gtest/gtest.h>

#include "forms/text.h"

namespace {

// Checks the three text conversions against literal strings. Each table row goes through both
// decimalText and hexText, so one row fixes both forms of a 16-bit value.
struct Conversion {
    std::int16_t value;
    const char* decimal;
    const char* hex;
};

TEST(TextConversions, DecimalHasASignPositionAndHexIsUpperCaseTwosComplement)
{
    const Conversion table[] = {
        {0, " 0", "0"},        {9, " 9", "9"},          {10, " 10", "A"},        {255, " 255", "FF"},
        {4096, " 4096", "1000"}, {32767, " 32767", "7FFF"}, {-1, "-1", "FFFF"},     {-256, "-256", "FF00"},
        {-32768, "-32768", "8000"},
    };
    // The value streamed after each comparison names the failing row, and EXPECT lets the
    // remaining rows run.
    for (const auto& row : table) {
        EXPECT_EQ(forms::decimalText(row.value), row.decimal) << row.value;
        EXPECT_EQ(forms::hexText(row.value), row.hex) << row.value;
    }
}

TEST(TextConversions, LastCharsCountsCharactersNotBytes)
{
    EXPECT_EQ(forms::lastChars("00F", 2), "0F");
    EXPECT_EQ(forms::lastChars("00", 2), "00");
    EXPECT_EQ(forms::lastChars("A", 5), "A");
    EXPECT_EQ(forms::lastChars("", 2), "");
    // In UTF-8 each of these characters takes three bytes, so the last two bytes would not even
    // make one character.
    EXPECT_EQ(forms::lastChars("赤緑青", 2), "緑青");
    EXPECT_EQ(forms::lastChars("赤(Red)", 0), "");
}

} // namespace
