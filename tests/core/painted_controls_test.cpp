// The scroll bars and the quit button as the Session paints and works them on
// a platform whose controls it shows: their faces, focus and press in the
// window's pixels, and the quit button pressed, left and let go.
#include <gtest/gtest.h>

#include <string>

#include "core/started_form.h"
#include "fixtures/control_pixels.h"
#include "forms/control_painter.h"

namespace {

using forms::Colour;
using forms::PixelRect;
using Controls = forms::NullPlatform::Controls;

// Form1 started at 96 dpi on a null platform whose controls the Session
// shows; one control unit is one pixel.
struct PaintedForm {
    explicit PaintedForm(Controls controls = Controls::Painted)
        : started(forms::Form::designedFrameWidth, false)
    {
        started.platform.controls = controls;
        started.start();
    }
    Colour at(int x, int y) const { return started.platform.bitmap().colourAt(x, y); }
    Colour scheme(Colour colour) const { return forms::resolve(colour, started.platform); }
    static PixelRect box(const forms::WindowedControl& control)
    {
        return forms::realisedGeometry(control.bounds(), 15);
    }
    // A part of a scroll bar, in the window's pixels.
    PixelRect part(const forms::ScrollBar& bar, PixelRect forms::ScrollBarGeometry::Parts::*which) const
    {
        const PixelRect inBar = started.session.scrollBarParts(bar).*which;
        const PixelRect at = box(bar);
        return {at.left + inBar.left, at.top + inBar.top, at.left + inBar.right, at.top + inBar.bottom};
    }
    // The pointer on the quit button, pressed and moved, in pixels of the window.
    void pressQuit() { started.session.pointerPressed(quitBox.left + 10, quitBox.top + 10); }
    void moveTo(int x, int y)
    {
        started.session.pointerMoved(x, y);
        started.present();
    }
    // The last place the quit button's caption was drawn at.
    forms::NullPlatform::Caption lastQuitCaption() const
    {
        const auto& drawn = started.platform.captionsDrawn();
        for (auto caption = drawn.rbegin(); caption != drawn.rend(); ++caption)
            if (caption->text == "終 了")
                return *caption;
        ADD_FAILURE() << "the caption was never drawn";
        return {};
    }

    StartedForm started;
    forms::ScrollBar& green = started.form.hscrColor(2);
    forms::Button& quit = started.form.Command1;
    const PixelRect quitBox = box(quit);
};

// The edges of a face: its outer top-left pixel, the one inside that, and its
// outer bottom-right pixel.
struct Edges {
    Colour outerTopLeft, innerTopLeft, outerBottomRight;
};

Edges edgesOf(const PaintedForm& form, const PixelRect& face)
{
    return {form.at(face.left, face.top), form.at(face.left + 1, face.top + 1),
            form.at(face.right - 1, face.bottom - 1)};
}

void expectEdges(const PaintedForm& form, const PixelRect& face, Edges expected, const std::string& what)
{
    const Edges edges = edgesOf(form, face);
    EXPECT_EQ(edges.outerTopLeft, form.scheme(expected.outerTopLeft)) << what;
    EXPECT_EQ(edges.innerTopLeft, form.scheme(expected.innerTopLeft)) << what;
    EXPECT_EQ(edges.outerBottomRight, form.scheme(expected.outerBottomRight)) << what;
}

constexpr Edges raised{forms::lightEdgeColour, forms::buttonHighlightColour, forms::darkShadowColour};
constexpr Edges sunken{forms::darkShadowColour, forms::buttonShadowColour, forms::lightEdgeColour};

using Parts = forms::ScrollBarGeometry::Parts;

class PaintedLook : public testing::TestWithParam<Controls> {};

TEST_P(PaintedLook, ArrowsThumbAndButtonAreRaised)
{
    PaintedForm form(GetParam());
    expectEdges(form, form.part(form.green, &Parts::lineUpArrow), raised, "left arrow");
    expectEdges(form, form.part(form.green, &Parts::lineDownArrow), raised, "right arrow");
    expectEdges(form, form.part(form.green, &Parts::thumb), raised, "thumb");
    expectEdges(form, form.quitBox, raised, "quit button");
}

// The red slider has the focus once the window is shown; Tab moves it on.
TEST_P(PaintedLook, TheFocusedScrollBarsThumbIsInTheHighlightColourAndRinged)
{
    PaintedForm form(GetParam());
    forms::ScrollBar& red = form.started.form.hscrColor(1);
    const auto thumbMiddle = [&](const forms::ScrollBar& bar) {
        const PixelRect thumb = form.part(bar, &Parts::thumb);
        return form.at((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    };
    const auto ringed = [&](const forms::ScrollBar& bar) {
        const PixelRect at = PaintedForm::box(bar);
        return form.at(at.left - 2, at.top - 2) == forms::rgb(0xFF, 0xFF, 0xFF);
    };
    EXPECT_EQ(thumbMiddle(red), form.scheme(forms::highlightColour));
    EXPECT_TRUE(ringed(red));
    EXPECT_EQ(thumbMiddle(form.green), form.scheme(forms::buttonFaceColour));
    EXPECT_FALSE(ringed(form.green));

    form.started.session.tab(false); // to the blue slider
    form.started.present();
    EXPECT_EQ(thumbMiddle(red), form.scheme(forms::buttonFaceColour));
    EXPECT_FALSE(ringed(red));
}

// A change of value moves the painted thumb; where native controls stand for
// the painted ones, they are told as well.
TEST_P(PaintedLook, AChangedValueMovesThePaintedThumb)
{
    PaintedForm form(GetParam());
    const PixelRect before = form.part(form.green, &Parts::thumb);
    form.started.commit(form.green, 0);
    form.started.present();
    const PixelRect after = form.part(form.green, &Parts::thumb);
    ASSERT_LT(after.right, before.left);
    expectEdges(form, after, raised, "thumb at 0");
    // Where the thumb was, the trough's check shows again.
    const Colour face = form.scheme(forms::buttonFaceColour);
    const Colour highlight = form.scheme(forms::buttonHighlightColour);
    for (int x = before.left + 2; x < before.left + 4; ++x) {
        const Colour trough = form.at(x, before.top + 8);
        EXPECT_TRUE(trough == face || trough == highlight) << x;
    }
    if (GetParam() == Controls::PaintedOverStandIns) {
        EXPECT_GT(form.started.platform.native(form.green).syncs, 1);
    }
}

// What the repaints of steps, a drag and focus moves leave is what a paint
// of the whole window gives: a step repaints a scroll bar's thumb where it
// was and where it is, or nothing of the bar where the thumb stays.
TEST_P(PaintedLook, RepaintsOfStepsADragAndTheFocusMatchAWholePaint)
{
    PaintedForm form(GetParam());
    forms::Session& session = form.started.session;
    forms::ScrollBar& red = form.started.form.hscrColor(1);
    session.tab(false);
    session.keyPressed(*session.focusedControl(), forms::Key::Home);
    form.started.present();
    const PixelRect thumb = form.part(form.green, &Parts::thumb);
    session.pointerPressed((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    for (const int x : {thumb.left - 5, thumb.left - 30, thumb.left - 60})
        form.moveTo(x, thumb.top + 8);
    form.moveTo(thumb.left - 60, thumb.top + 400); // too far: the thumb goes back
    form.moveTo(thumb.left - 40, thumb.top + 8);
    session.pointerReleased();
    form.started.present();
    ASSERT_NE(form.green.value(), 255) << "the drag committed";
    int barRepaints = 0;
    const PixelRect redBar = forms::coveringPixels(forms::paintedBounds(red, 15), 15);
    for (int step = 0; step < 8; ++step) {
        session.keyPressed(red, forms::Key::Left);
        for (const PixelRect& area : form.started.present())
            barRepaints += area == redBar;
    }
    EXPECT_EQ(barRepaints, 0) << "a step repaints the thumb, not the bar";

    forms::Bitmap whole(form.started.platform.bitmap().width(), form.started.platform.bitmap().height());
    session.paint(whole.view(), whole.rect());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += whole.colourAt(x, y) != form.at(x, y);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, PaintedLook,
                         testing::Values(Controls::Painted, Controls::PaintedOverStandIns),
                         [](const auto& instance) {
                             return instance.param == Controls::Painted ? "painted"
                                                                        : "painted_over_stand_ins";
                         });

TEST(PaintedButton, PressedItIsSunkenWithItsCaptionALineDownAndRight)
{
    PaintedForm form;
    const auto up = form.lastQuitCaption();
    form.pressQuit();
    form.started.present();
    expectEdges(form, form.quitBox, sunken, "pressed");
    const auto down = form.lastQuitCaption();
    EXPECT_EQ(down.left, up.left + 1);
    EXPECT_EQ(down.top, up.top + 1);
}

// The dotted rectangle runs four pixels inside the face, every other pixel
// in the button's text colour.
TEST(PaintedButton, FocusedItShowsADottedRectangle)
{
    PaintedForm form;
    const int x = form.quitBox.left + forms::Button::focusRectangleInset, y = form.quitBox.top + 20;
    const Colour face = form.at(x, y);
    form.pressQuit(); // takes the focus
    form.moveTo(0, 0);
    EXPECT_EQ(form.started.session.focusedControl(), &form.quit);
    EXPECT_EQ(form.at(x, y), form.scheme(forms::buttonTextColour));
    EXPECT_NE(face, form.at(x, y));
}

// The quit button clicks on a release over it: the program ends.
TEST(PaintedButton, ClicksOnAReleaseOverIt)
{
    PaintedForm form;
    form.pressQuit();
    EXPECT_TRUE(form.started.platform.exits().empty()) << "a press alone clicks nothing";
    form.started.session.pointerReleased();
    EXPECT_EQ(form.started.platform.exits(), std::vector<int>{0});
}

TEST(PaintedButton, LeftItShowsUpAndALeaveThereClicksNothing)
{
    PaintedForm form;
    form.pressQuit();
    form.moveTo(form.quitBox.right + 5, form.quitBox.top);
    expectEdges(form, form.quitBox, raised, "pointer off");
    form.started.session.pointerReleased();
    EXPECT_TRUE(form.started.platform.exits().empty());
    EXPECT_FALSE(form.started.session.ended());
}

TEST(PaintedButton, ComeBackToItShowsDownAndClicks)
{
    PaintedForm form;
    form.pressQuit();
    form.moveTo(form.quitBox.right + 5, form.quitBox.top);
    form.moveTo(form.quitBox.left + 20, form.quitBox.top + 20);
    expectEdges(form, form.quitBox, sunken, "pointer back");
    form.started.session.pointerReleased();
    EXPECT_EQ(form.started.platform.exits(), std::vector<int>{0});
}

// The table the page's and the Qt host's tests check their pixels against
// is the painter's own, whether the controls stand in the platform or not.
TEST(PaintedControls, PaintTheTableTheHostsAreCheckedAgainst)
{
    for (const Controls controls : {Controls::Painted, Controls::PaintedOverStandIns}) {
        const PaintedForm form(controls);
        for (const ControlPixel& sample : readControlPixels())
            EXPECT_EQ(form.at(sample.x, sample.y), sample.colour) << sample.what;
    }
}

} // namespace
