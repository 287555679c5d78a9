#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>

#include "forms/controls.h"

namespace forms::qt {

class FormWindow;

// Lets assistive technology see the labels and shapes that the form window
// paints itself: each is a child of the window's accessible interface.
void installAccessibility();

// A painted label (static text named by its caption) or shape (a graphic
// named by its accessible name, described by its colour).
class PaintedItemInterface : public QAccessibleInterface {
public:
    PaintedItemInterface(FormWindow* window, const PaintedControl& control);

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    const PaintedControl& control() const { return control_; }

private:
    QPointer<FormWindow> window_;
    const PaintedControl& control_;
};

// The window with its native controls and its painted items as children.
class FormWindowInterface : public QAccessibleWidget {
public:
    explicit FormWindowInterface(FormWindow* window);
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    FormWindow* formWindow() const;
};

} // namespace forms::qt
