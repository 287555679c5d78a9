// The program on the Qt host, used through real events and read back as pixels on an X server.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "channels/channel.h"
#include "hosts/qt/accessibility.h"
#include "hosts/qt/error_report.h"
#include "qt/shown_form.h"

namespace {

// The middle of a scroll bar's row, at x.
QPoint onBar(const QRect& part, int x) { return {x, part.center().y()}; }

// Ten pixels left of the thumb lies the trough, where a press moves the slider by its large
// change: 255 - 10 = 245, which is F5 in the caption and the green byte of the colour. The single
// entry in updates.channels shows that one change was raised.
TEST_F(ShownForm, ATroughClickPagesDownAndCommitsOnce)
{
    const QRect thumb = part(slider(2), Part::Thumb);
    click(onBar(thumb, thumb.left() - 10));
    EXPECT_EQ(updates.channels, std::vector<int>{2});
    EXPECT_EQ(form.lblColor(2).caption(), "緑(Green)= 245[F5]");
    EXPECT_EQ(form.shpBox(2).backColour(), 0x0000F500u);
    EXPECT_EQ(focused(), &slider(2)) << "a press takes the focus";
}

TEST_F(ShownForm, ArrowClicksStepOnceEach)
{
    click(part(slider(1), Part::LeftArrow).center());
    EXPECT_EQ(form.lblColor(1).caption(), "赤(Red)= 254[FE]");
    click(part(slider(1), Part::RightArrow).center());
    EXPECT_EQ(form.lblColor(1).caption(), "赤(Red)= 255[FF]");
    EXPECT_EQ(updates.channels, (std::vector<int>{1, 1}));
}

// The number of repeats depends on the machine's timing, so the test fixes none. It ties the value
// to the count instead: with five changes recorded the channel must stand at 250, which fails if a
// step is lost or reported twice.
TEST_F(ShownForm, HoldingAnArrowRepeatsWithAChangeForEveryStep)
{
    const QPoint arrow = part(slider(1), Part::LeftArrow).center();
    press(arrow);
    QTest::qWait(900);
    release(arrow);
    QCoreApplication::processEvents();
    ASSERT_GE(updates.channels.size(), 3u);
    EXPECT_EQ(updates.channels, std::vector<int>(updates.channels.size(), 1));
    EXPECT_EQ(form.intColor(1), 255 - static_cast<int>(updates.channels.size()));
    const std::int16_t released = slider(1).value();
    QTest::qWait(300); // time for repeats that should not come
    EXPECT_EQ(slider(1).value(), released);
}

// Held with the X server's own pointer: each step is the large change, and
// the last one leaves the thumb under the pointer.
TEST_F(ShownForm, AHeldTroughStepsByTenAndStopsWithTheThumbUnderThePointer)
{
    std::vector<int> values;
    const auto update = slider(1).onChange;
    // Wraps the handler already in place: the value is noted first, then the old handler runs, so
    // the form goes on updating as usual.
    slider(1).onChange = [&](const std::int16_t& index) {
        values.push_back(slider(1).value());
        update(index);
    };
    const QRect trough = part(slider(1), Part::Trough);
    // Kept in screen coordinates and mapped back for each comparison, since the real pointer
    // belongs to the screen. A third along the trough leaves many pages between it and the thumb,
    // which starts at the right end.
    const QPoint at = window()->mapToGlobal(onBar(trough, trough.left() + trough.width() / 3));
    const QPoint onScreen = at * window()->devicePixelRatio(); // in the X server's pixels
    const auto xdotool = [](const QStringList& arguments) { QProcess::execute(QStringLiteral("xdotool"), arguments); };
    xdotool({QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y()),
             QStringLiteral("mousedown"), QStringLiteral("1")});
    // Gives the thumb up to three seconds, 60 times 50 ms, to arrive under the pointer.
    for (int wait = 0; wait < 60 && !part(slider(1), Part::Thumb).contains(window()->mapFromGlobal(at)); ++wait)
        QTest::qWait(50);
    // The button stays down a while longer: a step past the pointer would now move the thumb off
    // it and fail the last check.
    QTest::qWait(300);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTest::qWait(100);
    ASSERT_GE(values.size(), 2u);
    // The value before the first step, so the recorded ones must run 245, 235 and so on.
    int previous = 255;
    for (const int value : values) {
        EXPECT_EQ(previous - value, 10) << "from " << previous << " to " << value;
        previous = value;
    }
    EXPECT_TRUE(part(slider(1), Part::Thumb).contains(window()->mapFromGlobal(at)))
        << "the thumb at " << slider(1).value();
}

TEST_F(ShownForm, KeysOnAFocusedSliderStepItWithAChangeEach)
{
    struct KeyStep {
        const char* name;
        Qt::Key key;
        std::int16_t expected;
    };
    // Each expected value builds on the row before, so the order matters: Home brings 0, Right 1,
    // Down 2, and the two PageDowns go from 0 to 10 and 20.
    const KeyStep steps[] = {
        {"Home", Qt::Key_Home, 0},       {"Right", Qt::Key_Right, 1},     {"Down", Qt::Key_Down, 2},
        {"Left", Qt::Key_Left, 1},       {"Up", Qt::Key_Up, 0},           {"PageDown", Qt::Key_PageDown, 10},
        {"PageDown", Qt::Key_PageDown, 20}, {"PageUp", Qt::Key_PageUp, 10}, {"End", Qt::Key_End, 255},
    };
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), &slider(3));
    for (const auto& step : steps) {
        // Emptied for every key, so that the comparison below finds exactly the one change of this
        // key.
        updates.channels.clear();
        key(step.key);
        EXPECT_EQ(form.hscrColor(3).value(), step.expected) << step.name;
        EXPECT_EQ(form.intColor(3), step.expected) << step.name;
        EXPECT_EQ(updates.channels, std::vector<int>{3}) << step.name;
    }
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
}

// A window that covers ours and goes leaves every pixel as it was, a caption
// changed since the first frame too: the backing store still holds them.
TEST_F(ShownForm, PixelsComeBackWhenACoveringWindowGoes)
{
    // Steps the focused red slider to 254, which changes its caption after the first frame.
    key(Qt::Key_Left);
    QCoreApplication::processEvents();
    const QImage before = screenshot();
    {
        // The cover lives only in this block; its destruction at the closing brace is what
        // uncovers the window again.
        struct Cover : QRasterWindow {
            void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white); }
        } cover;
        cover.setGeometry(window()->geometry());
        cover.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screenshot() != before; })) << "the cover hides the window";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenshot() == before; })) << "the window shows its pixels again";
}

// The thumb follows the pointer, below the bar too, and only its release
// commits.
TEST_F(ShownForm, ADragCommitsOnlyOnRelease)
{
    const QRect thumb = part(slider(3), Part::Thumb);
    const QRect trough = part(slider(3), Part::Trough);
    const QPoint start = thumb.center();
    press(start);
    const QImage before = screenshot();
    QPoint at = start;
    for (int step = 0; step < 8; ++step) {
        // Eight moves of a sixteenth of the way from the thumb's centre to the trough's left end
        // carry the pointer about half way, and 80 pixels down, well off the bar.
        at += QPoint(-(start.x() - trough.left()) / 16, 10);
        move(at);
    }
    // While the button is held the thumb moves alone: no change is raised, and caption and picture
    // keep the old value.
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
    EXPECT_EQ(pixel(screenshot(), 3500, 6400), pixel(before, 3500, 6400));
    EXPECT_LT(part(slider(3), Part::Thumb).left(), thumb.left()) << "the thumb follows the pointer";
    release(at);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.channels, std::vector<int>{3});
    EXPECT_LT(form.hscrColor(3).value(), 255);
    EXPECT_EQ(form.shpBox(3).backColour(), forms::rgb(0, 0, form.hscrColor(3).value()));
}

// With the X server's own pointer: dragged 200 pixels below the bar, the
// thumb is back where it was taken from; 40 below, it follows again; let go
// far away, it commits nothing.
TEST_F(ShownForm, ADragTooFarFromTheBarPutsTheThumbBackAndItsReleaseCommitsNothing)
{
    const QRect taken = part(slider(3), Part::Thumb);
    // Moves the pointer to a point of the window, then presses or releases the button.
    const auto pointer = [&](QPoint at, const char* button = nullptr) {
        const QPoint onScreen = window()->mapToGlobal(at) * window()->devicePixelRatio();
        QStringList arguments{QStringLiteral("mousemove"), QString::number(onScreen.x()),
                              QString::number(onScreen.y())};
        if (button)
            arguments << QString::fromLatin1(button) << QStringLiteral("1");
        QProcess::execute(QStringLiteral("xdotool"), arguments);
        QTest::qWait(100);
    };
    const QPoint left = taken.center() - QPoint(60, 0);
    const QPoint far = left + QPoint(0, taken.height() / 2 + 200);
    const QPoint near = left + QPoint(0, taken.height() / 2 + 40);
    pointer(taken.center(), "mousedown");
    pointer(far);
    EXPECT_EQ(part(slider(3), Part::Thumb), taken) << "the thumb stays with the pointer 200 below the bar";
    pointer(near);
    EXPECT_LT(part(slider(3), Part::Thumb).left(), taken.left()) << "the thumb does not follow again";
    pointer(far, "mouseup");
    EXPECT_EQ(part(slider(3), Part::Thumb), taken);
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_EQ(form.hscrColor(3).value(), 255);
}

// Ways in which the release of a held mouse button never reaches a slider.
struct LostRelease {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Takes the base fixture because LostReleases is defined only after this struct; the entries
    // of the table cast down to it.
    void (*lose)(ShownForm& test, QPoint at);
};

// Waits for xdotool to end, but the events it causes reach the window only when Qt's event loop
// runs. Callers therefore wait with QTest::qWait afterwards.
void xdotool(const QStringList& arguments) { QProcess::execute(QStringLiteral("xdotool"), arguments); }

// The steps are public because the lambdas of the table below call them from outside the class.
class LostReleases : public ShownForm, public testing::WithParamInterface<LostRelease> {
public:
    void unmapAndMapAgain()
    {
        // As a switch of virtual desktop does, from outside the program.
        const QString id = QString::number(window()->winId());
        xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), id});
        QTest::qWait(100);
        xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), id});
        QTest::qWait(100);
    }
    // Takes the activation away and gives it back before returning, so that the test goes on with
    // an active window and only the loss in between counts.
    void anotherWindowActive()
    {
        QWindow other;
        other.resize(50, 50);
        other.show();
        other.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        window()->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    void moveWithNoButtonHeld(QPoint at) { move(at, false); }
    // From the X server: the key the window system turns into a menu's.
    void menuKey() { xdotool({QStringLiteral("key"), QStringLiteral("Menu")}); QTest::qWait(200); }
    void rightClick(QPoint at) { QTest::mousePress(window(), Qt::RightButton, {}, at); }
    void escape() { key(Qt::Key_Escape); }
};

// Loses the release twice, first while an arrow repeats and then in the middle of a drag. In both
// cases the real release still comes afterwards, and it must not commit anything.
TEST_P(LostReleases, StopTheRepeatAndCancelAHalfDoneDrag)
{
    const QPoint arrow = part(slider(1), Part::LeftArrow).center();
    press(arrow);
    // Long enough for the repeat to have set in before the release is lost.
    QTest::qWait(600);
    GetParam().lose(*this, arrow);
    QTest::qWait(100);
    const std::int16_t stopped = form.hscrColor(1).value();
    QTest::qWait(500);
    EXPECT_EQ(form.hscrColor(1).value(), stopped) << "the arrow goes on repeating";
    release(arrow);

    const QRect thumb = part(slider(3), Part::Thumb);
    press(thumb.center());
    const QPoint moved = thumb.center() - QPoint(40, 0);
    move(moved);
    ASSERT_LT(part(slider(3), Part::Thumb).left(), thumb.left());
    // Forgets the steps of the arrow, so that the check at the end sees only what the drag raised.
    updates.channels.clear();
    GetParam().lose(*this, moved);
    QTest::qWait(100);
    EXPECT_EQ(part(slider(3), Part::Thumb), thumb) << "the thumb goes back to the value its label states";
    release(moved);
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
}

// The downcasts hold because these lambdas are called only from tests of this suite, whose fixture
// is a LostReleases.
INSTANTIATE_TEST_SUITE_P(
    Ways, LostReleases,
    testing::Values(LostRelease{"window_unmapped", [](ShownForm& test, QPoint) { static_cast<LostReleases&>(test).unmapAndMapAgain(); }},
                    
                    LostRelease{"deactivated", [](ShownForm& test, QPoint) { static_cast<LostReleases&>(test).anotherWindowActive(); }},
                    LostRelease{"move_without_a_button",
                                [](ShownForm& test, QPoint at) { static_cast<LostReleases&>(test).moveWithNoButtonHeld(at); }},
                    LostRelease{"menu_key", [](ShownForm& test, QPoint) { static_cast<LostReleases&>(test).menuKey(); }},
                    LostRelease{"right_click", [](ShownForm& test, QPoint at) { static_cast<LostReleases&>(test).rightClick(at); }},
                    LostRelease{"escape", [](ShownForm& test, QPoint) { static_cast<LostReleases&>(test).escape(); }}),
    [](const auto& instance) { return instance.param.name; });

// The window manager minimises (see the test under openbox); without one
// nothing is minimised.
TEST_F(ShownForm, MinimisingStopsAHeldArrow)
{
    if (!std::getenv("HOROTE2_EXPECT_WINDOW_MANAGER"))
        GTEST_SKIP() << "runs under a window manager";
    const QPoint arrow = part(slider(1), Part::LeftArrow).center();
    press(arrow);
    QTest::qWait(500);
    window()->showMinimized();
    QTest::qWait(200);
    // Read after the minimising has had time to act; a repeat still running would move the value
    // in the 400 ms that follow.
    const std::int16_t stopped = form.hscrColor(1).value();
    QTest::qWait(400);
    EXPECT_EQ(form.hscrColor(1).value(), stopped) << "the arrow goes on repeating";
    window()->showNormal();
}

TEST_F(ShownForm, TabCyclesRedBlueGreenQuitAndBack)
{
    EXPECT_EQ(focused(), &slider(1));
    // The order is not that of the indices: from red it goes to blue (3), green (2), the quit
    // button and back to red. The second list is the same cycle the other way round.
    const std::vector<forms::WindowedControl*> forward{&slider(3), &slider(2), &form.Command1, &slider(1)};
    for (forms::WindowedControl* expected : forward) {
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), expected) << expected->name() << expected->index();
    }
    const std::vector<forms::WindowedControl*> backward{&form.Command1, &slider(2), &slider(3), &slider(1)};
    for (forms::WindowedControl* expected : backward) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), expected) << expected->name() << expected->index();
    }
}

TEST_F(ShownForm, AWheelNotchIsOneStepAndOneChange)
{
    const QPoint at = part(slider(1), Part::Trough).center();
    // One event of two notches has to count as two single steps, 255 to 253, with a change for
    // each.
    wheel(at, 2 * 120); // away from the user: lower
    EXPECT_EQ(form.hscrColor(1).value(), 253);
    EXPECT_EQ(updates.channels, (std::vector<int>{1, 1}));
    wheel(at, -120);
    EXPECT_EQ(form.hscrColor(1).value(), 254);

    // A touchpad gives pixels, and an angle made up from them: the pixels
    // count, 120 a notch.
    for (int half = 0; half < 2; ++half)
        wheel(at, 120, 60);
    // Two events of 60 pixels make one notch, so 254 becomes 253; had their angles of 120 counted,
    // it would be 252.
    EXPECT_EQ(form.hscrColor(1).value(), 253);

    // Over a disc or the quit button a turn does nothing, though the red
    // slider has the focus.
    ASSERT_EQ(focused(), &slider(1));
    wheel(QPoint(1500 / 15, 3300 / 15), 120);
    wheel(boxOf(form.Command1).center(), 120);
    EXPECT_EQ(form.hscrColor(1).value(), 253);
    EXPECT_EQ(exits, std::vector<int>{});
}

// Blue is chosen because it is not the control that has the focus at the start: a window that
// began anew on activation would let the Left key step red instead.
TEST_F(ShownForm, FocusComesBackAfterAnotherWindowWasActive)
{
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), &slider(3));
    QWindow other;
    other.resize(50, 50);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    key(Qt::Key_Left);
    EXPECT_EQ(form.hscrColor(3).value(), 254) << "the arrow keys act on the blue slider again";
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), &slider(2));
}

// Focus shows on the focused control alone: each focused state differs from
// the one before only within the control and the ring around it, and the
// quit button's face keeps its colour.
TEST_F(ShownForm, FocusShowsOnlyOnTheFocusedControl)
{
    QImage before = screenshot();
    for (forms::WindowedControl* control : {static_cast<forms::WindowedControl*>(&slider(3)),
                                            static_cast<forms::WindowedControl*>(&slider(2)),
                                            static_cast<forms::WindowedControl*>(&form.Command1),
                                            static_cast<forms::WindowedControl*>(&slider(1))}) {
        // Losing the focus changes pixels too, so those around the control left behind are allowed
        // as well.
        const forms::WindowedControl* previous = focused();
        key(Qt::Key_Tab);
        ASSERT_EQ(focused(), control);
        const QImage after = screenshot();
        const auto ringed = [](const forms::Control& c) {
            return boxOf(c).adjusted(-forms::focusRingReach, -forms::focusRingReach, forms::focusRingReach,
                                     forms::focusRingReach);
        };
        const double ratio = window()->devicePixelRatio();
        int inside = 0, outside = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    // From device pixels of the screenshot back to the window's own pixels, in
                    // which the boxes are given.
                    const QPoint at(static_cast<int>(x / ratio), static_cast<int>(y / ratio));
                    const bool near = ringed(*control).contains(at) || ringed(*previous).contains(at);
                    inside += ringed(*control).contains(at);
                    // Counts changes near neither control. A change at the previous control alone
                    // adds to neither count, so inside shows that the new one really draws its
                    // focus.
                    outside += !near;
                }
        const std::string name = control->name() + std::to_string(control->index());
        EXPECT_GT(inside, 0) << name << " shows no focus";
        EXPECT_EQ(outside, 0) << name;
        EXPECT_EQ(pixel(after, 420 * 15, 396 * 15), 0x008080FFu) << name << ": the quit button's face";
        // The next Tab is measured against this state, not against the first one.
        before = after;
    }
}

TEST_F(ShownForm, ClicksOnLabelsDiscsAndBackgroundDoNothing)
{
    const QPoint points[] = {{3500 / 15, 400 / 15}, {1000 / 15, 950 / 15}, {3500 / 15, 3900 / 15}, {480, 520}};
    for (const QPoint& point : points)
        click(point);
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(focused(), &slider(1));
}

TEST_F(ShownForm, QuitButtonEndsTheProgramByMouse)
{
    click(boxOf(form.Command1).center());
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(updates.channels.empty());
}

// A press on the button shows it down; let go away from it, it clicks not.
TEST_F(ShownForm, AButtonPressLetGoElsewhereDoesNotClick)
{
    const QRect button = boxOf(form.Command1);
    const QImage up = screenshot();
    press(button.center());
    const QImage down = screenshot();
    // Boxes are in window pixels and the screenshot in device pixels, hence the factor; the corner
    // belongs to the button's edge, which differs when it is pressed.
    const QPoint corner = button.topLeft() * window()->devicePixelRatio();
    EXPECT_NE(down.pixel(corner), up.pixel(corner)) << "the pressed button looks sunken";
    move(button.center() + QPoint(0, 100));
    release(button.center() + QPoint(0, 100));
    EXPECT_EQ(exits, std::vector<int>{});
    // The press alone takes the focus, even though no click comes of it.
    EXPECT_EQ(focused(), &form.Command1);
}

class QuitKeys : public ShownForm, public testing::WithParamInterface<Qt::Key> {};

TEST_P(QuitKeys, OnTheFocusedQuitButtonEndTheProgram)
{
    // One step back from red, the first control of the cycle, is the quit button.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), &form.Command1);
    key(GetParam());
    EXPECT_EQ(exits, std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeys, testing::Values(Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter),
                         [](const auto& instance) {
                             return instance.param == Qt::Key_Space ? "space" : instance.param == Qt::Key_Return ? "return" : "enter";
                         });

// The focus stays on the quit button under the arrow keys, and no colour
// changes.
TEST_F(ShownForm, ArrowKeysOnTheFocusedQuitButtonLeaveTheFocusThere)
{
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), &form.Command1);
    for (const Qt::Key arrow : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        key(arrow);
        EXPECT_EQ(focused(), &form.Command1) << QKeySequence(arrow).toString().toStdString();
    }
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_EQ(exits, std::vector<int>{});
}

// The open error report, if any.
forms::qt::ErrorReport* openReport()
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (auto* report = dynamic_cast<forms::qt::ErrorReport*>(window); report && report->isVisible())
            return report;
    return nullptr;
}

TEST_F(ShownForm, AFailedChangeIsReportedAndEndsTheProgram)
{
    form.hscrColor(1).onChange = [this](const std::int16_t&) { window::hscrColorChange(form, 9); };
    QString reported;
    QString title;
    QTimer::singleShot(200, [&] {
        if (auto* report = openReport()) {
            reported = report->text();
            title = report->title();
            // Closed as a user does: Return on its OK button.
            QTest::keyClick(report, Qt::Key_Return);
        }
    });
    click(part(slider(1), Part::LeftArrow).center());
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_EQ(title, QStringLiteral("horote2"));
    EXPECT_TRUE(reported.contains(QStringLiteral("301"))) << reported.toStdString();
    EXPECT_TRUE(reported.contains(QString::fromStdString(forms::RuntimeError(forms::ErrorKind::MissingElement).description())));
    EXPECT_EQ(form.intColor(1), 255);
}

// A finger on the touch screen 10 pixels above the red slider's left arrow,
// off the bar, steps it as the arrow; the mouse there does nothing.
TEST_F(ShownForm, AFingerBesideAnArrowPressesIt)
{
    const QPoint beside = part(slider(1), Part::LeftArrow).center() - QPoint(0, 10);
    click(beside);
    EXPECT_EQ(form.hscrColor(1).value(), 255) << "the mouse";
    static QPointingDevice* const screen = QTest::createTouchDevice();
    QTest::touchEvent(window(), screen).press(0, beside);
    QTest::touchEvent(window(), screen).release(0, beside);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.hscrColor(1).value() == 254; })) << "the finger";
}

// The report's OK button is the toolkit's, as the quit button: raised in the
// scheme's edges, sunken while pressed with the pointer over it, raised again
// when the pointer leaves; a release off it closes nothing, a click on it
// closes the report.
TEST_F(ShownForm, TheReportsButtonIsPaintedAndPressedAsTheQuitButton)
{
    form.hscrColor(1).onChange = [this](const std::int16_t&) { window::hscrColorChange(form, 9); };
    std::vector<std::pair<std::string, bool>> seen; // what, and whether it held
    QTimer::singleShot(200, [&] {
        forms::qt::ErrorReport* report = openReport();
        if (!report || !QTest::qWaitForWindowExposed(report))
            return;
        const QRect ok = report->okButton();
        const double ratio = report->devicePixelRatio();
        const auto corner = [&] {
            QCoreApplication::processEvents();
            QTest::qWait(50);
            const QImage image = report->screen()->grabWindow(report->winId()).toImage();
            const QColor colour = image.pixelColor(ok.topLeft() * ratio);
            return forms::rgb(colour.red(), colour.green(), colour.blue());
        };
        const auto expect = [&](const char* what, forms::Colour colour) {
            seen.emplace_back(what, corner() == forms::resolve(colour, platform));
        };
        expect("raised", forms::lightEdgeColour);
        QTest::mousePress(report, Qt::LeftButton, {}, ok.center());
        expect("pressed", forms::darkShadowColour);
        QTest::mouseMove(report, ok.bottomRight() + QPoint(20, 20));
        expect("the pointer gone", forms::lightEdgeColour);
        QTest::mouseRelease(report, Qt::LeftButton, {}, ok.bottomRight() + QPoint(20, 20));
        seen.emplace_back("released off it", report->isVisible());
        QTest::mouseClick(report, Qt::LeftButton, {}, ok.center());
    });
    // Closed for the test to go on, should the click not close it.
    bool stillOpen = false;
    QTimer::singleShot(3000, [&] {
        if (auto* report = openReport()) {
            stillOpen = true;
            report->accept();
        }
    });
    click(part(slider(1), Part::LeftArrow).center());
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_FALSE(stillOpen) << "a click on OK closes the report";
    ASSERT_EQ(seen.size(), 4u) << "the report was shown";
    for (const auto& [what, held] : seen)
        EXPECT_TRUE(held) << what;
}

// A hidden shape with a name is in no reading order: assistive technology
// sees exactly the painted controls the form's reading order names.
class HiddenNamedShape : public ShownForm {
protected:
    void SetUp() override
    {
        // Named before start(), so that the window is built with the name already there. This
        // override replaces the base's SetUp, so it has to call start() itself.
        form.shpBack(0).setAccessibleName("hidden");
        start();
    }
};

TEST_F(HiddenNamedShape, AssistiveTechnologySeesThePaintedControlsOfTheReadingOrder)
{
    std::vector<const forms::Control*> seen;
    for (const QAccessible::Id id : window()->accessibleItems())
        seen.push_back(forms::qt::controlOf(QAccessible::accessibleInterface(id)));
    // Compares the order as well as the members, so a control that is missing, added or moved
    // fails alike.
    EXPECT_EQ(seen, form.readingOrder());
    EXPECT_EQ(window()->accessibleItem(form.shpBack(0)), nullptr);
}

class FailingLoad : public ShownForm {
protected:
    void SetUp() override
    {
        form.shpBack.create(1); // the start-up layout then cannot make it
        // Has to be set before start(), which meets the error and shows the report before it
        // returns. Accepting the report lets it go on.
        QTimer::singleShot(200, [this] {
            if (auto* report = openReport()) {
                reported = report->text();
                windowShownDuringReport = window()->isVisible();
                report->accept();
            }
        });
        start();
    }
    QString reported;
    // Starts as true, so that the test fails if no report ever appears to set it.
    bool windowShownDuringReport = true;
};

TEST_F(FailingLoad, IsReportedBeforeTheWindowIsEverShown)
{
    EXPECT_FALSE(started);
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_TRUE(reported.contains(QStringLiteral("302"))) << reported.toStdString();
    EXPECT_FALSE(windowShownDuringReport);
    // Asks for the window first, as there may be none after a failed load.
    EXPECT_FALSE(window() && window()->isVisible());
}

// Whatever face stands in, no caption touches the left or right column of its
// label: every one of them is the label's background from top to bottom.
TEST_F(ShownForm, EveryCaptionStaysInsideItsLabelWithAPixelFree)
{
    // The window's pixels as the Session paints them.
    const double twipsPerPixel = platform.twipsPerPixel();
    // The designed client area in twips: at 15 twips a pixel, 518 by 545.
    forms::Bitmap picture(static_cast<int>(7770 / twipsPerPixel), static_cast<int>(8175 / twipsPerPixel));
    const auto expectClearEdges = [&](const forms::Label& label, const std::string& context) {
        const forms::PixelRect box = forms::pixelsOf(label.bounds(), twipsPerPixel);
        session.paint(picture.view(), box);
        // The box's right edge is exclusive, so its last column is right - 1. An ASSERT in this
        // lambda leaves only the lambda, which is why the loop below asks HasFatalFailure().
        for (const int x : {box.left, box.right - 1})
            for (int y = box.top; y < box.bottom; ++y)
                ASSERT_EQ(picture.colourAt(x, y), label.backColour()) << context << " at " << x << "," << y;
    };
    for (std::int16_t channel = 1; channel <= 3; ++channel)
        for (int value = 0; value <= 255; ++value) {
            // Sets the value as a finished drag does, so the caption is the one the form writes
            // itself. All 768 captions, 256 for each of three channels, are tried.
            session.scroll(form.hscrColor(channel), forms::ScrollAction::ThumbRelease, value);
            expectClearEdges(form.lblColor(channel), form.lblColor(channel).caption());
            if (HasFatalFailure())
                return;
        }
    expectClearEdges(form.Label1, "the title");
    const QRect quit = boxOf(form.Command1);
    const forms::TextStyle style = form.Command1.captionStyle(platform, 15, quit.width());
    // At least ten pixels of the button's width stay free of its caption.
    EXPECT_LE(platform.measureText(form.Command1.caption(), style), quit.width() - 10) << "the button";
}

// The title is centred on the window's outer width: the frame the window
// manager reported before the window was shown, or the designed frame of 4
// pixels a side where there is none.
TEST_F(ShownForm, TitleIsCentredOnTheOuterWidth)
{
    const int frame = window()->frameGeometry().width() - window()->width();
    // The designed frame gives (518 + 8) * 15 = 7890 twips, and the title then starts at (7890 -
    // 3855) / 2 = 2017.5.
    const float outer = frame > 0 ? static_cast<float>((518 + frame) * 15) : 7890;
    EXPECT_EQ(form.Label1.left(), (outer - 3855) / 2) << "frame " << frame;
    if (std::getenv("HOROTE2_EXPECT_WINDOW_MANAGER")) {
        EXPECT_GT(frame, 0);
    }
}

TEST_F(ShownForm, WindowIsTheDesignedSizeAndResizingMovesNothing)
{
    QWindow* window = this->window();
    EXPECT_EQ(window->width(), 518);
    EXPECT_EQ(window->height(), 545);
    EXPECT_EQ(window->title(), QStringLiteral("ホロテ２（加色混合）"));
    const QRect green = part(slider(2), Part::Thumb);
    window->resize(700, 640);
    QTest::qWait(100);
    EXPECT_EQ(part(slider(2), Part::Thumb), green);
    const QImage image = screenshot();
    // Outside the designed 518 by 545, where the enlarged window shows black; the white middle of
    // the picture has stayed where it was.
    EXPECT_EQ(pixel(image, 680 * 15, 620 * 15), 0x000000u);
    EXPECT_EQ(pixel(image, 3500, 3900), 0x00FFFFFFu);
}

TEST_F(ShownForm, ScreenshotShowsTheMixAndTheControlColours)
{
    QImage image = screenshot();
    for (const Region& region : regions)
        EXPECT_EQ(pixel(image, region.x, region.y), region.mix(255, 255, 255)) << region.name;
    EXPECT_EQ(pixel(image, 820, 1080), 0x00C0FFFFu) << "channel label";
    EXPECT_EQ(pixel(image, 2100, 560), 0x00C0FFC0u) << "title label";
    EXPECT_EQ(pixel(image, 5940, 5700), 0x008080FFu) << "quit button";

    const QRect thumb = part(slider(2), Part::Thumb);
    // Pages green down to 245. The regions below must then follow in their green part alone, which
    // shows that the picture is painted from the current values.
    click(onBar(thumb, thumb.left() - 10));
    image = screenshot();
    for (const Region& region : regions)
        EXPECT_EQ(pixel(image, region.x, region.y), region.mix(255, 245, 255)) << region.name;
}

TEST_F(ShownForm, ScaleTwoKeepsDiscEdgesCrisp)
{
    const double ratio = window()->devicePixelRatio();
    if (ratio != 2)
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    const QImage image = screenshot();
    // Across the left rim of the red disc, every pixel is black or full red.
    const int y = static_cast<int>(3400 / 15 * ratio);
    // Columns 93 to 199 at this scale, a stretch that starts on the background and ends inside the
    // disc. A smoothed rim would leave a darker red somewhere between.
    for (int x = static_cast<int>(700 / 15 * ratio); x < static_cast<int>(1500 / 15 * ratio); ++x) {
        // Drops the alpha byte. A QRgb has red in its high byte, so full red is 0xFF0000 here,
        // while forms::Colour keeps it in the low one.
        const QRgb rgb = image.pixel(x, y) & 0xFFFFFF;
        EXPECT_TRUE(rgb == 0x000000 || rgb == 0xFF0000) << x << ": " << std::hex << rgb;
    }
    EXPECT_EQ(image.width(), 1036);
}

} // namespace

namespace {

TEST_F(ShownForm, WindowCarriesBothSizesOfTheIcon)
{
    const auto sizes = window()->icon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
}

TEST(DesktopIcons, PngIconsDecodeToTheIconFilesPixels)
{
    for (const int size : {32, 16}) {
        const QString dir = QStringLiteral(HOROTE2_ICON_DIR);
        const QImage png = QImage(dir + QStringLiteral("/horote2-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
        QImageReader reader(dir + QStringLiteral("/horote2.ico"));
        QImage ico;
        // The .ico file holds several images; the one of the wanted width is picked. If there is
        // none, ico stays null and the size check below stops the test before any pixel is read.
        for (int i = 0; i < reader.imageCount(); ++i)
            if (reader.jumpToImage(i) && reader.size().width() == size)
                ico = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(png.size(), QSize(size, size));
        ASSERT_EQ(ico.size(), QSize(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = png.pixel(x, y), b = ico.pixel(x, y);
                // Where both are fully transparent, the colour bytes show nothing and may differ
                // between the two formats.
                if (qAlpha(a) == 0 && qAlpha(b) == 0)
                    continue;
                EXPECT_EQ(a, b) << size << ": " << x << "," << y;
            }
    }
}

} // namespace
