#pragma once

#include <QPushButton>
#include <QScrollBar>

#include "forms/controls.h"

namespace forms::qt {

class QtHost;

// Native geometry of a windowed control: its bounds in whole logical pixels.
QRect realisedGeometry(const Bounds& bounds);

// A horizontal scroll bar for a ScrollBar control. Tracking is off, so a
// drag commits once, on release; every arrow, trough or key step commits.
class ScrollBarPeer : public QScrollBar, public WindowedPeer {
public:
    ScrollBarPeer(QWidget* parent, ScrollBar& control, QtHost& host);
    void sync() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ScrollBar& control_;
};

// A push button whose face is painted in the control's background colour.
class ButtonPeer : public QPushButton, public WindowedPeer {
public:
    ButtonPeer(QWidget* parent, Button& control, QtHost& host);
    void sync() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Button& control_;
};

} // namespace forms::qt
