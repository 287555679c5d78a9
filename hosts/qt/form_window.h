#pragma once

#include <optional>
#include <vector>

#include <QAccessible>
#include <QWidget>

#include "forms/session.h"

namespace forms::qt {

// The form's top-level window. It owns no pixels of its own: each paint event
// has the Session paint the exposed areas straight into Qt's backing store.
// The native controls are its children; Tab and activation go to the Session.
class FormWindow : public QWidget {
public:
    FormWindow(const Form& form, Session& session);
    ~FormWindow() override;

    // Shows the window and registers the painted items of the form's reading
    // order for assistive technology.
    void showFirst();
    // Schedules device pixels for repainting.
    void updateDevicePixels(const PixelRect& area);
    // The frame's left and right widths together in logical pixels, or -1
    // while the window system has not reported them.
    int frameWidth();

    // The painted labels and shapes that assistive technology sees, and the
    // one of a control.
    const std::vector<QAccessible::Id>& accessibleItems() const { return accessibleItems_; }
    QAccessibleInterface* accessibleItem(const Control& control) const;
    // The native widget that stands for a windowed control.
    QWidget* nativeWidget(const Control& control) const;
    const Form& form() const { return form_; }
    void announce(const Control& control, Property property);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintThroughStrip(const PixelRect& area);
    // The part of the window on the screens, in logical pixels.
    QRect onScreen() const;

    const Form& form_;
    Session& session_;
    std::optional<int> requestedFrame_; // device pixels, -1 for none
    std::vector<QAccessible::Id> accessibleItems_;
    // Asked for but not painted, for being off the screens.
    QRegion unseen_;
};

} // namespace forms::qt
