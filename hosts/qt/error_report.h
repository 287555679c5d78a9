#pragma once

#include <QRasterWindow>
#include <QString>

namespace forms::qt {

// The run-time error report: a small modal window of its own with the
// program's name as its title, the report's text and an OK button, painted
// with Qt's painter. Return, Enter, Space or Escape, a click on OK or the
// window's close button close it. Assistive technology hears its title, its
// text and its button as it opens.
class ErrorReport : public QRasterWindow {
public:
    ErrorReport(const QString& title, const QString& text);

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
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString text_;
    bool closed_ = false;
};

} // namespace forms::qt
