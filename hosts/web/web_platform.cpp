// The browser platform: the Session paints the window and its controls into
// a pixel buffer of the canvas's device pixels, and the page script (page.js,
// through page.h) puts those pixels on the canvas, draws text with a canvas
// 2D context and stands in unseen DOM elements for the controls. The
// window's and the elements' focus come in through emscripten's HTML5
// events; the page reports the keys, the pointer in the window, the wheel, a
// click of assistive technology's and a menu opening through the horote2_*
// functions at the end.
//
// Of the checklist in forms/platform.h it implements:
//  1. Start: run(), at the end of this file.
//  2. Pixels out: the canvas's pixels at the viewport's scale and the
//     device pixel ratio, painted in the next animation frame, here.
//  3. Input in: the window's focus, blur, visibility and resize here; the
//     elements' focus (elements.cpp); the keys on the elements, Tab, the
//     pointer anywhere in the window and the wheel as the page reports
//     them, here.
//  4. Text: on the page's canvas (text.cpp).
//  5. The rest: the light scheme's colours, no frame, announce (the
//     elements, elements.cpp), the page's report and end, here.
//  6. Native controls: the unseen elements that stand for the scroll bars
//     and the button (elements.cpp).
//  7. Painted controls: the Session paints every control and works the
//     scroll bars and the button under the pointer; the timer is the
//     browser's setTimeout, through page.js.

#include "hosts/web/web_platform.h"

#include <iterator>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "hosts/web/page.h"

namespace forms::web {

void WebPlatform::createWindow(const Form& form, Session& session)
{
    form_ = &form;
    session_ = &session;
    sizePixels();
    const auto icon = form.icon();
    horote2_page_create_window(form.caption().c_str(), locale_.c_str(), icon.data(),
                               static_cast<int>(icon.size()), cssSize().width, cssSize().height,
                               pixelOf(resolve(form.backColour(), *this)));
    placeWindow();
    listenToTheWindow();
}

void WebPlatform::showWindow()
{
    addAccessibleItems();
    paintAreas({pixels_.rect()});
    horote2_page_show_window();
}

void WebPlatform::invalidate(const PixelRect& area)
{
    // Several changes before the next frame often ask for the same area.
    for (const PixelRect& pending : pending_)
        if (area.intersected(pending) == area)
            return;
    if (!frameRequested_)
        horote2_page_request_frame();
    frameRequested_ = true;
    pending_.push_back(area);
}

// The viewport or the device pixel ratio changed (a resize, full screen,
// a zoom, another screen): the window is placed anew and, at another
// scale, the canvas gets pixels of the new size, which the Session has
// painted anew.
void WebPlatform::rescale()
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

namespace {

// What of piece lies outside taken, as up to four rectangles: the bands
// above and below taken, and the parts beside it between them.
void addOutside(const PixelRect& piece, const PixelRect& taken, std::vector<PixelRect>& outside)
{
    const PixelRect common = piece.intersected(taken);
    if (common.empty()) {
        outside.push_back(piece);
        return;
    }
    for (const PixelRect& part : {PixelRect{piece.left, piece.top, piece.right, common.top},
                                  PixelRect{piece.left, common.bottom, piece.right, piece.bottom},
                                  PixelRect{piece.left, common.top, common.left, common.bottom},
                                  PixelRect{common.right, common.top, piece.right, common.bottom}})
        if (!part.empty())
            outside.push_back(part);
}

// The areas within bounds, none overlapping another: each pixel is painted
// and put once, and text over it drawn once.
std::vector<PixelRect> withoutOverlaps(const std::vector<PixelRect>& areas, const PixelRect& bounds)
{
    std::vector<PixelRect> apart;
    for (const PixelRect& area : areas) {
        std::vector<PixelRect> pieces{area.intersected(bounds)}, outside;
        for (const PixelRect& taken : apart) {
            outside.clear();
            for (const PixelRect& piece : pieces)
                addOutside(piece, taken, outside);
            pieces.swap(outside);
        }
        for (const PixelRect& piece : pieces)
            if (!piece.empty())
                apart.push_back(piece);
    }
    return apart;
}

} // namespace

void WebPlatform::frame()
{
    frameRequested_ = false;
    paintPending();
}

// The areas asked for since the last paint.
void WebPlatform::paintPending()
{
    if (session_->ended())
        return;
    std::vector<PixelRect> areas;
    areas.swap(pending_);
    paintAreas(areas);
}

void WebPlatform::startTimer(int milliseconds)
{
    horote2_page_start_timer(milliseconds);
}

void WebPlatform::cancelTimer()
{
    horote2_page_cancel_timer();
}

void WebPlatform::showErrorReport(const std::string& title, const std::string& text)
{
    horote2_page_show_error_report(title.c_str(), text.c_str());
}

void WebPlatform::endProcess(int status)
{
    horote2_page_end_process(status);
}

// A finger's press takes the touch targets' square of the viewer's CSS
// pixels, in the window's units at its scale.
void WebPlatform::pointerPressed(int x, int y, bool byFinger)
{
    session_->pointerPressed(x, y, byFinger ? touchTargetSide / fit_.scale : 0);
}

void WebPlatform::click(int control)
{
    if (auto* button = controlAt<Button>(control))
        session_->click(*button);
}

// A key on a control's element, by its place in page.js's list of the keys
// the core tells apart (any place past the list is a key the core does not);
// whether the Session takes it.
bool WebPlatform::keyPressed(int control, int key, bool withCommand)
{
    static constexpr Key keys[] = {Key::Left,     Key::Right, Key::Up,     Key::Down,  Key::PageUp, Key::PageDown,
                                   Key::Home,     Key::End,   Key::Return, Key::Enter, Key::Space,  Key::Escape};
    auto* windowed = controlAt<WindowedControl>(control);
    if (!windowed || key < 0)
        return false;
    const auto listed = static_cast<std::size_t>(key);
    const bool taken =
        session_->keyPressed(*windowed, listed < std::size(keys) ? keys[listed] : Key::Other, withCommand);
    // A key's step is painted in its own task, not in the next animation
    // frame's: its painting, puts and text then follow its change while what
    // they use is still at hand (the script of a key step 0.97 of the frame's
    // way); the frame asked for finds nothing left.
    paintPending();
    return taken;
}

// Tab and Shift+Tab move the focus, unless the modal report, shown once the
// program has ended, takes them.
bool WebPlatform::tab(bool backwards)
{
    if (session_->ended())
        return false;
    session_->tab(backwards);
    return true;
}

// The wheel's delta in the DOM's unit (0 pixels, 1 lines, 2 pages) or, 3,
// in a notched wheel's angle.
void WebPlatform::wheel(int control, double delta, int unit)
{
    static constexpr WheelUnit units[] = {WheelUnit::Pixel, WheelUnit::Line, WheelUnit::Page, WheelUnit::Angle};
    if (unit >= 0 && unit < 4)
        session_->wheel(controlAt<WindowedControl>(control), delta, units[unit]);
}

// The window's own events: the window's blur and a hidden page take a
// press; a focus gives the focus back; a resize (full screen too) gives
// another viewport and may come with another device pixel ratio.
void WebPlatform::listenToTheWindow()
{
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
}

// Chromium may report a zoom's new viewport before its new ratio, and
// then tell nothing more: the ratio is looked at again in the frames that
// follow.
void WebPlatform::resized()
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

// The window as large as it fits the viewport (fitToViewport), and the
// device pixels its box of whole CSS pixels covers at that scale: the
// Session paints them as at a higher pixel density, crisp.
void WebPlatform::sizePixels()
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

void WebPlatform::placeWindow()
{
    horote2_page_place_window(fit_.left, fit_.top, fit_.scale, pixels_.width(), pixels_.height());
}

// Every area is painted before any is put, and text is drawn over the
// pixels once all are put: a put after text drawn on the canvas would wait
// for that text to be rasterised, where the frame rasterises it anyway.
void WebPlatform::paintAreas(const std::vector<PixelRect>& areas)
{
    const std::vector<PixelRect> apart = withoutOverlaps(areas, pixels_.rect());
    for (const PixelRect& area : apart)
        session_->paint(pixels_.view(), area);
    for (const PixelRect& area : apart)
        horote2_page_put_pixels(pixels_.view().pixels, pixels_.width(), pixels_.height(), area.left, area.top,
                                area.width(), area.height());
    for (const Text& line : texts_)
        drawLine(nullptr, line);
    texts_.clear();
}

namespace {

// The one page's platform, for the functions the page calls.
WebPlatform* page = nullptr;

} // namespace

} // namespace forms::web

namespace forms {

int run(const ProgramIdentity& identity, const FormFactory& makeForm)
{
    // main() returns while the page stays open, and the runtime with it: the
    // program's objects live as long as the page.
    static web::WebPlatform platform(identity.locale);
    static Session session(platform, identity.name);
    web::page = &platform;
    static const std::unique_ptr<Form> form = makeForm(session);
    return session.start(*form) ? 0 : 1;
}

} // namespace forms

extern "C" {
EMSCRIPTEN_KEEPALIVE void horote2_timer_elapsed()
{
    forms::web::page->session().timerElapsed();
}
EMSCRIPTEN_KEEPALIVE void horote2_frame()
{
    forms::web::page->frame();
}
EMSCRIPTEN_KEEPALIVE int horote2_measure_prepared()
{
    return forms::web::page->measurePrepared();
}
EMSCRIPTEN_KEEPALIVE void horote2_rescale()
{
    forms::web::page->rescale();
}
EMSCRIPTEN_KEEPALIVE void horote2_pointer_pressed(int x, int y, int byFinger)
{
    forms::web::page->pointerPressed(x, y, byFinger != 0);
}
EMSCRIPTEN_KEEPALIVE void horote2_click(int control)
{
    forms::web::page->click(control);
}
EMSCRIPTEN_KEEPALIVE int horote2_key_pressed(int control, int key, int withCommand)
{
    return forms::web::page->keyPressed(control, key, withCommand != 0);
}
EMSCRIPTEN_KEEPALIVE int horote2_tab(int backwards)
{
    return forms::web::page->tab(backwards != 0);
}
EMSCRIPTEN_KEEPALIVE void horote2_pointer_moved(int x, int y)
{
    forms::web::page->session().pointerMoved(x, y);
}
EMSCRIPTEN_KEEPALIVE void horote2_pointer_released()
{
    forms::web::page->session().pointerReleased();
}
EMSCRIPTEN_KEEPALIVE void horote2_cancel_press()
{
    forms::web::page->session().cancelPress();
}
EMSCRIPTEN_KEEPALIVE void horote2_wheel(int control, double delta, int unit)
{
    forms::web::page->wheel(control, delta, unit);
}
}
