#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QBackingStore>
#include <QRegion>
#include <QWindow>

#include "forms/control_painter.h"
#include "forms/session.h"

namespace forms::qt {

// The form's top-level window, a plain native window of Qt's GUI layer. It
// owns no pixels of its own: the Session paints every control, painted or
// windowed, straight into the window's backing store, which is put on the
// screen at once. The pointer, the keys, the wheel, the focus and the
// window's state go to the Session.
class FormWindow : public QWindow {
public:
    FormWindow(const Form& form, Session& session);
    ~FormWindow() override;

    // Shows the window and registers the form's reading order for
    // assistive technology.
    void showFirst();
    // Paints device pixels anew and puts them on the screen, together with
    // every other area asked for before the event loop next runs.
    void paintDevicePixels(const PixelRect& area);
    // The frame's left and right widths together in logical pixels, or -1
    // while the window system has not reported them.
    int frameWidth();

    // What assistive technology sees of the form, in reading order: the
    // painted labels and shapes and the windowed controls.
    const std::vector<QAccessible::Id>& accessibleItems() const { return accessibleItems_; }
    QAccessibleInterface* accessibleItem(const Control& control) const;
    const Form& form() const { return form_; }
    Session& session() const { return session_; }
    // The window's own interface, which lists the form's controls.
    QAccessibleInterface* accessibleRoot() const override;
    // A painted control's caption or colour changed, or the caption of a
    // windowed control's label.
    void announce(const Control& control, Property property);
    // A windowed control took the focus; a scroll bar was shown anew, with
    // its value changed or not.
    void announceFocus(const WindowedControl& control);
    void announceValue(const ScrollBar& control);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Paints and flushes the areas asked for since it last ran.
    void paintDue();
    // Paints the region (logical pixels) into the backing store and flushes it.
    void paintRegion(const QRegion& region);
    // The part of the window on the screens, in logical pixels.
    QRect onScreen() const;

    const Form& form_;
    Session& session_;
    std::unique_ptr<QBackingStore> backingStore_;
    std::optional<int> requestedFrame_; // device pixels, -1 for none
    std::vector<QAccessible::Id> accessibleItems_;
    // Asked for but not painted, for being hidden or off the screens.
    QRegion unseen_;
    // Asked for by the events being handled, painted once they are over.
    QRegion due_;
    double paintedRatio_ = 0; // the device pixel ratio last painted at
    bool pressed_ = false;    // the main button went down in the window
    std::map<const ScrollBar*, std::int16_t> announcedValues_;
};

} // namespace forms::qt
