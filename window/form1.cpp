/*
 * Builds the colour-mixing window in its designed state. The button and title are constructed as
 * members, the sliders, discs and labels are added to their control arrays one by one, and a loop
 * over channels 1 to 3 then ties together the three controls that share an index. That loop and
 * the stacking list look elements up by index, so they must come after every add. form1Load later
 * replaces most of the bounds and, through hscrColorChange, the captions and disc colours.
 */
#include "window/form1.h"

#include "resources/icon.h"

namespace window {
namespace {

constexpr const char* gothic = "ＭＳ Ｐゴシック";
constexpr int shiftJis = 128;

const forms::Font titleFont{gothic, shiftJis, 20.25, 400};
const forms::Font channelFont{gothic, shiftJis, 12.75, 700};
const forms::Font buttonFont{gothic, shiftJis, 12, 700};

constexpr forms::Colour black = forms::rgb(0, 0, 0);
constexpr forms::Colour lightGreen = forms::rgb(192, 255, 192);
constexpr forms::Colour lightYellow = forms::rgb(255, 255, 192);
constexpr forms::Colour lightRed = forms::rgb(255, 128, 128);

// Value and range here are only the designed state: form1Load later gives each slider the value
// 255, so the 3 passed for slider 3 does not last.
void defineSlider(forms::ScrollBar& slider, int tabIndex, std::int16_t value)
{
    slider.setTabIndex(tabIndex);
    slider.setMax(255);
    slider.setValue(value);
}

// The caption is a placeholder until hscrColorChange writes the channel's own. The text colour set
// here stays, as neither handler changes it.
void defineChannelLabel(forms::Label& label, int tabIndex, forms::Colour textColour)
{
    label.setTabIndex(tabIndex);
    label.setCaption("Label1");
    label.setBackColour(lightYellow);
    label.setForeColour(textColour);
    label.setFont(channelFont);
}

// The opaque back is what lets the back colour set by hscrColorChange show on the disc.
void defineColourDisc(forms::Shape& disc)
{
    disc.setBackStyle(forms::BackStyle::Opaque);
}

} // namespace

// Bounds in twips; controls in the order of the definition, topmost first.
Form1::Form1()
    : forms::Form("Form1", 7770, 8175),
      Command1(*this, "Command1", {5880, 5640, 1455, 615}),
      Label1(*this, "Label1", forms::notInArray, {2040, 120, 3855, 495})
{
    setCaption("ホロテ２（加色混合）");
    setBackColour(black);
    setIcon(resources::iconFile(), resources::iconImages());
    setTag("B");
    setLinkTopic("Form1");

    Command1.setCaption("終 了");
    Command1.setBackColour(lightRed);
    Command1.setFont(buttonFont);
    Command1.setTabIndex(7);

    // The index, not the order of adding, names the channel. Tab indexes 0, 1 and 2 go to sliders
    // 1, 3 and 2.
    defineSlider(hscrColor.add(*this, 2, forms::Bounds{4200, 1200, 2535, 255}), 2, 0);
    defineSlider(hscrColor.add(*this, 3, forms::Bounds{2160, 6000, 2535, 255}), 1, 3);
    defineSlider(hscrColor.add(*this, 1, forms::Bounds{240, 1200, 2535, 255}), 0, 0);
    defineColourDisc(shpBox.add(*this, 2, forms::Bounds{3480, 1680, 2535, 2175}));
    defineColourDisc(shpBox.add(*this, 3, forms::Bounds{2640, 4200, 1695, 1695}));

    Label1.setTabIndex(6);
    Label1.setCaption("ホロテ ２（加色混合）");
    Label1.setBackColour(lightGreen);
    Label1.setForeColour(forms::windowTextColour);
    Label1.setFont(titleFont);

    defineChannelLabel(lblColor.add(*this, 2, forms::Bounds{4200, 720, 2655, 375}), 5, forms::rgb(0, 192, 0));
    defineChannelLabel(lblColor.add(*this, 3, forms::Bounds{1920, 6360, 3015, 375}), 4, forms::rgb(0, 0, 255));
    defineChannelLabel(lblColor.add(*this, 1, forms::Bounds{240, 720, 2535, 375}), 3, forms::rgb(255, 0, 0));
    defineColourDisc(shpBox.add(*this, 1, forms::Bounds{720, 1560, 2535, 2535}));

    // The backing-disc template has no outline, and with its transparent back
    // and no fill it paints nothing on the black window; hidden itself, it
    // lends its settings to the backing discs made at start-up.
    forms::Shape& backing = shpBack.add(*this, 0, forms::Bounds{360, 4320, 1455, 1335});
    backing.setBackColour(black);
    backing.setBorderStyle(forms::BorderStyle::None);
    // form1Load therefore shows each backing disc explicitly after creating it.
    backing.setVisible(false);

    for (std::int16_t i = 1; i <= 3; ++i) {
        // The font of a channel label fits every caption its channel can show.
        std::vector<std::string> captions;
        // One caption for each slider value, 0 to 255 inclusive.
        captions.reserve(256);
        for (std::int16_t value = 0; value <= 255; ++value)
            captions.push_back(channels::channelCaption(i, value));
        lblColor(i).setFitTexts(std::move(captions));
        hscrColor(i).setAccessibleName(channels::channelName(i));
        hscrColor(i).setLabel(&lblColor(i));
        shpBox(i).setAccessibleName(channels::channelName(i) + "の円");
        shpBox(i).describeColour = channels::colourDescription;
    }

    // Lists the discs, labels and backing template in the order they were created above; the
    // sliders and the button are not in it.
    setStackingOrder({&shpBox(2), &shpBox(3), &Label1, &lblColor(2), &lblColor(3), &lblColor(1), &shpBox(1),
                      &shpBack(0)});
}

} // namespace window
