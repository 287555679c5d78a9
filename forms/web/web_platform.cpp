// The browser platform: the Session paints into a pixel buffer of the
// canvas's device pixels, and the page script (page.js, through library.js)
// puts those pixels on the canvas, draws text with a canvas 2D context and
// stands in DOM elements for the native controls. The page reports the
// user's actions back through the horote2_* functions at the end.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/form.h"
#include "forms/platform.h"
#include "forms/session.h"
#include "forms/units.h"

// Provided by library.js. Geometry of the controls and the items is in CSS
// pixels, of the canvas and the text in device pixels; colours are pixels
// 0xFFRRGGBB.
extern "C" {
double horote2_page_device_pixel_ratio();
void horote2_page_create_window(const char* title, const char* locale, const unsigned char* icon, int iconSize,
                                int width, int height, int pixelWidth, int pixelHeight, std::uint32_t background);
void horote2_page_resize_canvas(int pixelWidth, int pixelHeight);
void horote2_page_show_window();
void horote2_page_request_paint();
void horote2_page_put_pixels(const std::uint32_t* pixels, int stride, int left, int top, int width,
                             int height);
int horote2_page_measure_text(const char* text, const char* families, int pixelHeight, int weight, int italic);
void horote2_page_draw_text(std::uint32_t* pixels, int stride, int width, int height, int x, int y,
                            const char* text, const char* families, int pixelHeight, int weight, int italic,
                            int underline, int strikeout, std::uint32_t colour);
void horote2_page_add_item(int item, int isLabel, int left, int top, int width, int height);
void horote2_page_update_item(int item, const char* name, const char* description, int announce);
void horote2_page_create_scroll_bar(int control);
void horote2_page_sync_scroll_bar(int control, int left, int top, int width, int height, int min, int max,
                                  int value, int tabIndex, const char* accessibleName);
void horote2_page_read_control_next(int control);
void horote2_page_label_control(int control, int item);
void horote2_page_create_button(int control);
void horote2_page_sync_button(int control, int left, int top, int width, int height, const char* caption,
                              std::uint32_t background, const char* families, int pixelHeight, int overstrike,
                              int tabIndex);
void horote2_page_focus(int control);
void horote2_page_show_error_report(const char* title, const char* text);
void horote2_page_end_process(int status);
}

namespace forms {
namespace {

// The controls are laid out in CSS pixels at the designed 96 dpi.
constexpr double twipsPerCssPixel = units::twipsPerDesignedPixel;

// The designed face has no bold of its own, and of the browsers only some
// would make one up. The page asks every engine for the regular weight and
// overstrikes bold text (overstrikeOf), the same way everywhere.
constexpr int regularWeight = 400;

// A CSS font family list: the face, the faces that stand in for it, and the
// browser's sans-serif; the browser takes the first it has.
std::string cssFamilies(const std::string& face)
{
    std::string families = '"' + face + '"';
    for (const char* substitute : substituteFaces())
        families += std::string(", \"") + substitute + '"';
    return families + ", sans-serif";
}

class WebPlatform : public Platform {
public:
    explicit WebPlatform(std::string locale) : locale_(std::move(locale)) {}

    void createWindow(const Form& form, Session& session) override
    {
        form_ = &form;
        session_ = &session;
        sizePixels();
        const auto icon = form.icon();
        horote2_page_create_window(form.caption().c_str(), locale_.c_str(), icon.data(),
                                   static_cast<int>(icon.size()), cssPixels(form.clientWidth()),
                                   cssPixels(form.clientHeight()), pixels_.width(), pixels_.height(),
                                   pixelOf(resolve(form.backColour(), *this)));
    }

    double twipsPerPixel() const override { return twipsPerPixel_; }
    double twipsPerControlUnit() const override { return twipsPerCssPixel; }
    // The browser reports no window frame.
    std::optional<float> outerWidth() const override { return std::nullopt; }

    void showWindow() override
    {
        addAccessibleItems();
        paintArea(pixels_.rect());
        horote2_page_show_window();
    }

    void invalidate(const PixelRect& area) override
    {
        // Several changes before the next frame often ask for the same area.
        for (const PixelRect& pending : pending_)
            if (area.intersected(pending) == area)
                return;
        pending_.push_back(area);
        horote2_page_request_paint();
    }

    // The device pixel ratio changed (a zoom, another screen): the canvas
    // gets pixels of the new size, which the Session has painted anew.
    void rescale()
    {
        sizePixels();
        horote2_page_resize_canvas(pixels_.width(), pixels_.height());
        pending_.clear();
        session_->densityChanged();
    }

    // The areas asked for since the last frame.
    void paintPending()
    {
        std::vector<PixelRect> areas;
        areas.swap(pending_);
        for (const PixelRect& area : areas)
            paintArea(area.intersected(pixels_.rect()));
    }

    Colour systemColour(int index) const override { return lightSchemeColour(index); }

    int measureText(const std::string& text, const TextStyle& style) override
    {
        return horote2_page_measure_text(text.c_str(), families(style.face).c_str(), style.pixelHeight,
                                         regularWeight, style.italic) +
               overstrikeOf(style);
    }

    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override
    {
        const PixelRect area = clip.intersected(view.rect);
        if (area.empty())
            return;
        for (int offset = 0; offset <= overstrikeOf(style); ++offset)
            horote2_page_draw_text(view.at(area.left, area.top), static_cast<int>(view.stride), area.width(),
                                   area.height(), x + offset - area.left, y - area.top, text.c_str(),
                                   families(style.face).c_str(), style.pixelHeight, regularWeight, style.italic,
                                   style.underline, style.strikeout, pixelOf(colour));
    }

    std::unique_ptr<NativeControl> createScrollBar(ScrollBar& control) override
    {
        const int id = addControl(control);
        horote2_page_create_scroll_bar(id);
        return std::make_unique<ScrollBarElement>(*this, id, control);
    }

    std::unique_ptr<NativeControl> createButton(Button& control) override
    {
        const int id = addControl(control);
        horote2_page_create_button(id);
        return std::make_unique<ButtonElement>(*this, id, control);
    }

    void announce(const Control& control, Property property) override
    {
        if (const int item = itemId(&control); item >= 0)
            updateItem(item, property == Property::Caption);
    }

    void showErrorReport(const std::string& title, const std::string& text) override
    {
        horote2_page_show_error_report(title.c_str(), text.c_str());
    }

    void endProcess(int status) override { horote2_page_end_process(status); }

    // The user's actions as the page reports them, by control number.
    void scroll(int control, int action, int position)
    {
        if (auto* scrollBar = scrollBarAt(control);
            scrollBar && action >= 0 && action <= static_cast<int>(ScrollAction::ThumbRelease))
            session_->scroll(*scrollBar, static_cast<ScrollAction>(action), position);
    }
    bool key(int control, int key, bool withCommand)
    {
        auto* windowed = controlAt<WindowedControl>(control);
        return windowed && key >= 0 && key <= static_cast<int>(Key::Other) &&
               session_->keyPressed(*windowed, static_cast<Key>(key), withCommand);
    }
    void wheel(int control, int delta) { session_->wheel(controlAt<WindowedControl>(control), delta); }
    void click(int control)
    {
        if (auto* button = controlAt<Button>(control))
            session_->click(*button);
    }
    void focusMoved(int control)
    {
        if (auto* windowed = controlAt<WindowedControl>(control))
            session_->focusMoved(*windowed);
    }
    Session& session() const { return *session_; }

private:
    class ScrollBarElement : public NativeControl {
    public:
        ScrollBarElement(WebPlatform& platform, int id, ScrollBar& control)
            : platform_(platform), id_(id), control_(control)
        {
        }
        void sync() override
        {
            const PixelRect box = realisedGeometry(control_.bounds(), twipsPerCssPixel);
            horote2_page_sync_scroll_bar(id_, box.left, box.top, box.width(), box.height(), control_.min(),
                                         control_.max(), control_.value(), platform_.tabPosition(control_),
                                         control_.accessibleName().c_str());
        }
        void focus() override { horote2_page_focus(id_); }

    private:
        WebPlatform& platform_;
        int id_;
        ScrollBar& control_;
    };

    class ButtonElement : public NativeControl {
    public:
        ButtonElement(WebPlatform& platform, int id, Button& control)
            : platform_(platform), id_(id), control_(control)
        {
        }
        void sync() override
        {
            const PixelRect box = realisedGeometry(control_.bounds(), twipsPerCssPixel);
            const TextStyle style = control_.captionStyle(platform_, twipsPerCssPixel, box.width());
            horote2_page_sync_button(id_, box.left, box.top, box.width(), box.height(),
                                     control_.caption().c_str(),
                                     pixelOf(resolve(control_.backColour(), platform_)),
                                     platform_.families(style.face).c_str(), style.pixelHeight, overstrikeOf(style),
                                     platform_.tabPosition(control_));
        }
        void focus() override { horote2_page_focus(id_); }

    private:
        WebPlatform& platform_;
        int id_;
        Button& control_;
    };

    static int cssPixels(double twips) { return static_cast<int>(std::lround(twips / twipsPerCssPixel)); }

    // The family list of a face, made once: text is measured and drawn often.
    const std::string& families(const std::string& face)
    {
        auto found = families_.find(face);
        if (found == families_.end())
            found = families_.emplace(face, cssFamilies(face)).first;
        return found->second;
    }

    void sizePixels()
    {
        twipsPerPixel_ = twipsPerCssPixel / horote2_page_device_pixel_ratio();
        pixels_ = Bitmap(static_cast<int>(std::ceil(form_->clientWidth() / twipsPerPixel_)),
                         static_cast<int>(std::ceil(form_->clientHeight() / twipsPerPixel_)));
    }

    int addControl(WindowedControl& control)
    {
        controls_.push_back(&control);
        return static_cast<int>(controls_.size() - 1);
    }

    template <typename T> T* controlAt(int control) const
    {
        if (control < 0 || static_cast<std::size_t>(control) >= controls_.size())
            return nullptr;
        return dynamic_cast<T*>(controls_[static_cast<std::size_t>(control)]);
    }
    ScrollBar* scrollBarAt(int control) const { return controlAt<ScrollBar>(control); }

    // 1 for the first control in tab order, as the element's tabindex.
    int tabPosition(const WindowedControl& control) const
    {
        const auto order = form_->tabOrder();
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == &control)
                return static_cast<int>(i + 1);
        return -1;
    }

    void paintArea(const PixelRect& area)
    {
        if (area.empty())
            return;
        session_->paint(pixels_.view(), area);
        horote2_page_put_pixels(pixels_.row(area.top) + area.left, pixels_.width(), area.left, area.top,
                                area.width(), area.height());
    }

    // Load has made every element. In the form's reading order, the labels
    // and the named shapes join the page as text and images for assistive
    // technology, and each control follows, labelled by its label.
    void addAccessibleItems()
    {
        for (const Control* control : form_->readingOrder()) {
            if (const auto* windowed = dynamic_cast<const WindowedControl*>(control)) {
                const int id = controlId(*windowed);
                horote2_page_read_control_next(id);
                if (const int label = itemId(windowed->label()); label >= 0)
                    horote2_page_label_control(id, label);
                continue;
            }
            const PixelRect box = realisedGeometry(control->bounds(), twipsPerCssPixel);
            items_.push_back(control);
            const int item = static_cast<int>(items_.size() - 1);
            horote2_page_add_item(item, dynamic_cast<const Label*>(control) != nullptr, box.left, box.top,
                                  box.width(), box.height());
            updateItem(item, false);
        }
    }

    int controlId(const WindowedControl& control) const
    {
        return static_cast<int>(std::find(controls_.begin(), controls_.end(), &control) - controls_.begin());
    }

    // The item standing for a painted control, or -1.
    int itemId(const Control* control) const
    {
        const auto found = std::find(items_.begin(), items_.end(), control);
        return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    }

    void updateItem(int item, bool announce)
    {
        const Control& control = *items_[static_cast<std::size_t>(item)];
        horote2_page_update_item(item, control.spokenName().c_str(), control.spokenDescription().c_str(),
                                 announce);
    }

    std::string locale_;
    Session* session_ = nullptr;
    const Form* form_ = nullptr;
    std::map<std::string, std::string> families_;
    double twipsPerPixel_ = twipsPerCssPixel;
    Bitmap pixels_;
    std::vector<PixelRect> pending_;
    std::vector<WindowedControl*> controls_;
    std::vector<const Control*> items_;
};

// The one page's platform, for the functions the page calls.
WebPlatform* page = nullptr;

} // namespace

int run(const ProgramIdentity& identity, const FormFactory& makeForm)
{
    // main() returns while the page stays open, and the runtime with it: the
    // program's objects live as long as the page.
    static WebPlatform platform(identity.locale);
    static Session session(platform, identity.name);
    page = &platform;
    static const std::unique_ptr<Form> form = makeForm(session);
    return session.start(*form) ? 0 : 1;
}

} // namespace forms

extern "C" {
EMSCRIPTEN_KEEPALIVE void horote2_paint()
{
    forms::page->paintPending();
}
EMSCRIPTEN_KEEPALIVE void horote2_rescale()
{
    forms::page->rescale();
}
EMSCRIPTEN_KEEPALIVE void horote2_scroll(int control, int action, int position)
{
    forms::page->scroll(control, action, position);
}
EMSCRIPTEN_KEEPALIVE int horote2_key(int control, int key, int withCommand)
{
    return forms::page->key(control, key, withCommand != 0) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void horote2_wheel(int control, int delta)
{
    forms::page->wheel(control, delta);
}
EMSCRIPTEN_KEEPALIVE void horote2_click(int control)
{
    forms::page->click(control);
}
EMSCRIPTEN_KEEPALIVE void horote2_focus_moved(int control)
{
    forms::page->focusMoved(control);
}
EMSCRIPTEN_KEEPALIVE void horote2_tab(int backwards)
{
    forms::page->session().tab(backwards != 0);
}
EMSCRIPTEN_KEEPALIVE void horote2_activated()
{
    forms::page->session().windowActivated();
}
}
