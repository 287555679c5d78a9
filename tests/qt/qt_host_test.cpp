#include <gtest/gtest.h>

#include <cstdlib>

#include <QFontMetrics>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "channels/channel.h"
#include "channels/channel_update.h"
#include "hosts/qt/accessibility.h"
#include "qt/shown_form.h"

namespace {

TEST_F(ShownForm, ATroughClickPagesDownAndCommitsOnce)
{
    QScrollBar* green = slider(2);
    const QRect thumb = part(green, QStyle::SC_ScrollBarSlider);
    click(green, QPoint(thumb.left() - 10, green->height() / 2));
    EXPECT_EQ(updates.channels, std::vector<int>{2});
    EXPECT_EQ(form.lblColor(2).caption(), "緑(Green)= 245[F5]");
    EXPECT_EQ(form.shpBox(2).backColour(), 0x0000F500u);
}

TEST_F(ShownForm, ArrowClicksStepOnceEach)
{
    QScrollBar* red = slider(1);
    click(red, part(red, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(form.lblColor(1).caption(), "赤(Red)= 254[FE]");
    click(red, part(red, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(form.lblColor(1).caption(), "赤(Red)= 255[FF]");
    EXPECT_EQ(updates.channels, (std::vector<int>{1, 1}));
}

TEST_F(ShownForm, HoldingAnArrowRepeatsWithAChangeForEveryStep)
{
    QScrollBar* red = slider(1);
    const QPoint arrow = part(red, QStyle::SC_ScrollBarSubLine).center();
    QTest::mousePress(red, Qt::LeftButton, {}, arrow);
    QTest::qWait(900);
    QTest::mouseRelease(red, Qt::LeftButton, {}, arrow);
    QCoreApplication::processEvents();
    ASSERT_GE(updates.channels.size(), 3u);
    EXPECT_EQ(updates.channels, std::vector<int>(updates.channels.size(), 1));
    EXPECT_EQ(form.intColor(1), 255 - static_cast<int>(updates.channels.size()));
}

TEST_F(ShownForm, KeysOnAFocusedSliderStepItWithAChangeEach)
{
    struct KeyStep {
        const char* name;
        Qt::Key key;
        std::int16_t expected;
    };
    const KeyStep steps[] = {
        {"Home", Qt::Key_Home, 0},       {"Right", Qt::Key_Right, 1},     {"Down", Qt::Key_Down, 2},
        {"Left", Qt::Key_Left, 1},       {"Up", Qt::Key_Up, 0},           {"PageDown", Qt::Key_PageDown, 10},
        {"PageDown", Qt::Key_PageDown, 20}, {"PageUp", Qt::Key_PageUp, 10}, {"End", Qt::Key_End, 255},
    };
    QScrollBar* blue = slider(3);
    blue->setFocus();
    for (const auto& step : steps) {
        updates.channels.clear();
        QTest::keyClick(blue, step.key);
        EXPECT_EQ(form.hscrColor(3).value(), step.expected) << step.name;
        EXPECT_EQ(form.intColor(3), step.expected) << step.name;
        EXPECT_EQ(updates.channels, std::vector<int>{3}) << step.name;
    }
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
}

TEST_F(ShownForm, ADragCommitsOnlyOnRelease)
{
    QScrollBar* blue = slider(3);
    const QRect thumb = part(blue, QStyle::SC_ScrollBarSlider);
    const QRect groove = part(blue, QStyle::SC_ScrollBarGroove);
    const QPoint start = thumb.center();
    const auto send = [blue](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, blue->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(blue, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    const QImage before = screenshot();
    QPoint at = start;
    for (int step = 0; step < 8; ++step) {
        at.rx() -= (start.x() - groove.left()) / 16;
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
    EXPECT_EQ(pixel(screenshot(), 3500, 6400), pixel(before, 3500, 6400));
    const int released = blue->sliderPosition();
    EXPECT_LT(released, 255);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.channels, std::vector<int>{3});
    EXPECT_EQ(form.hscrColor(3).value(), released);
    EXPECT_EQ(form.shpBox(3).backColour(), forms::rgb(0, 0, released));
}

// Ways in which the release of a held mouse button never reaches a slider.
struct LostRelease {
    const char* name;
    void (*lose)(QWidget* window, QScrollBar* bar, QPoint at);
};

void unmapAndMapAgain(QWidget* window, QScrollBar*, QPoint)
{
    // As a switch of virtual desktop does, from outside the program.
    const QString id = QString::number(window->winId());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowunmap"), QStringLiteral("--sync"), id});
    QTest::qWait(100);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowmap"), QStringLiteral("--sync"), id});
    QTest::qWait(100);
}

void moveWithNoButtonHeld(QWidget*, QScrollBar* bar, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
}

// The slider's own menu opens over the press; the buttons are let go away
// from it and Escape closes it.
void closeTheMenuSoon(Qt::MouseButtons held)
{
    QTimer::singleShot(200, [held] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton})
            if (held & button)
                QTest::mouseRelease(menu, button, {}, QPoint(-20, -20));
        if (QApplication::activePopupWidget() == menu)
            QTest::keyClick(menu, Qt::Key_Escape);
    });
}

void menuKey(QWidget*, QScrollBar*, QPoint)
{
    // From the X server: the window system turns this key into the menu's event.
    closeTheMenuSoon(Qt::LeftButton);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Menu")});
    QTest::qWait(300);
}

void rightClick(QWidget* window, QScrollBar* bar, QPoint at)
{
    closeTheMenuSoon(Qt::LeftButton | Qt::RightButton);
    // Through the window, which turns the press into the menu's event.
    QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, bar->mapTo(window, at));
}

void escape(QWidget*, QScrollBar* bar, QPoint) { QTest::keyClick(bar, Qt::Key_Escape); }

class LostReleases : public ShownForm, public testing::WithParamInterface<LostRelease> {};

TEST_P(LostReleases, StopTheRepeatAndCancelAHalfDoneDrag)
{
    QScrollBar* red = slider(1);
    const QPoint arrow = part(red, QStyle::SC_ScrollBarSubLine).center();
    QTest::mousePress(red, Qt::LeftButton, {}, arrow);
    QTest::qWait(600);
    GetParam().lose(window(), red, arrow);
    QTest::qWait(100);
    const std::int16_t stopped = form.hscrColor(1).value();
    QTest::qWait(500);
    EXPECT_EQ(form.hscrColor(1).value(), stopped) << "the arrow goes on repeating";
    EXPECT_EQ(red->value(), stopped);

    QScrollBar* blue = slider(3);
    const QPoint thumb = part(blue, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(blue, Qt::LeftButton, {}, thumb);
    const QPoint moved = thumb - QPoint(40, 0);
    QMouseEvent drag(QEvent::MouseMove, moved, blue->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(blue, &drag);
    ASSERT_LT(blue->sliderPosition(), 255);
    updates.channels.clear();
    GetParam().lose(window(), blue, moved);
    QTest::qWait(100);
    EXPECT_EQ(blue->sliderPosition(), 255) << "the thumb goes back to the value its label states";
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_EQ(form.lblColor(3).caption(), "青(Blue)= 255[FF]");
}

INSTANTIATE_TEST_SUITE_P(Ways, LostReleases,
                         testing::Values(LostRelease{"window_unmapped", unmapAndMapAgain},
                                         LostRelease{"move_without_a_button", moveWithNoButtonHeld},
                                         LostRelease{"menu_key", menuKey}, LostRelease{"right_click", rightClick},
                                         LostRelease{"escape", escape}),
                         [](const auto& instance) { return instance.param.name; });

TEST_F(ShownForm, TabCyclesRedBlueGreenQuitAndBack)
{
    EXPECT_EQ(QApplication::focusWidget(), slider(1));
    const std::vector<QWidget*> forward{slider(3), slider(2), quitButton(), slider(1)};
    for (QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    const std::vector<QWidget*> backward{quitButton(), slider(2), slider(3), slider(1)};
    for (QWidget* expected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
}

TEST_F(ShownForm, AWheelNotchIsOneStepAndOneChange)
{
    QScrollBar* red = slider(1);
    const QPoint at = part(red, QStyle::SC_ScrollBarGroove).center();
    const auto turn = [&](int delta) {
        QWheelEvent wheel(at, red->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(red, &wheel);
    };
    turn(2 * 120); // away from the user: lower
    EXPECT_EQ(form.hscrColor(1).value(), 253);
    EXPECT_EQ(updates.channels, (std::vector<int>{1, 1}));
    turn(-120);
    EXPECT_EQ(form.hscrColor(1).value(), 254);
    EXPECT_EQ(red->value(), 254);

    // A touchpad gives pixels, and an angle made up from them: the pixels
    // count, 120 a notch.
    for (int half = 0; half < 2; ++half) {
        QWheelEvent touchpad(at, red->mapToGlobal(at), QPoint(0, 60), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(red, &touchpad);
    }
    EXPECT_EQ(form.hscrColor(1).value(), 253);

    // Over a disc or the quit button a turn does nothing, though the red
    // slider has the focus.
    ASSERT_EQ(QApplication::focusWidget(), red);
    const QPoint disc(1500 / 15, 3300 / 15);
    QWheelEvent overDisc(disc, window()->mapToGlobal(disc), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(window(), &overDisc);
    const QPoint face = quitButton()->rect().center();
    QWheelEvent overButton(face, quitButton()->mapToGlobal(face), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    QApplication::sendEvent(quitButton(), &overButton);
    EXPECT_EQ(form.hscrColor(1).value(), 253);
    EXPECT_EQ(exits, std::vector<int>{});
}

TEST_F(ShownForm, TheSlidersMenuSpeaksJapanese)
{
    QScrollBar* red = slider(1);
    QString first;
    QTimer::singleShot(200, [&first] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            first = menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
            menu->close();
        }
    });
    const QPoint at = part(red, QStyle::SC_ScrollBarGroove).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, red->mapToGlobal(at));
    QApplication::sendEvent(red, &event);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, QStringLiteral("Scroll here")) << first.toStdString();
}

TEST_F(ShownForm, FocusComesBackAfterAnotherWindowWasActive)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), slider(3));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(form.hscrColor(3).value(), 254) << "the arrow keys act on the blue slider again";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), slider(2));
}

// Focus shows inside the focused control alone: each focused state differs
// from the unfocused picture only within that control, and the quit button's
// face keeps its colour.
TEST_F(ShownForm, FocusShowsOnlyInsideTheFocusedControl)
{
    QApplication::focusWidget()->clearFocus();
    const QImage unfocused = screenshot();
    EXPECT_EQ(pixel(unfocused, 420 * 15, 396 * 15), 0x008080FFu);
    for (QWidget* control : {static_cast<QWidget*>(slider(1)), static_cast<QWidget*>(slider(3)),
                             static_cast<QWidget*>(slider(2)), static_cast<QWidget*>(quitButton())}) {
        control->setFocus();
        const QImage focused = screenshot();
        const QRect inside = control->geometry();
        int differing = 0, outsideControl = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                    ++differing;
                    outsideControl += !inside.contains(x, y);
                }
        const std::string name = control->objectName().toStdString();
        EXPECT_GT(differing, 0) << name << " shows no focus";
        EXPECT_EQ(outsideControl, 0) << name;
        EXPECT_EQ(pixel(focused, 420 * 15, 396 * 15), 0x008080FFu) << name << ": the quit button's face";
    }
}

TEST_F(ShownForm, ClicksOnLabelsDiscsAndBackgroundDoNothing)
{
    QWidget* window = this->window();
    const QPoint points[] = {{3500 / 15, 400 / 15}, {1000 / 15, 950 / 15}, {3500 / 15, 3900 / 15}, {480, 520}};
    for (const QPoint& point : points)
        QTest::mouseClick(window, Qt::LeftButton, {}, point);
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(QApplication::focusWidget(), slider(1));
}

TEST_F(ShownForm, QuitButtonEndsTheProgramByMouseAndByKeyboard)
{
    QTest::mouseClick(quitButton(), Qt::LeftButton);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_TRUE(updates.channels.empty());
}

class QuitKeys : public ShownForm, public testing::WithParamInterface<Qt::Key> {};

TEST_P(QuitKeys, OnTheFocusedQuitButtonEndTheProgram)
{
    quitButton()->setFocus();
    QTest::keyClick(quitButton(), GetParam());
    EXPECT_EQ(exits, std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeys, testing::Values(Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter),
                         [](const auto& instance) {
                             return instance.param == Qt::Key_Space ? "space" : instance.param == Qt::Key_Return ? "return" : "enter";
                         });

// The push button's own arrow-key focus moves are not the program's: the
// focus stays on the quit button, and no colour changes.
TEST_F(ShownForm, ArrowKeysOnTheFocusedQuitButtonLeaveTheFocusThere)
{
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), quitButton());
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), quitButton()) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_TRUE(updates.channels.empty());
    EXPECT_EQ(exits, std::vector<int>{});
}

TEST_F(ShownForm, AFailedChangeIsReportedAndEndsTheProgram)
{
    form.hscrColor(1).onChange = [this](const std::int16_t&) { channels::hscrColorChange(form, 9); };
    QString reported;
    QTimer::singleShot(200, [&reported] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reported = box->text();
            box->accept();
        }
    });
    QScrollBar* red = slider(1);
    click(red, part(red, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_TRUE(reported.contains(QStringLiteral("301"))) << reported.toStdString();
    EXPECT_TRUE(reported.contains(QString::fromStdString(forms::RuntimeError(forms::ErrorKind::MissingElement).description())));
    EXPECT_EQ(form.intColor(1), 255);
}

// A hidden shape with a name is in no reading order: assistive technology
// sees exactly the painted controls the form's reading order names.
class HiddenNamedShape : public ShownForm {
protected:
    void SetUp() override
    {
        form.shpBack(0).setAccessibleName("hidden");
        start();
    }
};

TEST_F(HiddenNamedShape, AssistiveTechnologySeesThePaintedControlsOfTheReadingOrder)
{
    std::vector<const forms::Control*> seen;
    for (const QAccessible::Id id : window()->accessibleItems())
        seen.push_back(&static_cast<forms::qt::PaintedItemInterface*>(QAccessible::accessibleInterface(id))->control());
    std::vector<const forms::Control*> painted;
    for (const forms::Control* control : form.readingOrder())
        if (dynamic_cast<const forms::PaintedControl*>(control))
            painted.push_back(control);
    EXPECT_EQ(seen, painted);
    EXPECT_EQ(window()->accessibleItem(form.shpBack(0)), nullptr);
}

class FailingLoad : public ShownForm {
protected:
    void SetUp() override
    {
        form.shpBack.create(1); // the start-up layout then cannot make it
        QTimer::singleShot(200, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                reported = box->text();
                windowShownDuringReport = window()->isVisible();
                box->accept();
            }
        });
        start();
    }
    QString reported;
    bool windowShownDuringReport = true;
};

TEST_F(FailingLoad, IsReportedBeforeTheWindowIsEverShown)
{
    EXPECT_FALSE(started);
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_TRUE(reported.contains(QStringLiteral("302"))) << reported.toStdString();
    EXPECT_FALSE(windowShownDuringReport);
    EXPECT_FALSE(window() && window()->isVisible());
}

// Whatever face stands in, no caption touches the left or right column of its
// label: every one of them is the label's background from top to bottom.
TEST_F(ShownForm, EveryCaptionStaysInsideItsLabelWithAPixelFree)
{
    const auto expectClearEdges = [this](const forms::Label& label, const std::string& context) {
        const forms::PixelRect box = forms::pixelsOf(label.bounds(), 15);
        const QImage picture = window()->grab(QRect(box.left, box.top, box.width(), box.height())).toImage();
        const QColor background(forms::redOf(label.backColour()), forms::greenOf(label.backColour()),
                                forms::blueOf(label.backColour()));
        const int ratio = static_cast<int>(window()->devicePixelRatioF());
        for (const int x : {0, picture.width() - ratio})
            for (int y = 0; y < picture.height(); ++y)
                ASSERT_EQ(picture.pixelColor(x, y), background) << context << " at " << x << "," << y;
    };
    for (std::int16_t channel = 1; channel <= 3; ++channel)
        for (int value = 0; value <= 255; ++value) {
            session.scroll(form.hscrColor(channel), forms::ScrollAction::ThumbRelease, value);
            expectClearEdges(form.lblColor(channel), form.lblColor(channel).caption());
            if (HasFatalFailure())
                return;
        }
    expectClearEdges(form.Label1, "the title");
    const QPushButton* quit = quitButton();
    EXPECT_LE(QFontMetrics(quit->font()).horizontalAdvance(quit->text()), quit->width() - 10) << "the button";
}

// The title is centred on the window's outer width: the frame the window
// manager reported before the window was shown, or the designed frame of 4
// pixels a side where there is none.
TEST_F(ShownForm, TitleIsCentredOnTheOuterWidth)
{
    const int frame = window()->frameGeometry().width() - window()->width();
    const float outer = frame > 0 ? static_cast<float>((518 + frame) * 15) : 7890;
    EXPECT_EQ(form.Label1.left(), (outer - 3855) / 2) << "frame " << frame;
    if (std::getenv("HOROTE2_EXPECT_WINDOW_MANAGER")) {
        EXPECT_GT(frame, 0);
    }
}

TEST_F(ShownForm, WindowIsTheDesignedSizeAndResizingMovesNothing)
{
    QWidget* window = this->window();
    EXPECT_EQ(window->width(), 518);
    EXPECT_EQ(window->height(), 545);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ホロテ２（加色混合）"));
    const QRect green = slider(2)->geometry();
    window->resize(700, 640);
    QCoreApplication::processEvents();
    EXPECT_EQ(slider(2)->geometry(), green);
    const QImage image = screenshot();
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

    QScrollBar* green = slider(2);
    click(green, QPoint(part(green, QStyle::SC_ScrollBarSlider).left() - 10, green->height() / 2));
    image = screenshot();
    for (const Region& region : regions)
        EXPECT_EQ(pixel(image, region.x, region.y), region.mix(255, 245, 255)) << region.name;
}

TEST_F(ShownForm, ScaleTwoKeepsDiscEdgesCrisp)
{
    const double ratio = window()->devicePixelRatioF();
    if (ratio != 2)
        GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
    const QImage image = screenshot();
    // Across the left rim of the red disc, every pixel is black or full red.
    const int y = static_cast<int>(3400 / 15 * ratio);
    for (int x = static_cast<int>(700 / 15 * ratio); x < static_cast<int>(1500 / 15 * ratio); ++x) {
        const QRgb rgb = image.pixel(x, y) & 0xFFFFFF;
        EXPECT_TRUE(rgb == 0x000000 || rgb == 0xFF0000) << x << ": " << std::hex << rgb;
    }
    EXPECT_EQ(image.width(), 1036);
}

} // namespace

namespace {

TEST_F(ShownForm, WindowCarriesBothSizesOfTheIcon)
{
    const auto sizes = window()->windowIcon().availableSizes();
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
        for (int i = 0; i < reader.imageCount(); ++i)
            if (reader.jumpToImage(i) && reader.size().width() == size)
                ico = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(png.size(), QSize(size, size));
        ASSERT_EQ(ico.size(), QSize(size, size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = png.pixel(x, y), b = ico.pixel(x, y);
                if (qAlpha(a) == 0 && qAlpha(b) == 0)
                    continue;
                EXPECT_EQ(a, b) << size << ": " << x << "," << y;
            }
    }
}

} // namespace
