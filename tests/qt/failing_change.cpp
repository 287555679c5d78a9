// horote2 whose red slider's Change fails once loaded: the first change of it
// opens the error report, whose closing ends the program.

#include "app/wiring.h"
#include "tests/faults.h"

int main()
{
    return forms::run(app::identity(), [](forms::Session& session) {
        auto form = std::make_unique<window::Form1>();
        app::wire(*form, session);
        faults::failRedChangeOnceLoaded(*form);
        return form;
    });
}
