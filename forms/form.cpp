/*
 * Keeps a form's controls in their orders and turns their changes into painting. stacking_ holds
 * the painted controls from front to back, and paint() walks it backwards so that nearer ones
 * cover farther ones. Invalidated bounds gather in dirty_ until takeChangedAreas() converts them
 * to pixel rectangles and empties the list. Setters reach the observers through notify().
 */
#include "forms/form.h"

#include <algorithm>

namespace forms {

Form::Form(std::string name, float clientWidth, float clientHeight)
    : name_(std::move(name)), clientWidth_(clientWidth), clientHeight_(clientHeight)
{
}

std::vector<WindowedControl*> Form::tabOrder() const
{
    std::vector<WindowedControl*> order;
    for (auto* control : windowed_)
        if (control->tabIndex() >= 0)
            order.push_back(control);
    // Stable, so controls with equal tab indexes keep their order in windowed_.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return a->tabIndex() < b->tabIndex(); });
    return order;
}

std::vector<const Control*> Form::readingOrder() const
{
    const auto order = tabOrder();
    const auto labelsAControl = [this](const PaintedControl* control) {
        return std::any_of(windowed_.begin(), windowed_.end(),
                           [control](const WindowedControl* windowed) { return windowed->label() == control; });
    };
    std::vector<const Control*> reading;
    // Skips null, as for a control without a label, and anything already listed, so a label shared
    // by two controls is read once, before the first.
    const auto add = [&reading](const Control* control) {
        if (control && std::find(reading.begin(), reading.end(), control) == reading.end())
            reading.push_back(control);
    };
    // Labels that belong to no windowed control come first, from front to back. The others are
    // read just before their control in the next loop.
    for (const PaintedControl* control : stacking_)
        if (dynamic_cast<const Label*>(control) && !labelsAControl(control))
            add(control);
    for (const WindowedControl* control : order) {
        add(control->label());
        add(control);
    }
    // Last come visible painted controls with an accessible name, from back to front.
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        if ((*it)->visible() && !(*it)->accessibleName().empty())
            add(*it);
    return reading;
}

void Form::setStackingOrder(std::vector<PaintedControl*> order)
{
    // Demands exactly the registered controls, none lost, added or repeated. It runs before the
    // move, so a refused order changes nothing.
    if (!std::is_permutation(order.begin(), order.end(), stacking_.begin(), stacking_.end()))
        raise(ErrorKind::InvalidPropertyValue);
    stacking_ = std::move(order);
}

void Form::notify(const Control& control, Property property)
{
    for (FormObserver* observer : observers_)
        observer->propertySet(control, property);
}

void Form::paint(Painter& painter, TextEngine& text, const SystemColours& colours, double twipsPerPixel) const
{
    const PixelRect clip = painter.clip();
    if (clip.empty())
        return;
    painter.fillRect(clip, resolve(backColour_, colours));
    const PaintContext context{painter, text, colours, twipsPerPixel};
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        const PaintedControl& control = **it;
        // Passing over controls outside the clip does not affect the result, as they have no
        // pixels in it.
        if (control.paintsIn(clip, twipsPerPixel))
            control.paint(context);
    }
}

std::vector<PixelRect> Form::takeChangedAreas(double twipsPerPixel)
{
    std::vector<PixelRect> areas;
    for (const Bounds& bounds : dirty_) {
        PixelRect area = coveringPixels(bounds, twipsPerPixel);
        if (area.empty())
            continue;
        // Repeats until the area touches no collected one, because a union can reach rectangles
        // that were already passed. With spans 0-10 and 20-30 collected, 8-22 first grows to 0-22
        // and then to 0-30. The returned areas therefore never overlap.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = areas.begin(); it != areas.end(); ++it)
                if (it->intersects(area)) {
                    area = area.united(*it);
                    areas.erase(it);
                    merged = true;
                    // erase() has invalidated the iterator, so the scan must start over.
                    break;
                }
        }
        areas.push_back(area);
    }
    dirty_.clear();
    return areas;
}

} // namespace forms
