#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include "app/wiring.h"
#include "fixtures/caption_log.h"
#include "fixtures/regions.h"
#include "hosts/qt/form_window.h"
#include "hosts/qt/qt_platform.h"
#include "window/form1.h"

// Form1 wired as the program wires it and shown on the Qt platform; the
// process end is recorded instead of carried out.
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
    QScrollBar* slider(int index) const
    {
        return window()->findChild<QScrollBar*>(QStringLiteral("hscrColor(%1)").arg(index));
    }
    QPushButton* quitButton() const { return window()->findChild<QPushButton*>(QStringLiteral("Command1")); }

    QRect part(QScrollBar* bar, QStyle::SubControl control) const
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    }

    void click(QScrollBar* bar, QPoint where)
    {
        QTest::mouseClick(bar, Qt::LeftButton, {}, where);
        QCoreApplication::processEvents();
    }

    // What the window system shows of the window, in logical pixels.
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
        const double ratio = window()->devicePixelRatioF();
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

