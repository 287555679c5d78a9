#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QList>
#include <QPointer>

#include "forms/controls.h"

namespace forms::qt {

class FormWindow;
class ScrollBarPeer;

// Lets assistive technology see the labels and shapes that the form window
// paints itself: each is a child of the window's accessible interface.
void installAccessibility();

// Tells assistive technology that an item's name (NameChanged) or description
// (DescriptionChanged) is now the text it gives.
void announceChange(QAccessibleInterface* item, QAccessible::Event change);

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
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;

    const PaintedControl& control() const { return control_; }

private:
    QPointer<FormWindow> window_;
    const PaintedControl& control_;
};

// A scroll bar, labelled by its channel label, whose caption is its value
// text and its description.
class ScrollBarInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ScrollBarInterface(ScrollBarPeer* scrollBar);

    QString text(QAccessible::Text type) const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    ScrollBarPeer* scrollBar() const;
};

// The window with its native controls and its painted items as children, in
// reading order: the title, then each control of the tab order right after
// its label, then the discs.
class FormWindowInterface : public QAccessibleWidget {
public:
    explicit FormWindowInterface(FormWindow* window);
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    FormWindow* formWindow() const;
    QList<QAccessibleInterface*> readingOrder() const;
};

} // namespace forms::qt
