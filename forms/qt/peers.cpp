/*
 * Gives a form's scroll bars and buttons their native widgets. In one direction sync copies the
 * control's properties into the widget; in the other, a Qt signal goes through
 * QtHost::deliverNotification, which runs the control's commit or click and then presents what
 * changed. Each constructor syncs before it connects its signal and registers itself with the
 * control last, once the widget is ready.
 */
#include "forms/qt/peers.h"

#include <cmath>

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "forms/qt/qt_host.h"

namespace forms::qt {
namespace {

int logical(double twips) { return static_cast<int>(std::lround(twips / twipsPerLogicalPixel)); }

QColor qtColour(Colour colour) { return QColor(redOf(colour), greenOf(colour), blueOf(colour)); }

} // namespace

QRect realisedGeometry(const Bounds& bounds)
{
    // The edges are rounded, not the size, so controls that share an edge in twips also meet in
    // pixels. With left 22 and width 22, the edges 22 and 44 round to 1 and 3, giving width 2,
    // although 22 twips alone would round to 1.
    const int left = logical(bounds.left);
    const int top = logical(bounds.top);
    return {left, top, logical(double{bounds.left} + bounds.width) - left,
            logical(double{bounds.top} + bounds.height) - top};
}

ScrollBarPeer::ScrollBarPeer(QWidget* parent, ScrollBar& control, QtHost& host)
    : QScrollBar(Qt::Horizontal, parent), control_(control)
{
    setObjectName(QStringLiteral("%1(%2)").arg(QString::fromStdString(control.name())).arg(control.index()));
    setAccessibleName(QString::fromStdString(control.accessibleName()));
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    sync();
    // The lambda holds host by reference, so the host must outlive this peer.
    connect(this, &QScrollBar::valueChanged, this, [this, &host](int value) {
        host.deliverNotification([this, value] { control_.commit(static_cast<std::int16_t>(value)); });
    });
    control.setPeer(this);
}

void ScrollBarPeer::sync()
{
    // setRange and setValue can emit valueChanged, which would commit a value set by the program
    // as if the user had chosen it.
    const QSignalBlocker blocker(this);
    setGeometry(realisedGeometry(control_.bounds()));
    // The range goes before the value because setValue clamps to the current range: going from
    // 0..10 to 0..100 with value 50, the other order would leave 10.
    setRange(control_.min(), control_.max());
    setSingleStep(control_.smallChange());
    setPageStep(control_.largeChange());
    setValue(control_.value());
}

void ScrollBarPeer::keyPressEvent(QKeyEvent* event)
{
    // Left and Up lower, Right and Down raise, whatever the layout direction.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    case Qt::Key_Home: action = SliderToMinimum; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    default: QScrollBar::keyPressEvent(event); return;
    }
    // The action uses the steps set in sync. If the value changes, valueChanged leads to a commit;
    // at the end of the range it stays the same and nothing is committed.
    triggerAction(action);
    event->accept();
}

ButtonPeer::ButtonPeer(QWidget* parent, Button& control, QtHost& host) : QPushButton(parent), control_(control)
{
    setObjectName(QString::fromStdString(control.name()));
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    sync();
    connect(this, &QPushButton::clicked, this,
            [this, &host] { host.deliverNotification([this] { control_.click(); }); });
    control.setPeer(this);
}

void ButtonPeer::sync()
{
    setGeometry(realisedGeometry(control_.bounds()));
    setText(QString::fromStdString(control_.caption()));
    // A point is 20 twips and a logical pixel 15, hence 4/3: 9 points give 12 pixels.
    setFont(QtHost::qtFont(control_.font(), static_cast<int>(std::lround(control_.font().points * 4 / 3))));
}

void ButtonPeer::paintEvent(QPaintEvent*)
{
    // The face in the background colour, a raised (or, while pressed, sunken)
    // edge, the caption centred in the button-text colour.
    QPainter painter(this);
    const QRect face = rect();
    const bool pressed = isDown();
    painter.fillRect(face, qtColour(control_.backColour()));
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor shadow = palette().color(QPalette::Shadow);
    // The bottom and right lines are drawn after the top and left ones, so they decide the colour
    // of the two corners they share.
    painter.setPen(pressed ? shadow : light);
    painter.drawLine(face.topLeft(), face.topRight());
    painter.drawLine(face.topLeft(), face.bottomLeft());
    painter.setPen(pressed ? light : shadow);
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    // The raised look has a second, dark line one pixel inside the bottom and right edges; the
    // sunken one goes without it.
    if (!pressed) {
        painter.setPen(dark);
        painter.drawLine(face.left() + 1, face.bottom() - 1, face.right() - 1, face.bottom() - 1);
        painter.drawLine(face.right() - 1, face.top() + 1, face.right() - 1, face.bottom() - 1);
    }
    // The caption moves one pixel right and down with the pressed face.
    const QRect textArea = pressed ? face.translated(1, 1) : face;
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = face.adjusted(4, 4, -4, -4);
        option.backgroundColor = qtColour(control_.backColour());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ButtonPeer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits clicked, so Enter reaches the control by the same path as the mouse.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace forms::qt
