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
#include "forms/qt/form_window.h"
#include "forms/qt/qt_host.h"
#include "window/form1.h"

using forms::qt::QtHost;

// Counts channel updates: each writes its label's caption once.
struct UpdateLog : forms::FormObserver {
    void propertySet(const forms::Control& control, forms::Property property) override
    {
        if (property == forms::Property::Caption && control.name() == "lblColor")
            channels.push_back(control.index());
    }
    std::vector<int> channels;
};

// Form1 wired as the program wires it and shown on the Qt host; the process
// end is recorded instead of carried out.
class ShownForm : public testing::Test {
protected:
    void start()
    {
        app::wire(form, host);
        started = host.start(form);
        if (started) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
            ASSERT_TRUE(QTest::qWaitForWindowActive(host.window()));
            form.addObserver(&updates);
        }
    }
    void SetUp() override { start(); }

    QScrollBar* slider(int index) const
    {
        return host.window()->findChild<QScrollBar*>(QStringLiteral("hscrColor(%1)").arg(index));
    }
    QPushButton* quitButton() const { return host.window()->findChild<QPushButton*>(QStringLiteral("Command1")); }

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
        QWidget* window = host.window();
        QImage image = window->screen()->grabWindow(window->winId()).toImage();
        image.setDevicePixelRatio(1);
        return image;
    }
    forms::Colour pixel(const QImage& image, double twipsX, double twipsY) const
    {
        const double ratio = host.window()->devicePixelRatioF();
        const QColor colour = image.pixelColor(static_cast<int>(twipsX / 15 * ratio), static_cast<int>(twipsY / 15 * ratio));
        return forms::rgb(colour.red(), colour.green(), colour.blue());
    }

    std::vector<int> exits;
    QtHost host{[this](int status) { exits.push_back(status); }};
    window::Form1 form;
    UpdateLog updates;
    bool started = false;
};


// Sample points of the seven regions, in twips.
struct Region {
    const char* name;
    double x, y;
    bool red, green, blue;
};
inline const Region regions[] = {
    {"red alone", 1200, 3000, true, false, false},   {"green alone", 5800, 3000, false, true, false},
    {"blue alone", 3500, 6400, false, false, true},  {"red and green", 3500, 2000, true, true, false},
    {"green and blue", 4700, 4700, false, true, true}, {"red and blue", 2300, 4700, true, false, true},
    {"all three", 3500, 3900, true, true, true},     {"outside", 6500, 7800, false, false, false},
};
