#pragma once

#include "forms/host.h"
#include "window/form1.h"

namespace app {

// Binds the three notifications the program handles: Load of the window,
// Change of each slider, Click of the quit button.
void wire(window::Form1& form, forms::Host& host);

} // namespace app
