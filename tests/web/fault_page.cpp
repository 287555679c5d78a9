// horote2 with a run-time error or a change the test picks through the
// page's query: "?load" makes Load fail (the backing disc it makes exists
// already), "?change" makes the red slider's Change fail once loaded (it
// updates a channel that has no disc), "?cover" raises the green disc over
// its label's text once loaded. Any other query runs the program as shipped.

#include <emscripten.h>

#include "app/wiring.h"
#include "tests/faults.h"

EM_JS(int, faultAsked, (), { return ["", "?load", "?change", "?cover"].indexOf(location.search); });

int main()
{
    return forms::run(app::identity(), [](forms::Session& session) {
        auto form = std::make_unique<window::Form1>();
        app::wire(*form, session);
        window::Form1& built = *form;
        if (faultAsked() == 1)
            built.shpBack.create(1);
        else if (faultAsked() == 2)
            faults::failRedChangeOnceLoaded(built);
        else if (faultAsked() == 3)
            built.onLoad = [&built, load = built.onLoad] {
                load();
                built.shpBox(2).setTop(600);
            };
        return form;
    });
}
