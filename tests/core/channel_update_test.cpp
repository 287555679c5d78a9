// The channel update: each slider's caption, disc colour and stored value, and how a disc is said.
#include <gtest/gtest.h>

#include <string>

#include "window/form1.h"
#include "core/started_form.h"

namespace {

// Drives the sliders of a freshly started form and compares caption, disc colour and stored value
// with a table of expected looks. One table serves all three channels: the caption is a channel's
// prefix plus the digits, and the disc colour is the red value shifted into that channel's byte.
// The later tests begin from the starting value of 255 in each channel.
struct Look {
    std::int16_t value;
    const char* digits; // what follows the prefix
    forms::Colour red;  // colour of the red disc
};

// The digits are the value in decimal, then as two upper-case hex digits, padded with a zero below
// 16: 9 gives 09, 16 gives 10.
const Look looks[] = {
    {0, " 0[00]", 0x00000000},   {1, " 1[01]", 0x00000001},   {9, " 9[09]", 0x00000009},
    {10, " 10[0A]", 0x0000000A}, {15, " 15[0F]", 0x0000000F}, {16, " 16[10]", 0x00000010},
    {100, " 100[64]", 0x00000064}, {128, " 128[80]", 0x00000080}, {245, " 245[F5]", 0x000000F5},
    {254, " 254[FE]", 0x000000FE}, {255, " 255[FF]", 0x000000FF},
};

// Indexed by channel - 1, as channels count from 1.
const char* const prefixes[] = {"赤(Red)=", "緑(Green)=", "青(Blue)="};

TEST(ChannelUpdate, CaptionAndColourOfEveryChannelFollowTheValue)
{
    StartedForm started;
    auto& form = started.form;
    for (std::int16_t channel = 1; channel <= 3; ++channel)
        for (const Look& look : looks) {
            // The form starts at 255 and the table at 0, so every commit changes the value, even
            // the last row's 255, which follows 254.
            started.commit(form.hscrColor(channel), look.value);
            const std::string expected = std::string(prefixes[channel - 1]) + look.digits;
            EXPECT_EQ(form.lblColor(channel).caption(), expected);
            // Red is the lowest byte: 245 is 0x0000F5 on channel 1, 0x00F500 on channel 2 and
            // 0xF50000 on channel 3.
            EXPECT_EQ(form.shpBox(channel).backColour(), look.red << (8 * (channel - 1))) << expected;
            EXPECT_EQ(form.intColor(channel), look.value);
        }
}

TEST(ChannelUpdate, ChangesOnlyItsOwnChannel)
{
    StartedForm started;
    auto& form = started.form;
    started.commit(form.hscrColor(2), 245);
    EXPECT_EQ(form.lblColor(2).caption(), "緑(Green)= 245[F5]");
    EXPECT_EQ(form.shpBox(2).backColour(), 0x0000F500u);
    EXPECT_EQ(form.lblColor(1).caption(), "赤(Red)= 255[FF]");
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
    EXPECT_EQ(form.shpBox(1).backColour(), 0x000000FFu);
    EXPECT_EQ(form.shpBox(3).backColour(), 0x00FF0000u);
    // Element 0 belongs to no slider and must stay 0.
    EXPECT_EQ(form.intColor(0), 0);
}

TEST(ChannelUpdate, TheSameValueAgainChangesNothingAndRepaintsNothing)
{
    StartedForm started;
    auto& form = started.form;
    const std::int16_t channel = 3;
    // Calls the change handler directly while the slider still holds its starting 255.
    window::hscrColorChange(form, channel);
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
    EXPECT_FALSE(form.hasChanges());
}

TEST(ChannelUpdate, EachDiscIsSaidInItsCurrentColour)
{
    StartedForm started;
    auto& form = started.form;
    started.commit(form.hscrColor(2), 9);
    EXPECT_EQ(form.shpBox(1).spokenDescription(), "赤 255、緑 0、青 0");
    EXPECT_EQ(form.shpBox(2).spokenDescription(), "赤 0、緑 9、青 0");
    EXPECT_EQ(form.shpBox(3).spokenDescription(), "赤 0、緑 0、青 255");
}

} // namespace
