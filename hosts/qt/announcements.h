#pragma once

#include <QAccessible>
#include <QAccessibleInterface>

// What the program tells assistive technology of its own accord, where Qt's
// bridge does not say it for a window of the GUI layer.
namespace forms::qt {

// Tells assistive technology that an item's name (NameChanged) or description
// (DescriptionChanged) is now the text it gives.
void announceChange(QAccessibleInterface* item, QAccessible::Event change);
// Tells assistive technology that the window became the active one, or no
// longer is.
void announceActivation(QAccessibleInterface* window, bool active);

} // namespace forms::qt
