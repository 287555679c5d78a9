#include "forms/form.h"

#include <algorithm>
#include <cmath>

#include "forms/platform.h"

namespace forms {

Form::Form(std::string name, float clientWidth, float clientHeight)
    : name_(std::move(name)), clientWidth_(clientWidth), clientHeight_(clientHeight)
{
}

float Form::width() const
{
    if (platform_)
        if (const auto outer = platform_->outerWidth())
            return *outer;
    return clientWidth_ + 2 * designedFrameWidth;
}

std::vector<WindowedControl*> Form::tabOrder() const
{
    std::vector<WindowedControl*> order;
    for (auto* control : windowed_)
        if (control->tabIndex() >= 0)
            order.push_back(control);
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
    const auto add = [&reading](const Control* control) {
        if (control && std::find(reading.begin(), reading.end(), control) == reading.end())
            reading.push_back(control);
    };
    for (const PaintedControl* control : stacking_)
        if (dynamic_cast<const Label*>(control) && !labelsAControl(control))
            add(control);
    for (const WindowedControl* control : order) {
        add(control->label());
        add(control);
    }
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        if ((*it)->visible() && !(*it)->accessibleName().empty())
            add(*it);
    return reading;
}

void Form::setStackingOrder(std::vector<PaintedControl*> order)
{
    if (!std::is_permutation(order.begin(), order.end(), stacking_.begin(), stacking_.end()))
        raise(ErrorKind::InvalidPropertyValue);
    stacking_ = std::move(order);
}

void Form::notify(const Control& control, Property property)
{
    for (FormObserver* observer : observers_)
        observer->propertySet(control, property);
}

void Form::paint(Painter& painter, Platform& platform, double twipsPerPixel) const
{
    const PixelRect clip = painter.clip();
    if (clip.empty())
        return;
    painter.fillRect(clip, resolve(backColour_, platform));
    const PaintContext context{painter, platform, twipsPerPixel};
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        const PaintedControl& control = **it;
        if (control.visible() && coveringPixels(control.bounds(), twipsPerPixel).intersects(clip))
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
        for (bool merged = true; merged;) {
            merged = false;
            for (auto it = areas.begin(); it != areas.end(); ++it)
                if (it->intersects(area)) {
                    area = area.united(*it);
                    areas.erase(it);
                    merged = true;
                    break;
                }
        }
        areas.push_back(area);
    }
    dirty_.clear();
    return areas;
}

PixelRect coveringPixels(const Bounds& bounds, double twipsPerPixel)
{
    return {static_cast<int>(std::floor(bounds.left / twipsPerPixel)),
            static_cast<int>(std::floor(bounds.top / twipsPerPixel)),
            static_cast<int>(std::ceil((double{bounds.left} + bounds.width) / twipsPerPixel)),
            static_cast<int>(std::ceil((double{bounds.top} + bounds.height) / twipsPerPixel))};
}

PixelRect pixelsOf(const Bounds& bounds, double twipsPerPixel)
{
    const auto edge = [twipsPerPixel](double twips) {
        return static_cast<int>(std::ceil(twips / twipsPerPixel - 0.5));
    };
    return {edge(bounds.left), edge(bounds.top), edge(double{bounds.left} + bounds.width),
            edge(double{bounds.top} + bounds.height)};
}

PixelRect realisedGeometry(const Bounds& bounds, double twipsPerUnit)
{
    const auto edge = [twipsPerUnit](double twips) { return static_cast<int>(std::lround(twips / twipsPerUnit)); };
    return {edge(bounds.left), edge(bounds.top), edge(double{bounds.left} + bounds.width),
            edge(double{bounds.top} + bounds.height)};
}

Colour resolve(Colour colour, const Platform& platform)
{
    return isSystemColour(colour) ? platform.systemColour(systemColourIndex(colour)) : colour;
}

} // namespace forms
