#pragma once

#include <QAccessibleInterface>
#include <QAccessibleObject>
#include <QList>
#include <QPointer>

#include "forms/controls.h"

namespace forms::qt {

class ErrorReport;
class FormWindow;

// Lets assistive technology see the form: a Qt program of the GUI layer
// alone has no accessible widgets, so the window and every control it paints
// (labels, shapes, scroll bars, the button) have interfaces of their own, and
// so has the error report.
void installAccessibility();

// A new interface for a control of the form in the window, and the control
// an interface of the window stands for.
QAccessibleInterface* accessibleInterfaceOf(FormWindow* window, const Control& control);
const Control* controlOf(QAccessibleInterface* item);

// The window, with the form's controls as children in reading order: the
// title, then each control of the tab order right after its label, then the
// discs.
class FormWindowInterface : public QAccessibleObject {
public:
    explicit FormWindowInterface(FormWindow* window);
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override;

private:
    FormWindow* formWindow() const;
};

// The error report: a dialog named by its title, with its text and its OK
// button as children.
class ErrorReportInterface : public QAccessibleObject {
public:
    explicit ErrorReportInterface(ErrorReport* report);
    ~ErrorReportInterface() override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return static_cast<int>(std::size(parts_)); }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Dialog; }
    QAccessible::State state() const override;
    QAccessibleInterface* okButton() const { return child(1); }

private:
    ErrorReport* report() const;

    QAccessible::Id parts_[2]; // the text, the OK button
};

} // namespace forms::qt
