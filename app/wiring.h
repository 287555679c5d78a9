#pragma once

#include "forms/session.h"
#include "window/form1.h"

namespace app {

// The program's name, its desktop entry and the Japanese locale, for the
// window system.
const forms::ProgramIdentity& identity();

// Binds the three notifications the program handles: Load of the window,
// Change of each slider, Click of the quit button.
void wire(window::Form1& form, forms::Session& session);

} // namespace app
