#pragma once

#include <QRasterWindow>
#include <QString>

#include "forms/colour.h"

class QPainter;

namespace forms::qt {

// The run-time error report: a small modal window of its own with the
// program's name as its title, the report's text and an OK button, the text
// painted with Qt's painter and the button with the toolkit's control painter
// in the scheme's colours, as the window's quit button. Return, Enter, Space
// or Escape, a click on OK (pressed, it shows sunken while the pointer is
// over it) or the window's close button close it. Assistive technology hears
// its title, its text and its button as it opens.
class ErrorReport : public QRasterWindow {
public:
    ErrorReport(const QString& title, const QString& text, const SystemColours& scheme);

    const QString& text() const { return text_; }
    static QString okCaption() { return QStringLiteral("OK"); }
    QRect okButton() const;
    QRect textArea() const;
    // Shows the report and returns once it is closed.
    void exec();
    void accept();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintOkButton(QPainter& painter);
    void showPressed(bool pressed);

    QString text_;
    const SystemColours& scheme_;
    bool held_ = false;    // the main button pressed on OK
    bool pressed_ = false; // and the pointer over it
    bool closed_ = false;
};

} // namespace forms::qt
