#pragma once

#include <optional>

#include "app/wiring.h"
#include "forms/null/null_host.h"
#include "window/form1.h"

// Form1 wired as the program wires it, on a null host at 96 dpi.
struct StartedForm {
    explicit StartedForm(std::optional<float> frameWidth = forms::Form::designedFrameWidth, bool start = true)
        : host(15, frameWidth)
    {
        app::wire(form, host);
        if (start)
            host.start(form);
    }

    // The colour at a point given in twips.
    forms::Colour colourAt(double x, double y) const
    {
        return host.bitmap().colourAt(static_cast<int>(x / 15), static_cast<int>(y / 15));
    }

    forms::NullHost host;
    window::Form1 form;
};
