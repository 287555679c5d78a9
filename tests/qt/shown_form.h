// The program's window shown on the Qt host, for the Qt tests.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include "app/wiring.h"
#include "fixtures/caption_log.h"
#include "fixtures/regions.h"
#include "forms/geometry.h"
#include "hosts/qt/form_window.h"
#include "hosts/qt/qt_platform.h"
#include "window/form1.h"

// Form1 wired as the program wires it and shown on the Qt platform; the
// process end is recorded instead of carried out. The window is used as a
// person uses it: pointer and key events on the window, pixels read back
// from the screen.
class ShownForm : public testing::Test {
protected:
    void start()
    {
        app::wire(form, session);
        started = session.start(form);
        if (started) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
            ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
            form.addObserver(&updates);
        }
    }
    void SetUp() override { start(); }

    forms::qt::FormWindow* window() const { return platform.window(); }
    forms::ScrollBar& slider(int index) { return form.hscrColor(static_cast<std::int16_t>(index)); }
    forms::WindowedControl* focused() const { return session.focusedControl(); }

    // A control's box in the window's logical pixels.
    static QRect boxOf(const forms::Control& control)
    {
        const forms::PixelRect box = forms::realisedGeometry(control.bounds(), 15);
        return {box.left, box.top, box.width(), box.height()};
    }
    enum class Part { LeftArrow, Trough, Thumb, RightArrow };
    // Where a scroll bar shows a part now, in the window's logical pixels.
    QRect part(const forms::ScrollBar& bar, Part which) const
    {
        const auto parts = session.scrollBarParts(bar);
        const forms::PixelRect& rect = which == Part::LeftArrow    ? parts.lineUpArrow
                                       : which == Part::RightArrow ? parts.lineDownArrow
                                       : which == Part::Thumb      ? parts.thumb
                                                                   : parts.trough;
        return QRect(rect.left, rect.top, rect.width(), rect.height()).translated(boxOf(bar).topLeft());
    }

    void click(QPoint at)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    void press(QPoint at) { QTest::mousePress(window(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(window(), Qt::LeftButton, {}, at); }
    // A move with the main button held (or, held false, with none).
    void move(QPoint at, bool held = true)
    {
        QMouseEvent event(QEvent::MouseMove, at, window()->mapToGlobal(at), Qt::NoButton,
                          held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window(), &event);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(window(), key, modifiers); }
    // A turn of the wheel's angle, and the pixels a touchpad gives with it.
    void wheel(QPoint at, int angle, int pixels = 0)
    {
        QWheelEvent event(at, window()->mapToGlobal(at), QPoint(0, pixels), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, pixels ? Qt::ScrollUpdate : Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window(), &event);
    }

    // What the window system shows of the window, in device pixels.
    QImage screenshot() const
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QImage image = window()->screen()->grabWindow(window()->winId()).toImage();
        image.setDevicePixelRatio(1);
        return image;
    }
    forms::Colour pixel(const QImage& image, double twipsX, double twipsY) const
    {
        const double ratio = window()->devicePixelRatio();
        const QColor colour = image.pixelColor(static_cast<int>(twipsX / 15 * ratio), static_cast<int>(twipsY / 15 * ratio));
        return forms::rgb(colour.red(), colour.green(), colour.blue());
    }

    std::vector<int> exits;
    forms::qt::QtPlatform platform{[this](int status) { exits.push_back(status); }};
    forms::Session session{platform, app::identity().name};
    window::Form1 form;
    CaptionLog updates;
    bool started = false;
};
