#pragma once

#include "channels/channel.h"
#include "forms/form.h"

namespace window {

// The program's only window, built exactly as designed: three colour discs,
// their labels and sliders, the title and the quit button. Load rearranges
// them before the window is first shown.
class Form1 : public forms::Form {
public:
    Form1();

    forms::Button Command1;
    forms::Label Label1;
    forms::ControlArray<forms::ScrollBar> hscrColor{"hscrColor"};
    forms::ControlArray<forms::Label> lblColor{"lblColor"};
    forms::ControlArray<forms::Shape> shpBox{"shpBox"};
    forms::ControlArray<forms::Shape> shpBack{"shpBack"};

    channels::ChannelValues intColor;
};

// The load handler: the start-up layout, ending with the first channel
// update of every channel.
void form1Load(Form1& form);

// The change handler of hscrColor: reads slider index, stores its value in
// intColor, recolours shpBox(index) and rewrites lblColor(index).
void hscrColorChange(Form1& form, const std::int16_t& index);

} // namespace window
