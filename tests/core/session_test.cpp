// The Session and the controls: wheel, Tab, focus, presses, announcements, repaints and label fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/started_form.h"
#include "fixtures/caption_log.h"

namespace {

// Drives a started form through the session's own entry points and checks what comes out: slider
// values, focus, announcements, painted areas and fitted font heights. Each test builds a
// StartedForm of its own, which wires the form, starts the session and paints the first picture on
// a null platform, so tests share no state. Start-up leaves the sliders at 255 and has already
// filled some of the platform's records, so tests note a count beforehand and compare only what is
// added. The table-driven tests take rows whose names become test names, so a name must be unique
// in its table and use only letters, digits and underscores.
struct Step {
    const char* name;
    forms::ScrollAction action;
    int position;
    std::int16_t from, expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const Step& row, std::ostream* out) { *out << row.name; }

// Holds nothing of its own; it ties the suite's name to the row type that GetParam returns.
class ScrollActions : public testing::TestWithParam<Step> {};

// The scroll bar's own stepping after start-up: small change 1, large change
// 10, range 0 to 255, kept within it.
TEST_P(ScrollActions, StepClampAndRaiseChangeOnlyWhenTheValueMoves)
{
    const auto& row = GetParam();
    StartedForm started;
    auto& slider = started.form.hscrColor(2);
    // Set before the observer is added: going from 255 to the row's start raises a change too, and
    // it would otherwise be in the log.
    slider.setValue(row.from);
    CaptionLog log;
    started.form.addObserver(&log);
    started.session.scroll(slider, row.action, row.position);
    EXPECT_EQ(slider.value(), row.expected);
    EXPECT_EQ(started.form.intColor(2), row.expected);
    // The log gets one entry for each caption the change handler writes, so a step stopped at the
    // range's end, such as LineUp from 0, must leave it empty.
    EXPECT_EQ(log.channels, row.expected == row.from ? std::vector<int>{} : std::vector<int>{2});
}

using forms::ScrollAction;
// Position counts for ThumbRelease alone; the other rows pass 0 and must ignore it. PageUp takes
// the large change off, 255 - 10 = 245, and from 5 it would reach -5, so it stops at 0. A thumb
// released at 400 is brought back to 255.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScrollActions,
    testing::Values(Step{"line_up", ScrollAction::LineUp, 0, 100, 99},
                    Step{"line_down", ScrollAction::LineDown, 0, 100, 101},
                    Step{"line_up_at_the_minimum", ScrollAction::LineUp, 0, 0, 0},
                    Step{"line_down_at_the_maximum", ScrollAction::LineDown, 0, 255, 255},
                    Step{"page_up", ScrollAction::PageUp, 0, 255, 245},
                    Step{"page_up_stops_at_the_minimum", ScrollAction::PageUp, 0, 5, 0},
                    Step{"page_down_stops_at_the_maximum", ScrollAction::PageDown, 0, 250, 255},
                    Step{"to_minimum", ScrollAction::ToMinimum, 0, 100, 0},
                    Step{"to_maximum", ScrollAction::ToMaximum, 0, 100, 255},
                    Step{"thumb_release", ScrollAction::ThumbRelease, 100, 255, 100},
                    Step{"thumb_release_beyond_the_range", ScrollAction::ThumbRelease, 400, 10, 255}),
    [](const auto& instance) { return instance.param.name; });

TEST(Session, AWheelNotchIsOneLineStepAndPartsOfANotchAddUp)
{
    StartedForm started;
    auto& red = started.form.hscrColor(1);
    CaptionLog log;
    started.form.addObserver(&log);
    started.session.wheel(&red, 2 * 120); // away from the user: two steps down in value
    EXPECT_EQ(red.value(), 253);
    // Two notches in one call are two steps, each raising its own change, not one jump of two.
    EXPECT_EQ(log.channels, (std::vector<int>{1, 1}));
    // Half a notch moves nothing by itself but is remembered: -60 and -60 make -120, one step up
    // from 253 to 254.
    started.session.wheel(&red, -60);
    started.session.wheel(&red, -60);
    EXPECT_EQ(red.value(), 254);
}

// The same movement in each unit a window system counts a wheel in, over the
// red slider at 255: its value after it.
struct WheelTurn {
    const char* name;
    // Sent in this order to one session, so that a row can split a movement into parts.
    std::vector<std::pair<double, forms::WheelUnit>> deltas;
    int value;
};

void PrintTo(const WheelTurn& row, std::ostream* out) { *out << row.name; }

class SessionWheel : public testing::TestWithParam<WheelTurn> {};

// The slider starts at its maximum, so only turns away from the user can show as a lower value.
TEST_P(SessionWheel, TheSameMovementStepsAsFarInEveryUnit)
{
    StartedForm started;
    auto& red = started.form.hscrColor(1);
    for (const auto& [delta, unit] : GetParam().deltas)
        started.session.wheel(&red, delta, unit);
    EXPECT_EQ(red.value(), GetParam().value);
}

using forms::WheelUnit;
// One notch is 120 angle units, 120 pixels or 3 lines. The touchpad row adds up to it exactly,
// 50.5 + 50.5 + 19 = 120, and moves one step only with the last part. A page is the large change,
// 255 - 10 = 245, and half of one moves nothing. Two notches away and one back give 255 - 2 + 1 =
// 254.
INSTANTIATE_TEST_SUITE_P(
    Units, SessionWheel,
    testing::Values(
        WheelTurn{"a_notch_away", {{120, WheelUnit::Angle}}, 254},
        WheelTurn{"120_pixels_away", {{120, WheelUnit::Pixel}}, 254},
        WheelTurn{"3_lines_away", {{3, WheelUnit::Line}}, 254},
        WheelTurn{"a_line_at_a_time", {{1, WheelUnit::Line}, {1, WheelUnit::Line}, {1, WheelUnit::Line}}, 254},
        WheelTurn{"a_touchpad_in_small_moves",
                  {{50.5, WheelUnit::Pixel}, {50.5, WheelUnit::Pixel}, {19, WheelUnit::Pixel}},
                  254},
        WheelTurn{"two_notches_away_then_one_back", {{240, WheelUnit::Pixel}, {-120, WheelUnit::Pixel}}, 254},
        WheelTurn{"a_page_away", {{1, WheelUnit::Page}}, 245},
        WheelTurn{"half_a_page_is_nothing_yet", {{0.5, WheelUnit::Page}}, 255},
        WheelTurn{"towards_the_user_beyond_the_maximum", {{-6, WheelUnit::Line}}, 255}),
    [](const auto& instance) { return instance.param.name; });

TEST(Session, TabCyclesTheTabOrderAndNothingFocusedStartsAtAnEnd)
{
    StartedForm started;
    auto& form = started.form;
    EXPECT_EQ(started.platform.focused, &form.hscrColor(1)) << "the first in tab order when shown";
    // The tab order is sliders 1, 3, 2 and then the button, not the order of the indexes. The
    // fourth Tab must wrap from the button to the first slider.
    const forms::WindowedControl* forward[] = {&form.hscrColor(3), &form.hscrColor(2), &form.Command1,
                                               &form.hscrColor(1)};
    for (const auto* expected : forward) {
        started.session.tab(false);
        EXPECT_EQ(started.platform.focused, expected) << expected->name();
    }
    // The loop ended on the first slider, so Shift+Tab has to wrap backwards to the last control.
    started.session.tab(true);
    EXPECT_EQ(started.platform.focused, &form.Command1);

    // A click elsewhere moved the focus to no control of the tab order.
    StartedForm unfocused;
    unfocused.session.focusMoved(unfocused.form.Command1);
    // Index -1 takes the button out of the tab order while the session still holds it as focused.
    // The last control in the order is then slider 2.
    unfocused.form.Command1.setTabIndex(-1);
    unfocused.session.tab(true);
    EXPECT_EQ(unfocused.platform.focused, &unfocused.form.hscrColor(2)) << "Shift+Tab: the last";
    // The Shift+Tab above moved the focus to a slider that is in the order, so it is put back on
    // the button before the other direction is tried.
    unfocused.session.focusMoved(unfocused.form.Command1);
    unfocused.session.tab(false);
    EXPECT_EQ(unfocused.platform.focused, &unfocused.form.hscrColor(1)) << "Tab: the first";
}

TEST(Session, ActivationGivesTheFocusBackToTheControlThatHadIt)
{
    StartedForm started;
    started.session.tab(false); // the blue slider
    // Clears the platform's record only. The session is not told, so it still remembers the blue
    // slider and can give the focus back on activation.
    started.platform.focused = nullptr; // the window system took the focus away
    started.session.windowActivated();
    EXPECT_EQ(started.platform.focused, &started.form.hscrColor(3));
}

TEST(Session, ALostPressIsToldToEveryNativeControl)
{
    StartedForm started;
    started.session.cancelPress();
    // No press is under way and no control is singled out: the cancel goes to all windowed
    // controls, once each.
    for (const forms::WindowedControl* control : started.form.windowedControls())
        EXPECT_EQ(started.platform.native(*control).cancels, 1)
            << control->name();
}

struct Failure {
    const char* name;
    // A callable and not an exception object, so that a row can also throw something that is no
    // exception, such as an int.
    std::function<void()> fail;
    // The kind whose number must appear in the report's text.
    forms::ErrorKind reported;
};

void PrintTo(const Failure& row, std::ostream* out) { *out << row.name; }

class HandlerFailures : public testing::TestWithParam<Failure> {};

// Whatever leaves a handler reaches the error report, which ends the program.
TEST_P(HandlerFailures, ReachTheErrorReport)
{
    StartedForm started;
    // Replaces the slider's handler after start-up, because starting the form moves the sliders
    // and would already run it. The function is copied into the handler, which then needs nothing
    // from the row.
    started.form.hscrColor(1).onChange = [fail = GetParam().fail](const std::int16_t&) { fail(); };
    // The value must differ from the 255 the slider holds; committing 255 again would raise no
    // change and the handler would not run.
    started.commit(started.form.hscrColor(1), 3);
    EXPECT_TRUE(started.session.ended());
    EXPECT_EQ(started.platform.exits(), std::vector<int>{1});
    // An assertion that stops the test, since the next check reads the first report.
    ASSERT_EQ(started.platform.reports().size(), 1u);
    // Looks for the error's number alone, so the wording around it may change without breaking the
    // test.
    EXPECT_NE(started.platform.reports()[0].find(std::to_string(forms::RuntimeError(GetParam().reported).number())),
              std::string::npos)
        << started.platform.reports()[0];
}

// The second row throws std::out_of_range, which derives from std::logic_error, yet the two must
// be reported as different kinds. The derived type therefore has to be recognised before its base.
// The int matches no exception type and must still be reported, as an internal error.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HandlerFailures,
    testing::Values(Failure{"failed_allocation", [] { throw std::bad_alloc(); }, forms::ErrorKind::OutOfMemory},
                    Failure{"index_out_of_range", [] { (void)std::vector<int>{}.at(1); },
                            forms::ErrorKind::SubscriptOutOfRange},
                    Failure{"logic_error", [] { throw std::logic_error("x"); }, forms::ErrorKind::Internal},
                    Failure{"not_an_exception", [] { throw 1; }, forms::ErrorKind::Internal}),
    [](const auto& instance) { return instance.param.name; });

struct KeyPress {
    const char* name;
    // Chooses the control that gets the key: the quit button if true, else the blue slider.
    bool onButton;
    forms::Key key;
    // Whether a command modifier is held, which turns an arrow key into a shortcut that the slider
    // must leave alone.
    bool withCommand;
    // What keyPressed must return. It can be true even where nothing visible happens.
    bool taken;
    std::int16_t blueAfter; // from 100
    bool clicked;
};

void PrintTo(const KeyPress& row, std::ostream* out) { *out << row.name; }

class Keys : public testing::TestWithParam<KeyPress> {};

// The one key table: what a key does on the focused blue slider or quit
// button, and whether the platform must keep its own handling away from it.
TEST_P(Keys, OnTheFocusedControl)
{
    const auto& row = GetParam();
    StartedForm started;
    auto& blue = started.form.hscrColor(3);
    // A start in mid-range leaves room for a line or page step either way, so a step that wrongly
    // does nothing is not mistaken for one stopped at an end.
    started.commit(blue, 100);
    int clicks = 0;
    // Takes the place of the button's click handler, so that a click is counted and has no other
    // effect.
    started.form.Command1.onClick = [&clicks] { ++clicks; };
    // The two operands have different types, and the cast to the common base is what lets the
    // conditional expression compile; the slider then converts by itself.
    forms::WindowedControl& control =
        row.onButton ? static_cast<forms::WindowedControl&>(started.form.Command1) : blue;
    started.session.focusMoved(control);
    EXPECT_EQ(started.session.keyPressed(control, row.key, row.withCommand), row.taken);
    EXPECT_EQ(blue.value(), row.blueAfter);
    EXPECT_EQ(clicks, row.clicked ? 1 : 0);
    EXPECT_EQ(started.session.focusedControl(), &control) << "no key moves the focus";
}

using forms::Key;
// From 100 a line step gives 99 or 101, a page step 90 or 110, and Home and End the range's ends.
// On the button, arrows are taken although they do nothing, which keeps the platform from moving
// the focus with them. Home and unknown keys are left to the platform there, as Return is on a
// slider.
INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    testing::Values(KeyPress{"left_lowers", false, Key::Left, false, true, 99, false},
                    KeyPress{"up_lowers", false, Key::Up, false, true, 99, false},
                    KeyPress{"right_raises", false, Key::Right, false, true, 101, false},
                    KeyPress{"down_raises", false, Key::Down, false, true, 101, false},
                    KeyPress{"page_up", false, Key::PageUp, false, true, 90, false},
                    KeyPress{"page_down", false, Key::PageDown, false, true, 110, false},
                    KeyPress{"home", false, Key::Home, false, true, 0, false},
                    KeyPress{"end", false, Key::End, false, true, 255, false},
                    KeyPress{"return_on_a_slider", false, Key::Return, false, false, 100, false},
                    KeyPress{"ctrl_left_is_a_shortcut", false, Key::Left, true, false, 100, false},
                    KeyPress{"return_clicks", true, Key::Return, false, true, 100, true},
                    KeyPress{"enter_clicks", true, Key::Enter, false, true, 100, true},
                    KeyPress{"space_clicks", true, Key::Space, false, true, 100, true},
                    KeyPress{"left_on_the_button_stays", true, Key::Left, false, true, 100, false},
                    KeyPress{"down_on_the_button_stays", true, Key::Down, false, true, 100, false},
                    KeyPress{"home_on_the_button", true, Key::Home, false, false, 100, false},
                    KeyPress{"other_key", true, Key::Other, false, false, 100, false}),
    [](const auto& instance) { return instance.param.name; });

TEST(Session, EscapeCancelsThePress)
{
    StartedForm started;
    EXPECT_TRUE(started.session.keyPressed(started.form.hscrColor(1), forms::Key::Escape));
    // The key went to slider 1 but the cancel is checked on slider 2: Escape reaches the native
    // controls beyond the one that got it.
    EXPECT_EQ(started.platform.native(started.form.hscrColor(2)).cancels, 1);
}

TEST(Session, AWheelTurnGoesOnlyToTheScrollBarUnderThePointer)
{
    StartedForm started;
    auto& red = started.form.hscrColor(1);
    // Red gets the focus so that a turn wrongly sent to the focused control would show in its
    // value.
    started.session.focusMoved(red);
    started.session.wheel(nullptr, 120); // over a disc
    started.session.wheel(&started.form.Command1, 120);
    EXPECT_EQ(red.value(), 255) << "the focused slider does not take a turn elsewhere";
    started.session.wheel(&red, 60);
    // Even a turn of 0 elsewhere drops the half notch kept for red. Were it kept, 60 + 60 would
    // reach 120 and move the slider to 254.
    started.session.wheel(nullptr, 0);
    started.session.wheel(&red, 60);
    EXPECT_EQ(red.value(), 255) << "half a notch over the slider, then elsewhere, then half again: no notch";
    started.session.wheel(&started.form.hscrColor(2), 120);
    EXPECT_EQ(started.form.hscrColor(2).value(), 254);
}

TEST(Session, ADensityChangeSyncsEveryNativeControlAndRepaintsTheWholeWindow)
{
    StartedForm started;
    // Start-up has synced the native controls already, so the counts are noted and each must grow
    // by exactly one.
    std::vector<int> syncsBefore;
    for (const forms::WindowedControl* control : started.form.windowedControls())
        syncsBefore.push_back(started.platform.native(*control).syncs);
    // From 15 to 7.5 twips a pixel doubles the density, from 96 to 192 dpi.
    started.platform.changeDensity(7.5);
    for (std::size_t i = 0; i < syncsBefore.size(); ++i)
        EXPECT_EQ(started.platform.native(*started.form.windowedControls()[i]).syncs, syncsBefore[i] + 1);
    const auto painted = started.present();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], started.platform.bitmap().rect());
    EXPECT_EQ(started.platform.bitmap().width(), 1036) << "7770 twips at 7.5 twips a pixel";
    // Pixel (200, 440) is (1500, 3300) in twips, which lies inside disc 1 and outside the other
    // two, so pure red is expected and no mixed colour.
    EXPECT_EQ(started.platform.bitmap().colourAt(200, 440), forms::rgb(255, 0, 0)) << "the red disc painted again, at the new density";
}

TEST(Session, ACaptionOrColourIsAnnouncedAndNothingElse)
{
    StartedForm started;
    // Start-up announces controls too; only the entries after this count are compared.
    const auto announcedBefore = started.platform.announced().size();
    started.commit(started.form.hscrColor(2), 7);
    const std::vector<const forms::Control*> fromBefore(started.platform.announced().begin() +
                                                            static_cast<std::ptrdiff_t>(announcedBefore),
                                                        started.platform.announced().end());
    EXPECT_EQ(fromBefore,
              (std::vector<const forms::Control*>{&started.form.shpBox(2), &started.form.lblColor(2),
                                                  &started.form.hscrColor(2)}))
        << "the disc's colour, the label's caption, then the slider the label names, whose value text it is";

    // The button's own caption reaches assistive technology with its native control.
    const auto announcedBeforeButton = started.platform.announced().size();
    // Run through deliver, as a handler would be, so an announcement for the caption would have
    // had its chance to show up.
    started.session.deliver([&] { started.form.Command1.setCaption("x"); });
    EXPECT_EQ(started.platform.announced().size(), announcedBeforeButton);
}

TEST(Session, OverlappingChangedAreasArePaintedOnceAsTheirUnion)
{
    StartedForm started;
    auto& form = started.form;
    // One handler changes two overlapping discs and a label apart from them.
    started.session.deliver([&] {
        // The discs span 800 to 4400 and 2600 to 6200 twips across at the same height, so they
        // overlap from 2600 to 4400. The label ends at 1100, above their top at 1600, and stays an
        // area of its own.
        form.shpBox(1).setBackColour(0x00000011);
        form.shpBox(2).setBackColour(0x00001100);
        form.lblColor(1).setCaption("x");
    });
    const auto areas = started.present();
    // The 15 is the twips per pixel StartedForm gives its platform; the two must agree for the
    // rectangles to match.
    const auto union12 = forms::coveringPixels(form.shpBox(1).bounds(), 15)
                             .united(forms::coveringPixels(form.shpBox(2).bounds(), 15));
    ASSERT_EQ(areas.size(), 2u) << "the merged discs and the red label";
    // The order in which the areas come back is left open.
    EXPECT_TRUE(areas[0] == union12 || areas[1] == union12);
    // Checks each pair once: areas that intersect would have some pixels painted twice.
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(areas[i].intersects(areas[j]));
}

TEST(Controls, EverySetterNotifiesAndOnlyAChangeRepaints)
{
    StartedForm started;
    auto& label = started.form.lblColor(1);
    CaptionLog log;
    started.form.addObserver(&log);
    // Writes back the value already there. The observer is still told, but nothing is marked for
    // painting, and the picture painted at start-up left no older change to confuse the check.
    label.setCaption(label.caption());
    label.setForeColour(label.foreColour());
    EXPECT_FALSE(started.form.hasChanges());
    EXPECT_EQ(log.channels, std::vector<int>{1}) << "the unchanged caption was still written";
    label.setForeColour(0x00123456);
    EXPECT_TRUE(started.form.hasChanges()) << "a changed text colour repaints";
}

TEST(Controls, TheStackingOrderMustNameEveryPaintedControlOnce)
{
    // Not started: the order is checked against the controls as built, without Load.
    StartedForm started(forms::Form::designedFrameWidth, false);
    auto order = started.form.stackingOrder();
    order.pop_back();
    EXPECT_THROW(started.form.setStackingOrder(order), forms::RuntimeError);
    // Brings the count back to the right number with the first control named twice and the last
    // still missing, so comparing lengths alone would not catch it.
    order.push_back(order.front());
    EXPECT_THROW(started.form.setStackingOrder(order), forms::RuntimeError);
}

} // namespace

namespace {

TEST(Controls, ALabelsFontShrinksUntilEveryCaptionItWillShowFits)
{
    StartedForm started;
    // Picks out the red channel's texts by their first character, since the platform records those
    // of all labels together.
    const auto red = [](const std::string& text) { return text.starts_with("赤"); };
    // Searches from the end because the record keeps growing from start-up on and only the latest
    // drawing counts.
    const auto lastRedCaption = [&] {
        const auto& drawn = started.platform.captionsDrawn();
        return *std::find_if(drawn.rbegin(), drawn.rend(), [&](const auto& c) { return red(c.text); });
    };
    // Each fit tells the text engine every caption the label will show, at the fitted height.
    const auto lastRedPrepared = [&] {
        const auto& prepared = started.platform.textsPrepared();
        return *std::find_if(prepared.rbegin(), prepared.rend(),
                             [&](const auto& p) { return red(p.texts.at(0)); });
    };
    // 12.75 points are 255 twips, which at 15 twips a pixel makes 17 pixels.
    EXPECT_EQ(lastRedCaption().pixelHeight, 17) << "12.75 points fit as designed";
    // One caption for each value from 0 to 255.
    EXPECT_EQ(lastRedPrepared().texts.size(), 256u);
    EXPECT_EQ(lastRedPrepared().texts.back(), "赤(Red)= 255[FF]");
    EXPECT_EQ(lastRedPrepared().pixelHeight, 17);
    // The null platform measures a tenth of the height per byte: the widest
    // caption, 17 bytes, fits 25 - 2 pixels at 14 pixels high, not at 15.
    started.form.lblColor(1).setWidth(375);
    // The width was set outside any handler, so an empty one is delivered before the picture is
    // painted and read.
    started.session.deliver([] {});
    started.present();
    EXPECT_EQ(lastRedCaption().pixelHeight, 14);
    EXPECT_EQ(lastRedCaption().text, "赤(Red)= 255[FF]");
    EXPECT_EQ(lastRedPrepared().pixelHeight, 14);

    // New texts to fit: the font is fitted to them, not kept.
    started.form.lblColor(1).setFitTexts({std::string(40, 'x')});
    started.session.deliver([] {});
    started.present();
    // The label still shows its red caption, now at the height the new texts need: 40 bytes at 5
    // pixels measure 20 and fit, at 6 they measure 24 and do not.
    EXPECT_EQ(lastRedCaption().pixelHeight, 5) << "40 bytes fit 23 pixels at 5 pixels high";
    // Read from the end of the record directly, because lastRedPrepared looks for texts starting
    // with the red character and would find an older fit.
    EXPECT_EQ(started.platform.textsPrepared().back().texts, std::vector<std::string>{std::string(40, 'x')});
    EXPECT_EQ(started.platform.textsPrepared().back().pixelHeight, 5);
}

} // namespace

namespace {

TEST(Controls, ReadingOrderIsTheTitleThenEachControlAfterItsLabelThenTheDiscs)
{
    StartedForm started;
    std::vector<std::string> names;
    // A control outside a control array has index -1 and is listed by its bare name.
    for (const forms::Control* control : started.form.readingOrder())
        names.push_back(control->name() + (control->index() >= 0 ? "(" + std::to_string(control->index()) + ")" : ""));
    // The sliders come in tab order, 1, 3, 2, each right after its label, and the discs follow the
    // same order. The shpBack shapes are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Label1", "lblColor(1)", "hscrColor(1)", "lblColor(3)", "hscrColor(3)",
                                               "lblColor(2)", "hscrColor(2)", "Command1", "shpBox(1)", "shpBox(3)",
                                               "shpBox(2)"}));
}

} // namespace
