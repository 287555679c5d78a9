// Seeded random use of the window, as a class of students hammers on it:
// clicks, holds, drags, keys, the wheel, Tab, resizing and clicks on
// everything that is not a control. After every action the sliders, the
// channel values, the captions, the disc colours and the picture must agree,
// and the program must still run.
//
// HOROTE2_MONKEY_SEEDS (comma-separated) and HOROTE2_MONKEY_ACTIONS replay or
// lengthen a run.

#include <cstdlib>
#include <random>
#include <sstream>

#include <QResizeEvent>
#include <QWheelEvent>

#include "channels/channel.h"
#include "qt/shown_form.h"

namespace {

// Each seed becomes one test that plays a repeatable run of random actions on the shown window.
// act picks a channel, and actOn performs one of ten equally likely actions and returns the slider
// value it foresees, if it can. The test compares that value, then checkInvariants compares the
// sliders with the form's state and the screen. All choices draw on random_, so adding, removing
// or reordering a pick changes what an existing seed replays.
std::vector<unsigned> monkeySeeds()
{
    std::vector<unsigned> seeds;
    std::stringstream list(std::getenv("HOROTE2_MONKEY_SEEDS") ? std::getenv("HOROTE2_MONKEY_SEEDS") : "1,2,3");
    // std::stoul throws on an entry that does not begin with a number, including the empty one in
    // "1,,2".
    for (std::string seed; std::getline(list, seed, ',');)
        seeds.push_back(static_cast<unsigned>(std::stoul(seed)));
    return seeds;
}

int monkeyActions()
{
    const char* actions = std::getenv("HOROTE2_MONKEY_ACTIONS");
    return actions ? std::atoi(actions) : 2000;
}

// The size of the last resize event a window had.
struct ResizeSeen : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            size = static_cast<QResizeEvent*>(event)->size();
        // False lets the event go on to the window; the filter only watches.
        return false;
    }
    // A default QSize is invalid and equals no requested size, so the wait in the resize action
    // cannot succeed before an event arrives.
    QSize size;
};

class Monkey : public ShownForm, public testing::WithParamInterface<unsigned> {
protected:
    // Gives 0 to count - 1, so count must be at least 1. The standard fixes the output of mt19937
    // but not of the distribution, so a seed replays exactly only with the same standard library.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    struct Outcome {
        int channel;
        std::optional<int> value; // where the action's result can be foreseen
    };

    Outcome act(std::string& what)
    {
        const int channel = 1 + pick(3);
        return {channel, actOn(channel, what)};
    }

    // Sends the input for one action and describes it in what for failure messages. An early
    // return without input leaves what as the caller set it. An empty result means the value
    // depends on timing or geometry, and only the invariants are checked.
    std::optional<int> actOn(int channel, std::string& what)
    {
        forms::ScrollBar& bar = slider(channel);
        const int value = bar.value();
        // A step past an end stops there: an arrow click down at 0 foresees 0, and a page right
        // from 250 foresees 255, not 260.
        const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
        switch (pick(10)) {
        case 0: {
            const bool down = pick(2) == 0;
            what = "arrow click " + std::to_string(channel) + (down ? " down" : " up");
            click(part(bar, down ? Part::LeftArrow : Part::RightArrow).center());
            return clamp(value + (down ? -1 : 1));
        }
        case 1: {
            const QRect thumb = part(bar, Part::Thumb);
            const QRect groove = part(bar, Part::Trough);
            const bool left = pick(2) == 0;
            // One pixel inside the end of the trough, the place the thumb covers last, so that the
            // click pages unless the thumb is at that end.
            const int x = left ? groove.left() + 1 : groove.right() - 1;
            if ((left && x >= thumb.left()) || (!left && x <= thumb.right()))
                return value; // the thumb covers that end of the trough
            what = "trough click " + std::to_string(channel) + (left ? " left" : " right");
            click(QPoint(x, groove.center().y()));
            return clamp(value + (left ? -10 : 10));
        }
        case 2: {
            // Holding costs 300 to 599 ms of real time, so only one in twenty of these picks does
            // it: about 10 in a run of 2000 actions.
            if (pick(20) != 0)
                return value;
            what = "hold arrow " + std::to_string(channel);
            const QPoint arrow = part(bar, pick(2) ? Part::LeftArrow : Part::RightArrow).center();
            press(arrow);
            QTest::qWait(300 + pick(300));
            release(arrow);
            return std::nullopt;
        }
        case 3: {
            what = "drag " + std::to_string(channel);
            QPoint at = part(bar, Part::Thumb).center();
            press(at);
            // Zero to five moves of -30 to 30 pixels each, adding up from the thumb's centre; with
            // none, the drag is a plain press and release.
            for (int step = pick(6); step > 0; --step) {
                at.rx() += pick(61) - 30;
                move(at);
                // The slider must keep its old value during the drag, whatever the thumb shows.
                if (form.hscrColor(static_cast<std::int16_t>(channel)).value() != value)
                    ADD_FAILURE() << "a drag committed before its release";
            }
            release(at);
            return std::nullopt;
        }
        case 4: {
            struct Key {
                Qt::Key key;
                int step; // 0: to the minimum, 999: to the maximum
            };
            const Key keys[] = {{Qt::Key_Left, -1},     {Qt::Key_Right, 1},     {Qt::Key_Up, -1},
                                {Qt::Key_Down, 1},      {Qt::Key_PageUp, -10}, {Qt::Key_PageDown, 10},
                                {Qt::Key_Home, 0},      {Qt::Key_End, 999}};
            const Key key = keys[pick(8)];
            what = "key " + std::to_string(key.key) + " on " + std::to_string(channel);
            // Tabs until this slider has the focus, since keys go to the focused control. The loop
            // relies on Tab reaching every slider.
            while (focused() != &bar)
                this->key(Qt::Key_Tab);
            this->key(key.key);
            return key.step == 0 ? 0 : key.step == 999 ? 255 : clamp(value + key.step);
        }
        case 5: {
            what = "wheel on " + std::to_string(channel);
            wheel(part(bar, Part::Trough).center(), pick(2) ? 120 : -120);
            return std::nullopt;
        }
        case 6: {
            const bool back = pick(2) == 0;
            what = back ? "shift+tab" : "tab";
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
            // set.
            key(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            return value;
        }
        case 7: {
            QSize size(518, 545);
            if (pick(3) == 0) {
                what = "resize to the designed size";
            } else {
                what = "resize";
                size = QSize(200 + pick(700), 200 + pick(700));
            }
            // The window system reports the new size, and the window paints it then.
            ResizeSeen seen;
            // Installed before the resize, so that an event delivered during the call is seen too.
            window()->installEventFilter(&seen);
            const QSize before = window()->size();
            window()->resize(size);
            // An unchanged size brings no resize event, and waiting for one would run into the
            // 2000 ms limit.
            if (size != before) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size == size; }, 2000)) << what;
            }
            window()->removeEventFilter(&seen);
            QCoreApplication::processEvents();
            return value;
        }
        case 8: {
            what = "minimise and restore";
            window()->showMinimized();
            QCoreApplication::processEvents();
            window()->showNormal();
            QCoreApplication::processEvents();
            return value;
        }
        default: {
            // Title, labels, discs and the background: none reacts.
            const QPoint points[] = {{233, 24}, {100, 60}, {330, 60}, {233, 465}, {80, 200},
                                     {386, 200}, {233, 260}, {233, 426}, {480, 520}, {20, 300}};
            const QPoint at = points[pick(10)];
            what = "click on the window at " + std::to_string(at.x()) + "," + std::to_string(at.y());
            click(at);
            return value;
        }
        }
    }

    void checkInvariants(const std::string& context)
    {
        ASSERT_TRUE(exits.empty()) << context;
        // Indexed by channel number from 1 to 3; entry 0 is unused.
        forms::Colour mix[4] = {};
        for (std::int16_t i = 1; i <= 3; ++i) {
            const std::int16_t value = form.hscrColor(i).value();
            ASSERT_EQ(form.intColor(i), value) << context;
            ASSERT_EQ(form.lblColor(i).caption(), channels::channelCaption(i, value)) << context;
            ASSERT_EQ(form.shpBox(i).backColour(), channels::channelColour(i, value)) << context;
            mix[i] = channels::channelColour(i, value);
        }
        // What the window shows.
        const QImage picture = window()->screen()->grabWindow(window()->winId()).toImage();
        const double ratio = window()->devicePixelRatio();
        for (const Region& region : regions) {
            // Region positions count 15 units to a pixel at 96 dpi, while the grab is in device
            // pixels: 1500 at a ratio of 1.5 gives 100, then 150.
            const int x = static_cast<int>(region.x / 15 * ratio), y = static_cast<int>(region.y / 15 * ratio);
            // After a resize the window may be as small as 200 by 200, so a region can lie outside
            // the picture and is skipped.
            if (x >= picture.width() || y >= picture.height())
                continue;
            const QColor colour = picture.pixelColor(x, y);
            // The colours of the channels that reach the region are joined bit by bit; a region
            // that none reaches must be 0, black.
            const forms::Colour expected = (region.red ? mix[1] : 0) | (region.green ? mix[2] : 0) | (region.blue ? mix[3] : 0);
            ASSERT_EQ(forms::rgb(colour.red(), colour.green(), colour.blue()), expected) << region.name << " " << context;
        }
    }

    std::mt19937 random_{GetParam()};
};

TEST_P(Monkey, RandomUseKeepsEveryInvariant)
{
    // std::endl flushes, so the seed is on record even if the run crashes or hangs.
    std::cout << "monkey seed " << GetParam() << ", " << monkeyActions() << " actions" << std::endl;
    for (int action = 0; action < monkeyActions(); ++action) {
        std::string what = "nothing";
        const Outcome outcome = act(what);
        // Delivers events still queued by the action, so that the checks see its final state.
        QCoreApplication::processEvents();
        const std::string context =
            "after action " + std::to_string(action) + " (" + what + "), seed " + std::to_string(GetParam());
        if (outcome.value) {
            ASSERT_EQ(slider(outcome.channel).value(), *outcome.value) << context;
        }
        checkInvariants(context);
        // A failed ASSERT in checkInvariants leaves only that function. Returning here stops the
        // run at the first action that broke something.
        if (HasFatalFailure())
            return;
    }
}

// The tests are named by index, not by seed: "7,9" gives tests ending in /0 and /1, and the
// printed line tells which seed each used.
INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, testing::ValuesIn(monkeySeeds()));

} // namespace
