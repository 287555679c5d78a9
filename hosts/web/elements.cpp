#include "hosts/web/web_platform.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <utility>

#include "forms/control_painter.h"
#include "hosts/web/page.h"

// The page's elements: an unseen one standing for each windowed control,
// which the Session paints into the window's pixels: its focus and keys the
// module hears itself, and assistive technology its name, value and role;
// and, for assistive technology, the labels as text and the named shapes as
// images, in the form's reading order.
namespace forms::web {
namespace {

// A text for the page when it differs from the one it has, kept: else null.
const char* changedText(std::string& kept, std::string text)
{
    if (text == kept)
        return nullptr;
    kept = std::move(text);
    return kept.c_str();
}

// The element of a windowed control; the module hears its focus itself.
class Element : public NativeControl {
public:
    Element(WebPlatform& platform, int id, WindowedControl& control)
        : platform_(platform), id_(id), selector_("#horote2-control-" + std::to_string(id)),
          control_(control)
    {
        // The focus moved by the browser (assistive technology, say), or by the Session.
        emscripten_set_focus_callback(selector_.c_str(), this, EM_FALSE,
                                      [](int, const EmscriptenFocusEvent*, void* element) {
                                          auto& self = *static_cast<Element*>(element);
                                          Session& session = self.platform_.session();
                                          if (session.focusedControl() != &self.control_)
                                              self.repaint();
                                          session.focusMoved(self.control_);
                                          return EM_FALSE;
                                      });
    }
    void focus() override { horote2_page_focus(id_); }

protected:
    // The Session repaints a control whose focus or settings it changes; one
    // the browser focused shows it too.
    void repaint() { control_.form().invalidate(paintedBounds(control_, twipsPerCssPixel)); }

    WebPlatform& platform_;
    int id_;
    std::string selector_;
    WindowedControl& control_;
};

class ScrollBarElement : public Element {
public:
    ScrollBarElement(WebPlatform& platform, int id, ScrollBar& control)
        : Element(platform, id, control), scrollBar_(control)
    {
    }
    void sync() override
    {
        const PixelRect box = realisedGeometry(scrollBar_.bounds(), twipsPerCssPixel);
        const Label* label = scrollBar_.label();
        horote2_page_sync_scroll_bar(
            id_, box.left, box.top, box.width(), box.height(), scrollBar_.min(), scrollBar_.max(),
            scrollBar_.value(), platform_.tabIndex(scrollBar_),
            changedText(name_, scrollBar_.accessibleName()),
            changedText(valueText_, label ? label->spokenName() : std::to_string(scrollBar_.value())));
    }

private:
    ScrollBar& scrollBar_;
    std::string name_, valueText_; // as the page has them
};

class ButtonElement : public Element {
public:
    ButtonElement(WebPlatform& platform, int id, Button& control)
        : Element(platform, id, control), button_(control)
    {
    }
    // Its caption is its name.
    void sync() override
    {
        const PixelRect box = realisedGeometry(button_.bounds(), twipsPerCssPixel);
        horote2_page_sync_button(id_, box.left, box.top, box.width(), box.height(),
                                 changedText(caption_, button_.caption()), platform_.tabIndex(button_));
    }

private:
    Button& button_;
    std::string caption_; // as the page has it
};

} // namespace

std::unique_ptr<NativeControl> WebPlatform::createScrollBar(ScrollBar& control)
{
    const int id = addControl(control);
    horote2_page_create_scroll_bar(id);
    return std::make_unique<ScrollBarElement>(*this, id, control);
}

std::unique_ptr<NativeControl> WebPlatform::createButton(Button& control)
{
    const int id = addControl(control);
    horote2_page_create_button(id);
    return std::make_unique<ButtonElement>(*this, id, control);
}

int WebPlatform::addControl(WindowedControl& control)
{
    controls_.push_back(&control);
    return static_cast<int>(controls_.size() - 1);
}

// The element's tabindex: 0 for a control in the tab order, else -1. The
// elements stand in the form's reading order, which is its tab order, and
// the Session moves the focus on Tab itself: no element needs a place of its
// own in the page's order.
int WebPlatform::tabIndex(const WindowedControl& control) const
{
    const auto order = form_->tabOrder();
    return std::find(order.begin(), order.end(), &control) != order.end() ? 0 : -1;
}

// A scroll bar's new label caption is its new value text, which
// assistive technology reads out as the slider's change.
void WebPlatform::announce(const Control& control, Property)
{
    if (const int item = itemId(&control); item >= 0)
        updateItem(item);
    if (const auto* windowed = dynamic_cast<const WindowedControl*>(&control);
        windowed && windowed->native())
        windowed->native()->sync();
}

// Load has made every element. In the form's reading order, the labels
// and the named shapes join the page as text and images for assistive
// technology, and each control follows its label. A control is named by its
// own name, not by its label, whose caption is its value text: assistive
// technology says each once.
void WebPlatform::addAccessibleItems()
{
    for (const Control* control : form_->readingOrder()) {
        if (const auto* windowed = dynamic_cast<const WindowedControl*>(control)) {
            const int id = controlId(*windowed);
            horote2_page_read_control_next(id);
            continue;
        }
        const PixelRect box = realisedGeometry(control->bounds(), twipsPerCssPixel);
        items_.push_back({control, {}, {}});
        const int item = static_cast<int>(items_.size() - 1);
        horote2_page_add_item(item, dynamic_cast<const Label*>(control) != nullptr, box.left, box.top,
                              box.width(), box.height());
        updateItem(item);
    }
}

int WebPlatform::controlId(const WindowedControl& control) const
{
    return static_cast<int>(std::find(controls_.begin(), controls_.end(), &control) - controls_.begin());
}

// The item standing for a painted control, or -1.
int WebPlatform::itemId(const Control* control) const
{
    const auto found =
        std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.control == control; });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void WebPlatform::updateItem(int id)
{
    Item& item = items_[static_cast<std::size_t>(id)];
    const char* name = changedText(item.name, item.control->spokenName());
    const char* description = changedText(item.description, item.control->spokenDescription());
    if (name || description)
        horote2_page_update_item(id, name, description);
}

} // namespace forms::web
