#pragma once

#include <QPushButton>
#include <QScrollBar>

#include "forms/session.h"

namespace forms::qt {

class QtPlatform;

// A horizontal scroll bar for a ScrollBar control. Qt steps it natively over
// the control's range with tracking off, so a drag commits once, on release,
// and every arrow, trough or key step commits; each committed value goes to
// the Session.
class ScrollBarPeer : public QScrollBar, public NativeControl {
public:
    ScrollBarPeer(QWidget* parent, ScrollBar& control, Session& session);
    void sync() override;
    void focus() override { setFocus(Qt::OtherFocusReason); }
    const ScrollBar& control() const { return control_; }

    // Drops a press whose release will not come: a repeating arrow or trough
    // stops, and a half-done drag is cancelled as Qt cancels one, with the
    // thumb back at the value and no Change.
    void cancelPress() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ScrollBar& control_;
    Session& session_;
    bool pressed_ = false;
};

// A push button whose face is painted in the control's background colour,
// with a focus rectangle inside the face.
class ButtonPeer : public QPushButton, public NativeControl {
public:
    ButtonPeer(QWidget* parent, Button& control, Session& session, QtPlatform& platform);
    void sync() override;
    void focus() override { setFocus(Qt::OtherFocusReason); }
    const Button& control() const { return control_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    Button& control_;
    Session& session_;
    QtPlatform& platform_;
};

// A wheel turn as the Session counts it, positive away from the user: in
// pixels where the device gives them (a touchpad, a smooth-scrolling mouse),
// else in the wheel's angle; a sideways turn as an upright one.
struct WheelTurn {
    double delta;
    WheelUnit unit;
};
WheelTurn wheelTurn(const QWheelEvent& event);

// The control a native widget stands for, if it stands for one.
const WindowedControl* controlOf(const QWidget* widget);

} // namespace forms::qt
