/*
 * Shows a message in a modal window and holds its caller in a nested event loop until the report
 * is closed. The key, mouse and close handlers all end in accept(), which sets a flag that exec()
 * tests between batches of events before it hides the window. The mouse handlers share two states,
 * a press that began on OK and whether the button now looks sunken, and painting reads the second.
 * Layout is worked out from the window's current size, so painting and hit testing agree.
 */
#include "hosts/qt/error_report.h"

#include <QAccessible>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "forms/control_painter.h"
#include "hosts/qt/accessibility.h"
#include "hosts/qt/announcements.h"

namespace forms::qt {
namespace {

constexpr int margin = 16;
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 28;
constexpr int textWidth = 360;

} // namespace

// The scheme is kept by reference and must outlive the report.
ErrorReport::ErrorReport(const QString& title, const QString& text, const SystemColours& scheme)
    : text_(text), scheme_(scheme)
{
    setTitle(title);
    setModality(Qt::ApplicationModal);
    setFlag(Qt::Dialog);
    // The height of 10000 only leaves room to wrap; the result has the text's own height. Text 40
    // high gives a window of 392 x 116, with OK at (152, 72), one margin below the text.
    const QRect needed = QFontMetrics(QGuiApplication::font()).boundingRect(QRect(0, 0, textWidth, 10000),
                                                                            Qt::TextWordWrap, text_);
    resize(textWidth + 2 * margin, needed.height() + buttonHeight + 3 * margin);
}

QRect ErrorReport::textArea() const { return {margin, margin, width() - 2 * margin, height() - buttonHeight - 3 * margin}; }

QRect ErrorReport::okButton() const
{
    return {(width() - buttonWidth) / 2, height() - margin - buttonHeight, buttonWidth, buttonHeight};
}

void ErrorReport::exec()
{
    show();
    requestActivate();
    QEventLoop loop;
    // Sleeps until events arrive. The flag is set from within a handler, so the test after each
    // batch sees it.
    while (!closed_)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    hide();
}

void ErrorReport::accept() { closed_ = true; }

void ErrorReport::paintEvent(QPaintEvent*)
{
    const QPalette palette = QGuiApplication::palette();
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(), size()), palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(textArea(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    paintOkButton(painter);
}

// The button in the window's device pixels, as the toolkit paints the quit
// button: its face, its caption over it and, as it has the focus, the dotted
// rectangle inside its edge.
void ErrorReport::paintOkButton(QPainter& painter)
{
    const QRect button = okButton();
    const double ratio = devicePixelRatio();
    // At a ratio of 1.5, the 88 x 28 button takes 132 x 42 pixels.
    QImage pixels((QSizeF(button.size()) * ratio).toSize(), QImage::Format_RGB32);
    const BitmapView view{reinterpret_cast<std::uint32_t*>(pixels.bits()), pixels.bytesPerLine() / 4,
                          {0, 0, pixels.width(), pixels.height()}};
    Painter buttonPainter(view, view.rect);
    const int line = std::max(1, static_cast<int>(std::lround(ratio)));
    paintButtonFace(buttonPainter, view.rect, line, resolve(buttonFaceColour, scheme_), scheme_, pressed_);
    // Set after the face is painted: from here QPainter works in logical units on the image, while
    // the control painter keeps to device pixels.
    pixels.setDevicePixelRatio(ratio);
    {
        QPainter caption(&pixels);
        caption.setPen(QGuiApplication::palette().color(QPalette::ButtonText));
        // A sunken caption moves by one line width: at 1.5 that is 2 device pixels, divided back
        // into 1.33 logical ones.
        const int shift = pressed_ ? line : 0;
        caption.drawText(QRectF(QPointF(shift / ratio, shift / ratio), QSizeF(button.size())), Qt::AlignCenter,
                         okCaption());
    }
    const int focusInset = static_cast<int>(std::lround(Button::focusRectangleInset * ratio));
    paintButtonFocus(buttonPainter,
                     {focusInset, focusInset, view.rect.right - focusInset, view.rect.bottom - focusInset}, scheme_);
    painter.drawImage(button.topLeft(), pixels);
}

void ErrorReport::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape: accept(); break;
    default: QRasterWindow::keyPressEvent(event);
    }
}

void ErrorReport::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !okButton().contains(event->position().toPoint()))
        return;
    held_ = true;
    showPressed(true);
}

void ErrorReport::mouseMoveEvent(QMouseEvent* event)
{
    // Leaving OK raises the button but keeps the press, so coming back sinks it again.
    if (held_)
        showPressed(okButton().contains(event->position().toPoint()));
}

void ErrorReport::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !held_)
        return;
    held_ = false;
    // Read before showPressed(false) clears it; a release away from OK does not close the report.
    const bool clicked = pressed_;
    showPressed(false);
    if (clicked)
        accept();
}

void ErrorReport::showPressed(bool pressed)
{
    // Spares a repaint for every pointer move that changes nothing.
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    update();
}

bool ErrorReport::event(QEvent* event)
{
    // Without this, exec() would go on waiting after the window's close button.
    if (event->type() == QEvent::Close)
        accept();
    return QRasterWindow::event(event);
}

// Activated, the report says so with its title, and its button has the focus.
void ErrorReport::focusInEvent(QFocusEvent*)
{
    if (!QAccessible::isActive())
        return;
    auto* report = dynamic_cast<ErrorReportInterface*>(QAccessible::queryAccessibleInterface(this));
    if (!report)
        return;
    announceActivation(report, true);
    QAccessibleEvent focus(report->okButton(), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void ErrorReport::focusOutEvent(QFocusEvent*)
{
    if (QAccessible::isActive())
        announceActivation(QAccessible::queryAccessibleInterface(this), false);
}

} // namespace forms::qt
