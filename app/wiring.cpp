/*
 * Supplies the program's identity and hooks the form's events to their handlers, the quit button
 * ending the session.
 */
#include "app/wiring.h"


namespace app {

const forms::ProgramIdentity& identity()
{
    static const forms::ProgramIdentity program{HOROTE2_PRODUCT_NAME, HOROTE2_APP_ID, "ja-JP"};
    return program;
}

void wire(window::Form1& form, forms::Session& session)
{
    // The handlers capture form and session by reference, so both must outlive them.
    form.onLoad = [&form] { window::form1Load(form); };
    for (std::int16_t i = 1; i <= 3; ++i)
        form.hscrColor(i).onChange = [&form](const std::int16_t& index) { window::hscrColorChange(form, index); };
    form.Command1.onClick = [&session] { session.endProgram(); };
}

} // namespace app
