/*
 * Shows a modal message window and holds its caller until the user dismisses it. The constructor
 * sizes the window around the wrapped text, and painting, hit testing and layout share the
 * rectangles that textArea and okButton compute from the current size. Key, mouse and close events
 * all end in accept, which only sets a flag that the loop in exec watches. Focus changes are
 * passed on to assistive technology.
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

#include "hosts/qt/accessibility.h"
#include "hosts/qt/announcements.h"

namespace forms::qt {
namespace {

constexpr int margin = 16;
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 28;
constexpr int textWidth = 360;

} // namespace

ErrorReport::ErrorReport(const QString& title, const QString& text) : text_(text)
{
    setTitle(title);
    setModality(Qt::ApplicationModal);
    setFlag(Qt::Dialog);
    // The height of 10000 only leaves room to wrap; the measured height counts. The three margins
    // lie above the text, between text and button, and below the button: text 60 high gives 60 +
    // 28 + 48 = 136, from which textArea gets its 60 back.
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
    // Sleeps until events arrive; their handlers run inside processEvents and may set closed_,
    // which is checked after each batch. Nothing resets closed_, so a report serves one exec.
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
    const QRect button = okButton();
    painter.fillRect(button, palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::ButtonText));
    // A one-pixel outline reaches one pixel past its rectangle's size, so 87 x 27 covers exactly
    // the 88 x 28 button.
    painter.drawRect(button.adjusted(0, 0, -1, -1));
    painter.drawText(button, Qt::AlignCenter, okCaption());
    // The button has the focus: a dotted rectangle inside its edge.
    painter.setPen(QPen(palette.color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(button.adjusted(4, 4, -5, -5));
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

void ErrorReport::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && okButton().contains(event->position().toPoint()))
        accept();
}

bool ErrorReport::event(QEvent* event)
{
    // Without this, closing the window by its frame would leave exec waiting.
    if (event->type() == QEvent::Close)
        accept();
    return QRasterWindow::event(event);
}

// Activated, the report says so with its title, and its button has the focus.
void ErrorReport::focusInEvent(QFocusEvent*)
{
    if (!QAccessible::isActive())
        return;
    // The cast also yields null when there is no interface.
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
