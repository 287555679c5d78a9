// The program's window started on the null host, for the core tests.
#pragma once

#include <optional>

#include "app/wiring.h"
#include "tests/null_host/null_platform.h"
#include "window/form1.h"

// Form1 wired as the program wires it, on a null platform at 96 dpi, and its
// first picture painted.
struct StartedForm {
    explicit StartedForm(std::optional<float> frameWidth = forms::Form::designedFrameWidth, bool start = true)
        : platform(15, frameWidth)
    {
        app::wire(form, session);
        if (start)
            this->start();
    }

    bool start()
    {
        const bool started = session.start(form);
        platform.present(session);
        return started;
    }

    // A user's committed value of a slider, as a released thumb commits it.
    void commit(forms::ScrollBar& scrollBar, std::int16_t value)
    {
        session.scroll(scrollBar, forms::ScrollAction::ThumbRelease, value);
    }
    // Paints what the last notifications changed; returns the areas.
    std::vector<forms::PixelRect> present() { return platform.present(session); }

    // The colour at a point given in twips.
    forms::Colour colourAt(double x, double y) const
    {
        return platform.bitmap().colourAt(static_cast<int>(x / 15), static_cast<int>(y / 15));
    }

    forms::NullPlatform platform;
    forms::Session session{platform, app::identity().name};
    window::Form1 form;
};
