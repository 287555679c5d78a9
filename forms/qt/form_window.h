#pragma once

#include <memory>
#include <vector>

#include <QAccessible>
#include <QImage>
#include <QWidget>

#include "forms/form.h"

namespace forms::qt {

class QtHost;

// The form's top-level window. It owns the bitmap that the form paints into,
// at device resolution, and presents only the areas that changed; the native
// peers of the windowed controls are its children.
class FormWindow : public QWidget, public FormObserver {
public:
    FormWindow(Form& form, QtHost& host);
    ~FormWindow() override;

    // Paints everything, shows the window and gives the focus to the first
    // control in tab order.
    void showFirst();
    // Repaints the areas the last handler changed and schedules them.
    void presentChanges();

    double twipsPerDevicePixel() const;
    const Bitmap& bitmap() const { return bitmap_; }
    // The painted labels and shapes that assistive technology sees.
    const std::vector<QAccessible::Id>& accessibleItems() const { return accessibleItems_; }

    // Announces changed captions and colours to assistive technology.
    void propertySet(const Control& control, Property property) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildBitmap();
    QRect logicalRect(const PixelRect& area) const;

    Form& form_;
    QtHost& host_;
    std::vector<std::unique_ptr<QWidget>> peers_;
    std::vector<QWidget*> tabOrder_;
    Bitmap bitmap_;
    QImage view_;
    std::vector<QAccessible::Id> accessibleItems_;
};

} // namespace forms::qt
