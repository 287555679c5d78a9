// Fitting captions into a label with few measurements, and the choice of a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "channels/channel.h"
#include "forms/controls.h"
#include "forms/text_fit.h"

namespace {

// An engine with fractional advances that rounds each line's width as the
// row says, adds a pixel to every line where asked (as one that overstrikes
// for bold does), kerns one pair and joins "ff" into one narrower glyph, and
// counts what it is asked to measure.
struct FractionalEngine : forms::TextEngine {
    enum class Rounding { Up, Nearest };
    explicit FractionalEngine(Rounding mode, int extra = 0) : rounding(mode), overstrike(extra) {}

    static double advance(unsigned char byte, int pixelHeight)
    {
        // Digits alike, letters and the rest of varied widths, multi-byte
        // characters as wide as their bytes together.
        const double em = pixelHeight / 16.0;
        if (byte >= '0' && byte <= '9')
            return 9.3 * em;
        return (5 + (byte % 11) * 0.61) * em;
    }

    int measureText(const std::string& text, const forms::TextStyle& style) override
    {
        ++measured;
        charactersMeasured += text.size();
        if (first.empty())
            first = text;
        heights.insert(style.pixelHeight);
        double width = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "ff") == 0) {
                width += 1.2 * advance('f', style.pixelHeight);
                ++i;
                continue;
            }
            width += advance(static_cast<unsigned char>(text[i]), style.pixelHeight);
            if (text.compare(i, 2, "AV") == 0)
                width -= 0.8;
        }
        return static_cast<int>(rounding == Rounding::Up ? std::ceil(width) : std::round(width)) + overstrike;
    }
    void drawText(const forms::BitmapView&, const forms::PixelRect&, int, int, const std::string&,
                  const forms::TextStyle&, forms::Colour) override
    {
    }

    Rounding rounding;
    int overstrike;
    int measured = 0;
    std::size_t charactersMeasured = 0; // in bytes
    std::string first;                  // the first line measured
    std::set<int> heights;
};

// The fit measuring every line, as the fitted style must come out.
int fittedByMeasuringAll(const std::vector<std::string>& texts, int pixelHeight, int width, forms::TextEngine& text)
{
    forms::TextStyle style;
    for (style.pixelHeight = pixelHeight; style.pixelHeight > 1; --style.pixelHeight) {
        int widest = 0;
        for (const std::string& line : texts)
            widest = std::max(widest, text.measureText(line, style));
        if (widest <= width - 2)
            break;
    }
    return style.pixelHeight;
}

std::vector<std::string> captionsOf(std::int16_t channel)
{
    std::vector<std::string> captions;
    for (std::int16_t value = 0; value <= 255; ++value)
        captions.push_back(channels::channelCaption(channel, value));
    return captions;
}

struct FitCase {
    const char* name;
    std::vector<std::string> texts;
    FractionalEngine::Rounding rounding;
};

// Every width from far too narrow to roomy: the fitted height is the one
// measuring every line gives, so every line fits and none is made smaller
// than it must be.
TEST(TextFit, EveryLineFitsAndNoneIsMadeSmallerThanMeasuringEachGives)
{
    const FitCase cases[] = {
        {"green captions, widths rounded up", captionsOf(2), FractionalEngine::Rounding::Up},
        {"green captions, widths rounded to nearest", captionsOf(2), FractionalEngine::Rounding::Nearest},
        {"a ligature that a run of the letter hides",
         {"offff", "ffffffff", "staff", "of", "xff"},
         FractionalEngine::Rounding::Nearest},
        {"a kerned pair", {"AVAVAV", "AAVVAV", "VAVAVA", "AVAVAVAV"}, FractionalEngine::Rounding::Up},
    };
    const forms::Font font{"", 0, 12.75, 700};
    for (const FitCase& row : cases)
        for (const int overstrike : {0, 1})
            for (int width = 20; width <= 260; ++width) {
                FractionalEngine fitting(row.rounding, overstrike), measuring(row.rounding, overstrike);
                const int designed = forms::textStyleOf(font, 15).pixelHeight;
                EXPECT_EQ(forms::fittedTextStyle(forms::textStyleOf(font, 15), width, row.texts, fitting).pixelHeight,
                          fittedByMeasuringAll(row.texts, designed, width, measuring))
                    << row.name << ", overstrike " << overstrike << ", " << width << " pixels";
            }
}

// Captions that differ in their digits share their characters: where they
// fit with a few pixels to spare, few are measured whole, and the characters
// measured in all are those of a few captions.
TEST(TextFit, CaptionsWithAFewPixelsToSpareAreNotMeasuredOneByOne)
{
    const forms::Font font{"", 0, 12.75, 700};
    const std::vector<std::string> captions = captionsOf(2);
    for (const auto rounding : {FractionalEngine::Rounding::Up, FractionalEngine::Rounding::Nearest})
        for (const int overstrike : {0, 1}) {
            FractionalEngine measuring(rounding, overstrike), engine(rounding, overstrike);
            int widest = 0;
            for (const std::string& caption : captions)
                widest = std::max(widest, measuring.measureText(caption, forms::textStyleOf(font, 15)));
            EXPECT_EQ(forms::fittedTextStyle(forms::textStyleOf(font, 15), widest + 2 + 8, captions, engine).pixelHeight, 17);
            EXPECT_LT(engine.measured, 100) << "of " << captions.size() << " captions, overstrike " << overstrike;
            // The runs that refine its bounds are short where the room allows.
            EXPECT_LT(engine.charactersMeasured, 16 * captions.back().size()) << "overstrike " << overstrike;
        }
}

// The caption a label shows is measured to be drawn anyway: of the longest
// captions it is the one the fit measures first, so that the fit and the
// drawing share the measurement.
TEST(TextFit, TheCaptionShownIsTheFirstOfTheLongestMeasured)
{
    const forms::Font font{"", 0, 12.75, 700};
    const std::vector<std::string> captions = captionsOf(1);
    for (const std::string& shown : {captions[255], captions[100], captions[9]}) {
        FractionalEngine engine(FractionalEngine::Rounding::Up);
        forms::fittedTextStyle(forms::textStyleOf(font, 15), 200, captions, engine, shown);
        // A caption of fewer characters than the longest is not the first guess.
        EXPECT_EQ(engine.first, shown == captions[9] ? captions[100] : shown) << shown;
    }
}

// Captions far wider than their room at the designed height: the height is
// found from the widest one's width, not by trying every height below (each
// a font for a real engine to load).
TEST(TextFit, CaptionsTooWideAreFittedFromFewHeights)
{
    const forms::Font font{"", 0, 12.75, 700};
    const std::vector<std::string> captions = captionsOf(3);
    for (const int width : {60, 100, 140}) {
        FractionalEngine engine(FractionalEngine::Rounding::Up), measuring(FractionalEngine::Rounding::Up);
        const forms::TextStyle designed = forms::textStyleOf(font, 15);
        EXPECT_EQ(forms::fittedTextStyle(designed, width, captions, engine).pixelHeight,
                  fittedByMeasuringAll(captions, designed.pixelHeight, width, measuring));
        EXPECT_LE(engine.heights.size(), 3u) << width << " pixels";
    }
}

// The red captions with the channel's name said times times over, as a
// longer name would make them.
std::vector<std::string> longerCaptions(int times)
{
    std::vector<std::string> captions = captionsOf(1);
    for (std::string& caption : captions) {
        const std::string name = caption.substr(0, caption.find('='));
        for (int more = 1; more < times; ++more)
            caption.insert(0, name);
    }
    return captions;
}

// The characters of a line of UTF-8.
std::size_t charactersOf(const std::string& line)
{
    return std::count_if(line.begin(), line.end(), [](char byte) { return (byte & 0xC0) != 0x80; });
}

// Captions with the name four and sixteen times over, in the label's room:
// the height found is the one measuring every line gives, from measurements
// that grow no faster than the captions' characters.
TEST(TextFit, ALongerCaptionCostsMeasurementsNoFasterThanItGrows)
{
    const forms::Font font{"", 0, 12.75, 700};
    const forms::TextStyle designed = forms::textStyleOf(font, 15);
    const int room = 2600 / 15;
    std::map<int, int> measured;
    std::map<int, double> characters;
    for (const int times : {1, 4, 16}) {
        const std::vector<std::string> captions = longerCaptions(times);
        characters[times] = static_cast<double>(charactersOf(captions.back()));
        for (const auto rounding : {FractionalEngine::Rounding::Up, FractionalEngine::Rounding::Nearest}) {
            FractionalEngine engine(rounding), measuring(rounding);
            EXPECT_EQ(forms::fittedTextStyle(designed, room, captions, engine).pixelHeight,
                      fittedByMeasuringAll(captions, designed.pixelHeight, room, measuring))
                << times << " times as long";
            measured[times] = std::max(measured[times], engine.measured);
        }
    }
    for (const int times : {4, 16})
        EXPECT_LE(measured[times], measured[1] * characters[times] / characters[1]) << "the name " << times << " times";
}

// A machine has the face asked for, only some of the stand-ins, or none.
TEST(Faces, TheFaceAskedForElseTheFirstStandInTheMachineHasElseNone)
{
    struct Machine {
        const char* name;
        std::vector<std::string> installed;
        std::optional<std::string> used;
    };
    const Machine machines[] = {
        {"has the face", {"IPAPGothic", "Designed Face"}, "Designed Face"},
        {"has later stand-ins only", {"VL PGothic", "IPAPGothic"}, "IPAPGothic"},
        {"has none of them", {"Some Serif"}, std::nullopt},
    };
    for (const Machine& machine : machines) {
        const auto installed = [&](const std::string& face) {
            return std::find(machine.installed.begin(), machine.installed.end(), face) !=
                   machine.installed.end();
        };
        EXPECT_EQ(forms::resolveFace("Designed Face", installed), machine.used) << machine.name;
    }
}

} // namespace
