// Faults built into the program to bring up its error report.
#pragma once

// Faults that the tests build into horote2 to bring up its error report.

#include "window/form1.h"

namespace faults {

// Once loaded, a change of the red slider updates a channel that has no
// disc, a run-time error.
inline void failRedChangeOnceLoaded(window::Form1& form)
{
    form.onLoad = [&form, load = form.onLoad] {
        load();
        form.hscrColor(1).onChange = [&form](const std::int16_t&) { window::hscrColorChange(form, 9); };
    };
}

} // namespace faults
