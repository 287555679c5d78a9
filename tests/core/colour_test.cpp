// Colour contrast, and the back colour a label keeps or gives up for a readable one.
#include <gtest/gtest.h>

#include "forms/colour.h"

namespace {

using forms::Colour;
using forms::rgb;

// A scheme of white text on black, as a high-contrast one is.
class DarkScheme : public forms::SystemColours {
public:
    Colour systemColour(int index) const override
    {
        // Every index but these two gives black, the window colour included, so a fallback to
        // windowColour shows up as rgb(0, 0, 0).
        const bool text = index == forms::systemColourIndex(forms::windowTextColour) ||
                          index == forms::systemColourIndex(forms::buttonTextColour);
        return text ? rgb(255, 255, 255) : rgb(0, 0, 0);
    }
};

class LightScheme : public forms::SystemColours {
public:
    Colour systemColour(int index) const override { return forms::lightSchemeColour(index); }
};

TEST(Contrast, RunsFromOneForTheSameColourToTwentyOneForBlackAndWhite)
{
    EXPECT_DOUBLE_EQ(forms::contrastRatio(rgb(12, 34, 56), rgb(12, 34, 56)), 1.0);
    EXPECT_NEAR(forms::contrastRatio(rgb(0, 0, 0), rgb(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(forms::contrastRatio(rgb(255, 255, 255), rgb(0, 0, 0)), 21.0, 1e-9);
}

struct BackCase {
    const char* name;
    Colour back, text;
    bool darkScheme;
    Colour expected;
};

void PrintTo(const BackCase& row, std::ostream* out) { *out << row.name; }

class ReadableBack : public testing::TestWithParam<BackCase> {};

TEST_P(ReadableBack, IsTheOwnBackWhileTheTextReadsOnIt)
{
    const BackCase& c = GetParam();
    const DarkScheme dark;
    const LightScheme light;
    // The two schemes are unrelated classes, so one operand has to be cast to the base for the
    // conditional to have a common type.
    const forms::SystemColours& scheme =
        c.darkScheme ? static_cast<const forms::SystemColours&>(dark) : light;
    EXPECT_EQ(forms::readableBack(c.back, c.text, forms::windowColour, scheme), c.expected);
}

constexpr Colour lightGreen = rgb(192, 255, 192);

// In the second row the scheme makes the text white, which hardly shows on light green, so the
// window colour, black here, is expected. The fourth row has a contrast of only about 3.9, yet
// keeps its back: its text is a plain colour, not one the scheme replaces.
const BackCase backCases[] = {
    {"WindowTextOnLightGreenInTheLightScheme", lightGreen, forms::windowTextColour, false, lightGreen},
    {"WindowTextOnLightGreenInTheDarkScheme", lightGreen, forms::windowTextColour, true, rgb(0, 0, 0)},
    {"WindowTextOnBlackInTheDarkScheme", rgb(0, 0, 0), forms::windowTextColour, true, rgb(0, 0, 0)},
    {"ItsOwnRedOnLightYellowInTheDarkScheme", rgb(255, 255, 192), rgb(255, 0, 0), true, rgb(255, 255, 192)},
    {"ASystemBackAsTheSchemeGivesIt", forms::windowColour, forms::windowTextColour, true, rgb(0, 0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadableBack, testing::ValuesIn(backCases),
                         [](const testing::TestParamInfo<BackCase>& row) {
                             return std::string(row.param.name);
                         });

// A scheme whose window text is a colour of the test's, every other colour
// one that no test colour is.
class TextScheme : public forms::SystemColours {
public:
    explicit TextScheme(Colour text) : text_(text) {}
    Colour systemColour(int index) const override
    {
        // The sweep's components are multiples of 17, so rgb(1, 2, 3) can't equal a back colour
        // under test and a fallback is never mistaken for the own back.
        return index == forms::systemColourIndex(forms::windowTextColour) ? text_ : rgb(1, 2, 3);
    }

private:
    Colour text_;
};

// The own back exactly when the contrast, as contrastRatio gives it, reaches
// 4.5, however the rule comes to it: over pairs of colours on both sides.
TEST(ReadableBack, IsTheOwnBackExactlyWhenTheContrastReaches4point5)
{
    // Four bits a component, spread over 0 to 255.
    const auto spread = [](int bits) { return rgb((bits >> 8) * 17, ((bits >> 4) & 15) * 17, (bits & 15) * 17); };
    // Counts the pairs by outcome: index 0 for text that doesn't read, 1 for text that does.
    int each[2] = {};
    for (int back = 0; back < 4096; back += 7)
        for (int text = 0; text < 4096; text += 5) {
            const Colour backColour = spread(back), textColour = spread(text);
            const bool reads = forms::contrastRatio(textColour, backColour) >= forms::readableContrast;
            ++each[reads];
            EXPECT_EQ(forms::readableBack(backColour, forms::windowTextColour, forms::windowColour,
                                          TextScheme(textColour)),
                      reads ? backColour : rgb(1, 2, 3))
                << std::hex << textColour << " on " << backColour;
        }
    // Without these counts the sweep would still pass if all its pairs fell on one side of the
    // limit.
    EXPECT_GT(each[0], 1000);
    EXPECT_GT(each[1], 1000);
}

} // namespace
