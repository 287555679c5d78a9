// The browser platform: the Session paints into a pixel buffer of the
// canvas's device pixels, and the page script (page.js, through page.h)
// puts those pixels on the canvas, draws text with a canvas 2D context and
// stands in DOM elements for the native controls, placing the parts of a
// scroll bar where the core puts them. The window's and the elements' focus,
// keys and clicks come in through emscripten's HTML5 events; the page
// reports the pointer on a scroll bar, the wheel and a menu opening through
// the horote2_* functions at the end. The core's timer is the browser's
// setTimeout.

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/geometry.h"
#include "forms/platform.h"
#include "forms/session.h"
#include "forms/units.h"
#include "hosts/web/page.h"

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

// A text for the page when it differs from the one it has, kept: else null.
const char* changedText(std::string& kept, std::string text)
{
    if (text == kept)
        return nullptr;
    kept = std::move(text);
    return kept.c_str();
}

// The key, by the name the browser gives it; the keypad's Enter is told by
// its code.
Key keyOf(const EmscriptenKeyboardEvent& event)
{
    static constexpr std::pair<std::string_view, Key> keys[] = {
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"PageUp", Key::PageUp},    {"PageDown", Key::PageDown},
        {"Home", Key::Home},      {"End", Key::End},          {"Enter", Key::Return},
        {" ", Key::Space},        {"Escape", Key::Escape}};
    if (std::string_view(event.code) == "NumpadEnter")
        return Key::Enter;
    for (const auto& [name, key] : keys)
        if (name == event.key)
            return key;
    return Key::Other;
}

class WebPlatform final : public Platform, private NativeControls, private PaintedControls {
public:
    explicit WebPlatform(std::string locale) : locale_(std::move(locale)) {}

    void createWindow(const Form& form, Session& session) override
    {
        form_ = &form;
        session_ = &session;
        sizePixels();
        const auto icon = form.icon();
        emscripten_set_window_title(form.caption().c_str());
        horote2_page_create_window(locale_.c_str(), icon.data(), static_cast<int>(icon.size()),
                                   cssSize().width, cssSize().height,
                                   pixelOf(resolve(form.backColour(), *this)));
        placeWindow();
        listenToTheWindow();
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
        if (pending_.empty())
            emscripten_request_animation_frame(
                [](double, void* platform) {
                    static_cast<WebPlatform*>(platform)->paintPending();
                    return EM_FALSE;
                },
                this);
        pending_.push_back(area);
    }

    // The viewport or the device pixel ratio changed (a resize, full screen,
    // a zoom, another screen): the window is placed anew and, at another
    // scale, the canvas gets pixels of the new size, which the Session has
    // painted anew.
    void rescale()
    {
        if (session_->ended())
            return;
        const ViewportFit before = fit_;
        const double twipsPerPixelBefore = twipsPerPixel_;
        sizePixels();
        if (fit_.scale == before.scale && fit_.left == before.left && fit_.top == before.top &&
            twipsPerPixel_ == twipsPerPixelBefore)
            return;
        placeWindow();
        if (twipsPerPixel_ == twipsPerPixelBefore)
            return;
        pending_.clear();
        session_->densityChanged();
    }

    // The areas asked for since the last frame.
    void paintPending()
    {
        if (session_->ended())
            return;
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

    // Text that nothing else is painted over (nor under: the order of a
    // paint is not known here) waits to be drawn on the canvas over the
    // pixels once they are put there, so that no pixels are read back; other
    // text is drawn into the pixels, through the canvas and read back.
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override
    {
        const PixelRect area = clip.intersected(view.rect);
        if (area.empty())
            return;
        const auto& stacking = form_->stackingOrder();
        const auto paintedIn = [&](const PaintedControl* control) {
            return control->paintsIn(area, twipsPerPixel_);
        };
        Text line{area, x, y, text, style, colour};
        if (std::count_if(stacking.begin(), stacking.end(), paintedIn) <= 1)
            texts_.push_back(std::move(line));
        else
            drawIntoPixels(view, line);
    }

    NativeControls* nativeControls() override { return this; }
    PaintedControls* paintedControls() override { return this; }

    void startTimer(int milliseconds) override
    {
        cancelTimer();
        timer_ = emscripten_set_timeout(
            [](void* platform) {
                auto& self = *static_cast<WebPlatform*>(platform);
                self.timer_ = 0;
                self.session_->timerElapsed();
            },
            milliseconds, this);
    }
    void cancelTimer() override
    {
        if (timer_)
            emscripten_clear_timeout(timer_);
        timer_ = 0;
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

    // A scroll bar's new label caption is its new value text, which
    // assistive technology reads out as the slider's change.
    void announce(const Control& control, Property) override
    {
        if (const int item = itemId(&control); item >= 0)
            updateItem(item);
        if (const auto* windowed = dynamic_cast<const WindowedControl*>(&control);
            windowed && windowed->native())
            windowed->native()->sync();
    }

    void showErrorReport(const std::string& title, const std::string& text) override
    {
        horote2_page_show_error_report(title.c_str(), text.c_str());
    }

    void endProcess(int status) override { horote2_page_end_process(status); }

    // The pointer on a scroll bar and the wheel as the page reports them, by
    // control number.
    void pointerPressed(int control, int x, int y)
    {
        if (auto* scrollBar = controlAt<ScrollBar>(control))
            session_->pointerPressed(*scrollBar, x, y);
    }
    // The wheel's delta in the DOM's unit: 0 pixels, 1 lines, 2 pages.
    void wheel(int control, double delta, int domDeltaMode)
    {
        static constexpr WheelUnit units[] = {WheelUnit::Pixel, WheelUnit::Line, WheelUnit::Page};
        if (domDeltaMode >= 0 && domDeltaMode < 3)
            session_->wheel(controlAt<WindowedControl>(control), delta, units[domDeltaMode]);
    }
    Session& session() const { return *session_; }

private:
    // The element of a windowed control; the module hears its focus and keys
    // itself.
    class Element : public NativeControl {
    public:
        Element(WebPlatform& platform, int id, WindowedControl& control)
            : platform_(platform), id_(id), selector_("#horote2-control-" + std::to_string(id)),
              control_(control)
        {
            emscripten_set_focus_callback(selector_.c_str(), this, EM_FALSE,
                                          [](int, const EmscriptenFocusEvent*, void* element) {
                                              auto& self = *static_cast<Element*>(element);
                                              self.platform_.session().focusMoved(self.control_);
                                              return EM_FALSE;
                                          });
            // A key the Session takes does nothing of the browser's own.
            emscripten_set_keydown_callback(
                selector_.c_str(), this, EM_FALSE,
                [](int, const EmscriptenKeyboardEvent* event, void* element) {
                    auto& self = *static_cast<Element*>(element);
                    const bool withCommand = event->altKey || event->ctrlKey || event->metaKey;
                    return self.platform_.session().keyPressed(self.control_, keyOf(*event), withCommand)
                               ? EM_TRUE
                               : EM_FALSE;
                });
        }
        void focus() override { horote2_page_focus(id_); }

    protected:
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
                scrollBar_.value(), platform_.tabPosition(scrollBar_),
                changedText(name_, scrollBar_.accessibleName()),
                changedText(valueText_, label ? label->spokenName() : std::to_string(scrollBar_.value())));
            // By the page's names, in the order the parts stack: the thumb over the trough.
            const auto parts = platform_.session().scrollBarParts(scrollBar_);
            const std::pair<const char*, PixelRect> named[] = {{"arrow-up", parts.lineUpArrow},
                                                               {"trough", parts.trough},
                                                               {"thumb", parts.thumb},
                                                               {"arrow-down", parts.lineDownArrow}};
            for (const auto& [name, part] : named)
                horote2_page_place_part(id_, name, part.left, part.top, part.width(), part.height());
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
            emscripten_set_click_callback(selector_.c_str(), this, EM_FALSE,
                                          [](int, const EmscriptenMouseEvent*, void* element) {
                                              auto& self = *static_cast<ButtonElement*>(element);
                                              self.platform_.session().click(self.button_);
                                              return EM_FALSE;
                                          });
        }
        void sync() override
        {
            const PixelRect box = realisedGeometry(button_.bounds(), twipsPerCssPixel);
            const TextStyle style = button_.captionStyle(platform_, twipsPerCssPixel, box.width());
            horote2_page_sync_button(
                id_, box.left, box.top, box.width(), box.height(), button_.caption().c_str(),
                pixelOf(button_.faceColour(platform_)), platform_.families(style.face).c_str(),
                style.pixelHeight, overstrikeOf(style), platform_.tabPosition(button_));
        }

    private:
        Button& button_;
    };

    // The window's own events: Tab and Shift+Tab move the focus (unless the
    // modal report, shown once the program has ended, takes them); the
    // window's blur and a hidden page take a press; a focus gives the focus
    // back; a resize, or full screen, gives another viewport and may come
    // with another device pixel ratio.
    void listenToTheWindow()
    {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                        [](int, const EmscriptenKeyboardEvent* event, void* platform) {
                                            Session& session = static_cast<WebPlatform*>(platform)->session();
                                            if (std::string_view(event->key) != "Tab" || session.ended())
                                                return EM_FALSE;
                                            session.tab(event->shiftKey);
                                            return EM_TRUE;
                                        });
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                      [](int, const EmscriptenFocusEvent*, void* platform) {
                                          static_cast<WebPlatform*>(platform)->session().windowActivated();
                                          return EM_FALSE;
                                      });
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                     [](int, const EmscriptenFocusEvent*, void* platform) {
                                         static_cast<WebPlatform*>(platform)->session().cancelPress();
                                         return EM_FALSE;
                                     });
        emscripten_set_visibilitychange_callback(
            this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent*, void* platform) {
                static_cast<WebPlatform*>(platform)->session().cancelPress();
                return EM_FALSE;
            });
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                       [](int, const EmscriptenUiEvent*, void* platform) {
                                           static_cast<WebPlatform*>(platform)->resized();
                                           return EM_FALSE;
                                       });
        emscripten_set_fullscreenchange_callback(
            EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
            [](int, const EmscriptenFullscreenChangeEvent*, void* platform) {
                static_cast<WebPlatform*>(platform)->resized();
                return EM_FALSE;
            });
    }

    // Chromium may report a zoom's new viewport before its new ratio, and
    // then tell nothing more: the ratio is looked at again in the frames that
    // follow.
    void resized()
    {
        rescale();
        const bool watching = framesToWatch_ > 0;
        framesToWatch_ = 10;
        if (!watching)
            emscripten_request_animation_frame_loop(
                [](double, void* data) {
                    auto& platform = *static_cast<WebPlatform*>(data);
                    platform.rescale();
                    return --platform.framesToWatch_ > 0 ? EM_TRUE : EM_FALSE;
                },
                this);
    }

    PixelSize cssSize() const { return clientUnits(form_->clientWidth(), form_->clientHeight(), twipsPerCssPixel); }

    // The family list of a face, made once: text is measured and drawn often.
    const std::string& families(const std::string& face)
    {
        auto found = families_.find(face);
        if (found == families_.end())
            found = families_.emplace(face, cssFamilies(face)).first;
        return found->second;
    }

    // The window as large as it fits the viewport (fitToViewport), and the
    // device pixels its box of whole CSS pixels covers at that scale: the
    // Session paints them as at a higher pixel density, crisp.
    void sizePixels()
    {
        const double ratio = emscripten_get_device_pixel_ratio();
        const PixelSize css = cssSize();
        fit_ = fitToViewport(css.width, css.height, horote2_page_viewport_width(), horote2_page_viewport_height(),
                             ratio);
        const double devicePixels = fit_.scale * ratio;
        twipsPerPixel_ = twipsPerCssPixel / devicePixels;
        const PixelSize pixels =
            clientPixels(form_->clientWidth(), form_->clientHeight(), twipsPerCssPixel, devicePixels);
        if (pixels_.width() != pixels.width || pixels_.height() != pixels.height)
            pixels_ = Bitmap(pixels.width, pixels.height, PixelOrder::Rgba);
    }

    void placeWindow()
    {
        horote2_page_place_window(fit_.left, fit_.top, fit_.scale, pixels_.width(), pixels_.height());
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

    // 1 for the first control in tab order, as the element's tabindex.
    int tabPosition(const WindowedControl& control) const
    {
        const auto order = form_->tabOrder();
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == &control)
                return static_cast<int>(i + 1);
        return -1;
    }

    // A line of text to draw within its area.
    struct Text {
        PixelRect area;
        int x, y;
        std::string text;
        TextStyle style;
        Colour colour;
    };

    void paintArea(const PixelRect& area)
    {
        if (area.empty())
            return;
        session_->paint(pixels_.view(), area);
        horote2_page_put_pixels(pixels_.view().pixels, pixels_.width(), pixels_.height(), area.left, area.top,
                                area.width(), area.height());
        for (const Text& line : texts_)
            drawLine(nullptr, line);
        texts_.clear();
    }

    // Over pixels of the area (or, without, onto the canvas), a bold the
    // face does not have overstruck.
    void drawLine(std::uint32_t* pixels, const Text& line)
    {
        horote2_page_draw_text(pixels, line.area.left, line.area.top, line.area.width(), line.area.height(), line.x,
                               line.y, line.text.c_str(), families(line.style.face).c_str(), line.style.pixelHeight,
                               regularWeight, line.style.italic, line.style.underline, line.style.strikeout,
                               overstrikeOf(line.style), pixelOf(line.colour));
    }

    // The text drawn over a copy of its area's pixels put on the canvas, and
    // read back into the pixels; the canvas shows the pixels once they are
    // put there.
    void drawIntoPixels(const BitmapView& view, const Text& line)
    {
        std::vector<std::uint32_t> copy;
        copy.reserve(static_cast<std::size_t>(line.area.width()) * static_cast<std::size_t>(line.area.height()));
        for (int row = line.area.top; row < line.area.bottom; ++row)
            copy.insert(copy.end(), view.at(line.area.left, row), view.at(line.area.right, row));
        drawLine(copy.data(), line);
        const std::uint32_t* pixels = copy.data();
        for (int row = line.area.top; row < line.area.bottom; ++row)
            for (int column = line.area.left; column < line.area.right; ++column)
                *view.at(column, row) = *pixels++ | 0xFF000000;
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
            items_.push_back({control, {}, {}});
            const int item = static_cast<int>(items_.size() - 1);
            horote2_page_add_item(item, dynamic_cast<const Label*>(control) != nullptr, box.left, box.top,
                                  box.width(), box.height());
            updateItem(item);
        }
    }

    int controlId(const WindowedControl& control) const
    {
        return static_cast<int>(std::find(controls_.begin(), controls_.end(), &control) - controls_.begin());
    }

    // The item standing for a painted control, or -1.
    int itemId(const Control* control) const
    {
        const auto found =
            std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.control == control; });
        return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    }

    void updateItem(int id)
    {
        Item& item = items_[static_cast<std::size_t>(id)];
        const char* name = changedText(item.name, item.control->spokenName());
        const char* description = changedText(item.description, item.control->spokenDescription());
        if (name || description)
            horote2_page_update_item(id, name, description);
    }

    std::string locale_;
    Session* session_ = nullptr;
    const Form* form_ = nullptr;
    std::map<std::string, std::string> families_;
    double twipsPerPixel_ = twipsPerCssPixel;
    ViewportFit fit_;
    Bitmap pixels_;
    int framesToWatch_ = 0; // after a resize, frames in which the ratio is looked at again
    std::vector<PixelRect> pending_;
    std::vector<Text> texts_; // for the canvas, once the pixels are put
    long timer_ = 0;
    std::vector<WindowedControl*> controls_;
    // The painted controls that stand in the page, with their texts as the
    // page has them.
    struct Item {
        const Control* control;
        std::string name, description;
    };
    std::vector<Item> items_;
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
EMSCRIPTEN_KEEPALIVE void horote2_rescale()
{
    forms::page->rescale();
}
EMSCRIPTEN_KEEPALIVE void horote2_pointer_pressed(int control, int x, int y)
{
    forms::page->pointerPressed(control, x, y);
}
EMSCRIPTEN_KEEPALIVE void horote2_pointer_moved(int x, int y)
{
    forms::page->session().pointerMoved(x, y);
}
EMSCRIPTEN_KEEPALIVE void horote2_pointer_released()
{
    forms::page->session().pointerReleased();
}
EMSCRIPTEN_KEEPALIVE void horote2_cancel_press()
{
    forms::page->session().cancelPress();
}
EMSCRIPTEN_KEEPALIVE void horote2_wheel(int control, double delta, int domDeltaMode)
{
    forms::page->wheel(control, delta, domDeltaMode);
}
}
