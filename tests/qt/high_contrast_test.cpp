// The Qt host's controls in a high-contrast scheme and in the page's scheme, read back as pixels.
#include "shown_form.h"

#include <QPalette>

#include "fixtures/control_pixels.h"

namespace {

// A high-contrast scheme as a desktop's theme hands it to Qt: white text and
// edges on black, a yellow highlight.
QPalette highContrast()
{
    QPalette palette;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        palette.setColor(role, Qt::black);
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::Light,
          QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::yellow);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

class HighContrast : public ShownForm {
protected:
    void TearDown() override { QGuiApplication::setPalette(usual); }

    // How many pixels of an area of the window, in pixels at 96 dpi, have the
    // colour.
    int count(const QImage& image, const QRect& area, forms::Colour colour) const
    {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += pixel(image, x * 15.0, y * 15.0) == colour;
        return found;
    }
    static QRect pixelsOf(const forms::Bounds& bounds)
    {
        return QRect(static_cast<int>(bounds.left / 15), static_cast<int>(bounds.top / 15),
                     static_cast<int>(bounds.width / 15), static_cast<int>(bounds.height / 15));
    }

    const QPalette usual = QGuiApplication::palette();
};

constexpr forms::Colour black = forms::rgb(0, 0, 0);
constexpr forms::Colour white = forms::rgb(255, 255, 255);

// The scheme changes while the window is open, as a desktop switches it.
TEST_F(HighContrast, ControlsReadInTheSchemesColoursAndThePictureKeepsItsOwn)
{
    QGuiApplication::setPalette(highContrast());
    const QImage image = screenshot();

    // The picture is what the lesson is about: its colours stay.
    for (const Region& region : regions)
        EXPECT_EQ(pixel(image, region.x, region.y), region.mix(255, 255, 255)) << region.name;
    // A channel label's text has its channel's colour, which reads on the
    // label's own back: the label keeps its design.
    EXPECT_EQ(pixel(image, 820, 1080), 0x00C0FFFFu) << "channel label";

    // The title and the quit button write in the scheme's text colour, which
    // does not read on their designed backs: they take the scheme's back.
    const QRect title = pixelsOf(form.Label1.bounds());
    const QRect face = pixelsOf(form.Command1.bounds()).adjusted(8, 8, -8, -8);
    EXPECT_EQ(pixel(image, (title.left() + 2) * 15.0, (title.top() + 2) * 15.0), black) << "title label";
    EXPECT_EQ(pixel(image, face.left() * 15.0, face.top() * 15.0), black) << "quit button";
    EXPECT_GT(count(image, title, white), 100) << "the title's text";
    EXPECT_GT(count(image, face, white), 30) << "the quit button's caption";

    // The thumb of a slider stands out from its trough: its edge is drawn in
    // the scheme's text colour (the focused red one has its focus rectangle
    // there too, so the others show it).
    for (const int index : {2, 3}) {
        const QRect thumb = part(slider(index), Part::Thumb);
        EXPECT_GT(count(image, thumb, white), thumb.width()) << "the thumb of slider " << index;
    }
}

} // namespace

namespace {

// The page's scheme, the light one its stand-ins' style sheet paints in.
QPalette pageScheme()
{
    const auto colour = [](forms::Colour systemColour) {
        const forms::Colour c = forms::lightSchemeColour(forms::systemColourIndex(systemColour));
        return QColor(forms::redOf(c), forms::greenOf(c), forms::blueOf(c));
    };
    QPalette palette;
    const std::pair<QPalette::ColorRole, forms::Colour> roles[] = {
        {QPalette::Window, forms::windowColour},          {QPalette::WindowText, forms::windowTextColour},
        {QPalette::Button, forms::buttonFaceColour},      {QPalette::ButtonText, forms::buttonTextColour},
        {QPalette::Light, forms::buttonHighlightColour},  {QPalette::Midlight, forms::lightEdgeColour},
        {QPalette::Dark, forms::buttonShadowColour},      {QPalette::Shadow, forms::darkShadowColour},
        {QPalette::Highlight, forms::highlightColour},
    };
    for (const auto& [role, systemColour] : roles)
        palette.setColor(role, colour(systemColour));
    return palette;
}

class PageScheme : public HighContrast {};

// Under the page's scheme the window has the pixels the page shows: the
// table both hosts' tests read.
TEST_F(PageScheme, ControlsHaveThePagesPixels)
{
    QGuiApplication::setPalette(pageScheme());
    const QImage image = screenshot();
    const double ratio = window()->devicePixelRatio();
    for (const ControlPixel& sample : readControlPixels()) {
        // The middle of the pixel's device pixels.
        const QColor colour = image.pixelColor(static_cast<int>((sample.x + 0.5) * ratio),
                                               static_cast<int>((sample.y + 0.5) * ratio));
        EXPECT_EQ(forms::rgb(colour.red(), colour.green(), colour.blue()), sample.colour) << sample.what;
    }
}

} // namespace
