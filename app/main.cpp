#include "app/wiring.h"

// The command line is ignored: the program takes no arguments.
int main()
{
    return forms::run(app::identity(), [](forms::Session& session) {
        auto form = std::make_unique<window::Form1>();
        app::wire(*form, session);
        return form;
    });
}
