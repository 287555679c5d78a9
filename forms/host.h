#pragma once

#include <functional>
#include <memory>

#include "forms/errors.h"
#include "forms/form.h"

namespace forms {

// A platform that hosts one form: it paints, reports errors and ends the
// program. The Qt, Win32 and null hosts implement it.
class Host : public PaintServices {
public:
    // Shows the platform's report of a run-time error, then ends the program.
    virtual void reportError(const RuntimeError& error) = 0;
    // Ends the program at once: no further notification is handled.
    virtual void endProgram() = 0;
};

// Runs the handler of one notification. A run-time error that leaves it goes
// to the host's error report; returns whether the handler completed.
template <typename Handler>
bool deliver(Host& host, Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (const RuntimeError& error) {
        host.reportError(error);
        return false;
    }
}

// The form a program hands to its host, built and wired.
using FormFactory = std::function<std::unique_ptr<Form>(Host& host)>;

// Provided by each host: builds the form, raises Load, shows the form and
// runs the event loop until the program ends; returns the exit status.
int run(const FormFactory& makeForm);

} // namespace forms
