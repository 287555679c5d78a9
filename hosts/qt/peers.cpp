#include "hosts/qt/peers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include "hosts/qt/qt_platform.h"

namespace forms::qt {
namespace {

QRect geometryOf(const Control& control, const Platform& platform)
{
    const PixelRect box = realisedGeometry(control.bounds(), platform.twipsPerControlUnit());
    return {box.left, box.top, box.width(), box.height()};
}

QColor qtColour(Colour colour) { return QColor(redOf(colour), greenOf(colour), blueOf(colour)); }

Key keyOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Return: return Key::Return;
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Escape: return Key::Escape;
    default: return Key::Other;
    }
}

// A key on a focused control goes to the Session, and to nothing of Qt's own
// (its arrow-key focus moves and steps) when the Session takes it.
void deliverKey(Session& session, WindowedControl& control, QKeyEvent* event)
{
    const bool withCommand = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    event->setAccepted(session.keyPressed(control, keyOf(*event), withCommand));
}

// A dotted rectangle in the text colour, as keyboard focus is shown.
void drawFocusRectangle(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace

ScrollBarPeer::ScrollBarPeer(QWidget* parent, ScrollBar& control, Session& session)
    : QScrollBar(Qt::Horizontal, parent), control_(control), session_(session)
{
    setObjectName(QStringLiteral("%1(%2)").arg(QString::fromStdString(control.name())).arg(control.index()));
    setAccessibleName(QString::fromStdString(control.accessibleName()));
    setTracking(false);
    // Moves with no button held must arrive, to end a press whose release
    // was lost.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this,
            [this](int value) { session_.scroll(control_, ScrollAction::ThumbRelease, value); });
}

void ScrollBarPeer::sync()
{
    const QSignalBlocker blocker(this);
    setGeometry(geometryOf(control_, session_.platform()));
    setRange(control_.min(), control_.max());
    setSingleStep(control_.smallChange());
    setPageStep(control_.largeChange());
    setValue(control_.value());
    setSliderPosition(control_.value());
}

void ScrollBarPeer::cancelPress()
{
    if (!pressed_)
        return;
    if (isSliderDown()) {
        const QSignalBlocker blocker(this);
        setSliderPosition(control_.value());
    }
    // Qt ends its press on a release: the thumb is back, so no value changes.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QScrollBar::mouseReleaseEvent(&release);
    pressed_ = false;
    update();
}

void ScrollBarPeer::keyPressEvent(QKeyEvent* event) { deliverKey(session_, control_, event); }

void ScrollBarPeer::wheelEvent(QWheelEvent* event)
{
    const WheelTurn turn = wheelTurn(*event);
    session_.wheel(&control_, turn.delta, turn.unit);
    event->accept();
}

void ScrollBarPeer::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton || pressed_;
    QScrollBar::mousePressEvent(event);
}

void ScrollBarPeer::mouseMoveEvent(QMouseEvent* event)
{
    // A move without the button held: its release was lost.
    if (pressed_ && !(event->buttons() & Qt::LeftButton)) {
        session_.cancelPress();
        return;
    }
    QScrollBar::mouseMoveEvent(event);
}

void ScrollBarPeer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    QScrollBar::mouseReleaseEvent(event);
}

void ScrollBarPeer::focusInEvent(QFocusEvent* event)
{
    session_.focusMoved(control_);
    QScrollBar::focusInEvent(event);
}

void ScrollBarPeer::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    const QColor text = palette().color(QPalette::ButtonText);
    const bool darkScheme = text.lightness() > palette().color(QPalette::Window).lightness();
    if (!hasFocus() && !darkScheme)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    // On a dark scheme (a high-contrast one, say) Fusion draws the thumb's
    // edge darker than the window, where it does not show: the edge is drawn
    // in the text colour.
    if (darkScheme) {
        painter.setPen(text);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(thumb.adjusted(0, 0, -1, -1));
    }
    // Focus shows as a dotted rectangle inside the thumb.
    if (hasFocus())
        drawFocusRectangle(painter, thumb.adjusted(2, 2, -2, -2), text);
}

void ScrollBarPeer::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu takes the pointer and the keyboard: the press ends here.
    session_.cancelPress();
    loadQtTexts();
    QScrollBar::contextMenuEvent(event);
}

ButtonPeer::ButtonPeer(QWidget* parent, Button& control, Session& session, QtPlatform& platform)
    : QPushButton(parent), control_(control), session_(session), platform_(platform)
{
    setObjectName(QString::fromStdString(control.name()));
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { session_.click(control_); });
}

void ButtonPeer::sync()
{
    setGeometry(geometryOf(control_, platform_));
    setText(QString::fromStdString(control_.caption()));
    setFont(platform_.font(control_.captionStyle(platform_, platform_.twipsPerControlUnit(), width())));
}

void ButtonPeer::paintEvent(QPaintEvent*)
{
    // The face in the background colour, a raised (or, while pressed, sunken)
    // edge, the caption centred in the button-text colour.
    QPainter painter(this);
    const QRect face = rect();
    const bool pressed = isDown();
    painter.fillRect(face, qtColour(control_.faceColour(platform_)));
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor shadow = palette().color(QPalette::Shadow);
    painter.setPen(pressed ? shadow : light);
    painter.drawLine(face.topLeft(), face.topRight());
    painter.drawLine(face.topLeft(), face.bottomLeft());
    painter.setPen(pressed ? light : shadow);
    painter.drawLine(face.bottomLeft(), face.bottomRight());
    painter.drawLine(face.topRight(), face.bottomRight());
    if (!pressed) {
        painter.setPen(dark);
        painter.drawLine(face.left() + 1, face.bottom() - 1, face.right() - 1, face.bottom() - 1);
        painter.drawLine(face.right() - 1, face.top() + 1, face.right() - 1, face.bottom() - 1);
    }
    const QRect textArea = pressed ? face.translated(1, 1) : face;
    const QColor text = palette().color(QPalette::ButtonText);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, QPushButton::text());
    constexpr int inset = Button::focusRectangleInset;
    if (hasFocus())
        drawFocusRectangle(painter, face.adjusted(inset, inset, -inset, -inset), text);
}

void ButtonPeer::keyPressEvent(QKeyEvent* event) { deliverKey(session_, control_, event); }

void ButtonPeer::focusInEvent(QFocusEvent* event)
{
    session_.focusMoved(control_);
    QPushButton::focusInEvent(event);
}

WheelTurn wheelTurn(const QWheelEvent& event)
{
    const bool inPixels = !event.pixelDelta().isNull();
    const QPoint delta = inPixels ? event.pixelDelta() : event.angleDelta();
    return {static_cast<double>(delta.y() != 0 ? delta.y() : delta.x()),
            inPixels ? WheelUnit::Pixel : WheelUnit::Angle};
}

const WindowedControl* controlOf(const QWidget* widget)
{
    if (const auto* scrollBar = dynamic_cast<const ScrollBarPeer*>(widget))
        return &scrollBar->control();
    if (const auto* button = dynamic_cast<const ButtonPeer*>(widget))
        return &button->control();
    return nullptr;
}

} // namespace forms::qt
