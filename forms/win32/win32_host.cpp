// The Win32 host: the form's top-level window painted from its bitmap,
// native SCROLLBAR controls and an owner-drawn button for the windowed
// controls, label text with GDI, and a message box for run-time errors.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "forms/host.h"

namespace forms {
namespace {

// Puts a form on the screen with plain Win32 calls and turns window messages into calls on its
// controls. run builds the form, start creates the hidden window, the peers and the first bitmap,
// and runLoop dispatches messages until quit. Scrolls and clicks go through deliverNotification,
// which runs the handler, has the form repaint the changed parts of bitmap_ and invalidates them;
// WM_PAINT then just copies that bitmap. Windows find their C++ objects through GWLP_USERDATA.
// dpi_ sets the scale from twips to pixels, so when it changes the peers must be placed and the
// bitmap painted again.
constexpr wchar_t windowClass[] = L"horote2.Form";
constexpr double twipsPerInch = 1440;

std::wstring wide(const std::string& text)
{
    // MultiByteToWideChar treats a zero length as an error, so empty text returns before the call.
    if (text.empty())
        return {};
    // The first call only measures and the second fills. Since the length is passed explicitly, no
    // terminator is counted, and the result holds exactly the converted UTF-16 units.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

// Asks GDI to enumerate fonts with this face name and charset; a single callback is enough to
// prove the face exists.
bool faceInstalled(const std::wstring& face, BYTE charset)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    // At most 31 characters are copied, so the last element of the zeroed array stays the
    // terminator.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM flag) -> int {
            *reinterpret_cast<bool*>(flag) = true;
            // Returning zero ends the enumeration at the first match. The lambda captures nothing,
            // as a C callback requires, so found reaches it through the LPARAM.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The requested face, or the first installed Japanese proportional gothic
// that can stand in for it; the window system's own choice when none is.
std::wstring installedFace(const std::string& face, BYTE charset)
{
    // Tried in order, with the requested face first. A candidate counts only if it also supports
    // the charset, so an installed face without it is passed over.
    const std::wstring candidates[] = {wide(face), L"MS PGothic", L"Meiryo UI", L"Yu Gothic UI", L"IPAPGothic",
                                       L"Noto Sans CJK JP"};
    for (const std::wstring& candidate : candidates)
        if (faceInstalled(candidate, charset))
            return candidate;
    return wide(face);
}

// COLORREF keeps red in its lowest byte, so the channels are handed over one by one instead of
// casting the value.
COLORREF colorRef(Colour colour) { return RGB(redOf(colour), greenOf(colour), blueOf(colour)); }

class Win32Host;

// A native control standing for a windowed control of the form.
struct Peer : WindowedPeer {
    Peer(Win32Host& owner, WindowedControl& windowed) : host(owner), control(windowed) {}
    Win32Host& host;
    WindowedControl& control;
    // Filled in by createPeers after construction. sync passes it to Win32 calls, so it must be
    // set before the first sync.
    HWND handle = nullptr;
};

class Win32Host final : public Host, public FormPeer {
public:
    explicit Win32Host(HINSTANCE instance) : instance_(instance) {}
    ~Win32Host() override;

    bool start(Form& form);
    int runLoop();

    Colour systemColour(int index) const override
    {
        const COLORREF colour = GetSysColor(index);
        return rgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
    void drawCaption(Bitmap& bitmap, const PixelRect& box, const PixelRect& clip, const Label& label,
                     Colour textColour, double twipsPerPixel) override;
    void reportError(const RuntimeError& error) override;
    // ExitProcess does not return, so the handler that asked for the end never resumes and no
    // destructors of local objects run.
    void endProgram() override
    {
        ended_ = true;
        ExitProcess(0);
    }
    // Gives the width with frame and borders, converted back to twips: 500 pixels at 120 dpi are
    // 500 * 12 = 6000. Before the window exists, or if it can't be measured, there is no value.
    std::optional<float> outerWidth() const override
    {
        RECT outer;
        if (!window_ || !GetWindowRect(window_, &outer))
            return std::nullopt;
        return static_cast<float>((outer.right - outer.left) * twipsPerPixel());
    }

    // 1440 / 96 gives 15 twips to a pixel, and 1440 / 120 gives 12.
    double twipsPerPixel() const { return twipsPerInch / dpi_; }
    // Rounds to the nearest pixel: at 96 dpi, 100 twips are 6.67 pixels and become 7.
    int pixels(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixel())); }
    void place(const Peer& peer) const;
    HFONT font(const Font& font);
    // Runs the handler of one user notification, then presents what changed.
    template <typename Handler>
    void deliverNotification(Handler&& handler)
    {
        // The message box in reportError runs its own message loop, so scrolls and clicks can
        // still arrive after the program has ended; they are dropped here.
        if (ended_)
            return;
        // Changes are presented only if deliver reports success. ended_ is read a second time
        // because the handler may have run in between.
        if (deliver(*this, handler) && !ended_)
            presentChanges();
    }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createPeers();
    void rebuildBitmap();
    void presentChanges();
    void paint();
    void scroll(HWND scrollBar, int request);
    void drawButton(const DRAWITEMSTRUCT& item);
    bool moveFocus(const MSG& message);

    HINSTANCE instance_;
    // Not owned. start sets it before the window is created, and the form must live as long as
    // messages are handled.
    Form* form_ = nullptr;
    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    bool ended_ = false;
    Bitmap bitmap_;
    // Held by pointer so that a peer's address stays the same when the vector grows; the native
    // windows and the controls keep that address.
    std::vector<std::unique_ptr<Peer>> peers_;
    std::vector<HWND> tabOrder_;
    // Fonts made so far, keyed by face, pixel height and weight. The host owns these handles until
    // its destructor, so users of font must not delete them.
    std::map<std::tuple<std::string, int, int>, HFONT> fonts_;
};

struct ScrollBarPeer : Peer {
    ScrollBarPeer(Win32Host& owner, ScrollBar& bar) : Peer(owner, bar), scrollBar(bar) {}
    void sync() override
    {
        host.place(*this);
        // The page size is zero because Windows otherwise stops the thumb at max - page + 1. This
        // way the thumb can reach max itself.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE, scrollBar.min(), scrollBar.max(), 0,
                        scrollBar.value(), 0};
        SetScrollInfo(handle, SB_CTL, &info, TRUE);
    }
    ScrollBar& scrollBar;
};

struct ButtonPeer : Peer {
    ButtonPeer(Win32Host& owner, Button& quit) : Peer(owner, quit), button(quit) {}
    void sync() override
    {
        host.place(*this);
        SetWindowTextW(handle, wide(button.caption()).c_str());
        // The font is looked up again on every sync, since its pixel height depends on the dpi.
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(host.font(button.font())), TRUE);
    }
    Button& button;
};

Win32Host::~Win32Host()
{
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
}

// Brings the form up in a fixed order: window, dpi, size, peers, load handler, bitmap, show.
// Returns false if the window can't be created or the load handler is not delivered successfully,
// and run then ends with code 1.
bool Win32Host::start(Form& form)
{
    form_ = &form;
    form.setPeer(this);

    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = windowProcedure;
    windowClassInfo.hInstance = instance_;
    windowClassInfo.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    windowClassInfo.hIconSm = static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClassInfo.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClassInfo.lpszClassName = windowClass;
    RegisterClassExW(&windowClassInfo);

    // Created hidden; sized once its dpi is known.
    window_ = CreateWindowExW(0, windowClass, wide(form.caption()).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              instance_, this);
    if (!window_)
        return false;
    dpi_ = GetDpiForWindow(window_);
    // The form's measurements are those of the client area, so the frame is added around them for
    // the window's dpi before resizing.
    RECT frame{0, 0, pixels(form.clientWidth()), pixels(form.clientHeight())};
    AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Peers come before the load handler, so controls that it changes already have their native
    // counterparts.
    createPeers();

    if (!deliver(*this, [&] {
            if (form.onLoad)
                form.onLoad();
        }))
        return false;
    // Painted after the load handler, so the first picture includes its changes, and before
    // ShowWindow, because painting copies from bitmap_.
    rebuildBitmap();
    ShowWindow(window_, SW_SHOWDEFAULT);
    UpdateWindow(window_);
    if (!tabOrder_.empty())
        SetFocus(tabOrder_.front());
    return true;
}

void Win32Host::createPeers()
{
    // Remembers the window made for each control, so that the tab order, which lists controls, can
    // be turned into a list of handles.
    std::map<const WindowedControl*, HWND> handles;
    for (WindowedControl* control : form_->windowedControls()) {
        std::unique_ptr<Peer> peer;
        if (auto* scrollBar = dynamic_cast<ScrollBar*>(control)) {
            peer = std::make_unique<ScrollBarPeer>(*this, *scrollBar);
            // The size of 1 by 1 is a placeholder; the sync below moves the control to its real
            // bounds.
            peer->handle = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ, 0, 0,
                                           1, 1, window_, nullptr, instance_, nullptr);
        } else if (auto* button = dynamic_cast<Button*>(control)) {
            peer = std::make_unique<ButtonPeer>(*this, *button);
            peer->handle = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0,
                                           1, 1, window_, nullptr, instance_, nullptr);
        } else {
            continue;
        }
        // Lets scroll and drawButton get from a window handle back to its peer. It is set before
        // sync, whose calls can already send messages.
        SetWindowLongPtrW(peer->handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer.get()));
        peer->sync();
        control->setPeer(peer.get());
        handles[control] = peer->handle;
        peers_.push_back(std::move(peer));
    }
    for (WindowedControl* control : form_->tabOrder())
        tabOrder_.push_back(handles.at(control));
}

// Rounds both edges and takes the difference, so that controls sharing an edge in twips also meet
// in pixels. At 15 twips to a pixel, left 100 and width 100 give edges 7 and 13, a width of 6,
// where rounding the width alone would give 7.
void Win32Host::place(const Peer& peer) const
{
    const Bounds& bounds = peer.control.bounds();
    const int left = pixels(bounds.left);
    const int top = pixels(bounds.top);
    MoveWindow(peer.handle, left, top, pixels(double{bounds.left} + bounds.width) - left,
               pixels(double{bounds.top} + bounds.height) - top, TRUE);
}

HFONT Win32Host::font(const Font& font)
{
    // Points to pixels at the window's dpi; negative asks for the character height.
    const int height = -static_cast<int>(std::lround(font.points * dpi_ / 72));
    const auto key = std::make_tuple(font.face, height, font.weight);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        HFONT created = CreateFontW(height, 0, 0, 0, font.weight, font.italic, font.underline, font.strikeout,
                                    static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                    installedFace(font.face, static_cast<BYTE>(font.charset)).c_str());
        found = fonts_.emplace(key, created).first;
    }
    return found->second;
}

// Called back by the form while it paints into the bitmap. Only pixels inside clip are read and
// written, but the text is laid out in the whole box.
void Win32Host::drawCaption(Bitmap& bitmap, const PixelRect& box, const PixelRect& clip, const Label& label,
                            Colour textColour, double)
{
    // GDI draws into a DIB section holding the clipped part of the box, which
    // is then copied back.
    BITMAPINFO info{};
    // The negative height makes the rows run from top to bottom, as in the form's bitmap. With 32
    // bits to a pixel there is no row padding, so the stride equals the clip width.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), clip.width(), -clip.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(window_);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(window_, screen);
    // Without a section there is nothing to draw into: the caption is skipped and the bitmap stays
    // as it was.
    if (!section) {
        DeleteDC(memory);
        return;
    }
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // The existing pixels go in first because the text is drawn with a transparent background and
    // its edges blend with what lies beneath.
    for (int y = clip.top; y < clip.bottom; ++y)
        std::copy(bitmap.row(y) + clip.left, bitmap.row(y) + clip.right,
                  pixels + static_cast<std::size_t>(y - clip.top) * static_cast<std::size_t>(clip.width()));
    HGDIOBJ oldBitmap = SelectObject(memory, section);
    HGDIOBJ oldFont = SelectObject(memory, font(label.font()));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, colorRef(textColour));
    // Shifts the box into the section's coordinates. A box starting at 100 with a clip starting at
    // 120 gives left -20, so the caption keeps its centre when just a part is repainted.
    RECT area{box.left - clip.left, box.top - clip.top, box.right - clip.left, box.bottom - clip.top};
    const std::wstring caption = wide(label.caption());
    DrawTextW(memory, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // GDI may batch its drawing; it has to be finished before the bits are read directly.
    GdiFlush();
    for (int y = clip.top; y < clip.bottom; ++y) {
        const std::uint32_t* source =
            pixels + static_cast<std::size_t>(y - clip.top) * static_cast<std::size_t>(clip.width());
        std::transform(source, source + clip.width(), bitmap.row(y) + clip.left,
                       [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
    }
    // An object can't be deleted properly while selected into a device context, so the old ones go
    // back first. The font itself stays in the cache.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(section);
    DeleteDC(memory);
}

void Win32Host::reportError(const RuntimeError& error)
{
    // Set before the message box opens, since its message loop would otherwise let further
    // notifications reach the form's handlers.
    ended_ = true;
    const std::wstring text = L"実行時にエラーが発生しました。\n\nエラー番号: " + std::to_wstring(error.number()) + L"\n" +
                              wide(error.description());
    // An error in the load handler comes while the window is still hidden; the box then has no
    // owner.
    MessageBoxW(window_ && IsWindowVisible(window_) ? window_ : nullptr, text.c_str(), L"horote2",
                MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

void Win32Host::rebuildBitmap()
{
    RECT client;
    GetClientRect(window_, &client);
    // A client area can shrink to nothing; the bitmap keeps at least one pixel each way.
    bitmap_ = Bitmap(std::max(1L, client.right), std::max(1L, client.bottom));
    form_->paintAll(bitmap_, *this, twipsPerPixel());
    // No erasing is requested, because the bitmap covers the whole client area.
    InvalidateRect(window_, nullptr, FALSE);
}

// Repaints just the changed areas of bitmap_ and invalidates the same rectangles, so that the next
// WM_PAINT brings them to the screen.
void Win32Host::presentChanges()
{
    if (!form_->hasChanges())
        return;
    for (const PixelRect& area : form_->paintChanged(bitmap_, *this, twipsPerPixel())) {
        const RECT rect{area.left, area.top, area.right, area.bottom};
        InvalidateRect(window_, &rect, FALSE);
    }
}

void Win32Host::paint()
{
    PAINTSTRUCT paintInfo;
    // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(window_, &paintInfo);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap_.width(), -bitmap_.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // GDI clips the copy to the area that needs painting.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(bitmap_.width()), static_cast<DWORD>(bitmap_.height()), 0, 0, 0,
                      static_cast<UINT>(bitmap_.height()), bitmap_.data(), &info, DIB_RGB_COLORS);
    EndPaint(window_, &paintInfo);
}

// Turns a scroll request into a new value, moves the thumb there and commits the value if it
// differs. The control does not move its own thumb, so this must.
void Win32Host::scroll(HWND handle, int request)
{
    auto* peer = reinterpret_cast<ScrollBarPeer*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    if (!peer)
        return;
    const ScrollBar& bar = peer->scrollBar;
    int value = bar.value();
    switch (request) {
    case SB_LINELEFT: value -= bar.smallChange(); break;
    case SB_LINERIGHT: value += bar.smallChange(); break;
    case SB_PAGELEFT: value -= bar.largeChange(); break;
    case SB_PAGERIGHT: value += bar.largeChange(); break;
    case SB_LEFT: value = bar.min(); break;
    case SB_RIGHT: value = bar.max(); break;
    case SB_THUMBPOSITION: {
        // The thumb was let go; its intermediate positions are not commits.
        SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(handle, SB_CTL, &info);
        value = info.nTrackPos;
        break;
    }
    // Other requests, such as tracking during a drag or the end of scrolling, change nothing.
    default: return;
    }
    // Steps are added in int and clamped before the value is narrowed to 16 bits: with a range of
    // 0 to 255, a step of 16 from 250 gives 266 and ends at 255.
    value = std::clamp(value, static_cast<int>(bar.min()), static_cast<int>(bar.max()));
    // Done even when the value is unchanged, so that a thumb let go between positions returns to
    // its place. No commit follows in that case.
    SetScrollPos(handle, SB_CTL, value, TRUE);
    if (value != bar.value())
        deliverNotification([peer, value] { peer->scrollBar.commit(static_cast<std::int16_t>(value)); });
}

void Win32Host::drawButton(const DRAWITEMSTRUCT& item)
{
    auto* peer = reinterpret_cast<ButtonPeer*>(GetWindowLongPtrW(item.hwndItem, GWLP_USERDATA));
    if (!peer)
        return;
    RECT face = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    HBRUSH brush = CreateSolidBrush(colorRef(peer->button.backColour()));
    FillRect(item.hDC, &face, brush);
    DeleteObject(brush);
    DrawEdge(item.hDC, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    RECT text = item.rcItem;
    // A pressed button moves its caption one pixel right and down, matching the sunken edge.
    if (pressed)
        OffsetRect(&text, 1, 1);
    HGDIOBJ oldFont = SelectObject(item.hDC, font(peer->button.font()));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
    const std::wstring caption = wide(peer->button.caption());
    DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, oldFont);
    // Comes last because DrawFocusRect inverts pixels; it needs the freshly filled face beneath it
    // to show properly.
    if (item.itemState & ODS_FOCUS) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(item.hDC, &focus);
    }
}

// Returns true when it has used up the message, and runLoop then does not dispatch it. Other keys
// and an empty tab order are left alone.
bool Win32Host::moveFocus(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || tabOrder_.empty())
        return false;
    const auto current = std::find(tabOrder_.begin(), tabOrder_.end(), GetFocus());
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    const auto count = static_cast<std::ptrdiff_t>(tabOrder_.size());
    std::ptrdiff_t index = current == tabOrder_.end() ? 0 : current - tabOrder_.begin();
    // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from turning
    // negative: with 3 controls, index 0 goes to (0 + 2) % 3 = 2.
    index = (index + (backwards ? count - 1 : 1)) % count;
    SetFocus(tabOrder_[static_cast<std::size_t>(index)]);
    return true;
}

int Win32Host::runLoop()
{
    MSG message;
    // WM_QUIT makes GetMessageW return 0 and a failure returns -1; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (moveFocus(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK Win32Host::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* host = static_cast<Win32Host*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Messages that arrive before this one find no host and take the default handling below.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
        // CreateWindowExW has not returned yet, but handle already needs window_ for the messages
        // sent during creation.
        host->window_ = window;
    }
    auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return host ? host->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Host::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Claims that the background is erased, which avoids a flash before the bitmap is copied over
    // it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    case WM_SIZE:
        // While start is still sizing the hidden window there is nothing to paint. A minimised
        // window is skipped too, so its bitmap survives until it is restored.
        if (form_ && IsWindowVisible(window_) && wParam != SIZE_MINIMIZED)
            rebuildBitmap();
        return 0;
    case WM_DPICHANGED: {
        // Has to come before SetWindowPos, which can send WM_SIZE and so rebuild the bitmap at
        // once; that must use the new scale.
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        for (auto& peer : peers_)
            peer->sync();
        // Needed even after the move, since no WM_SIZE comes if the suggested size equals the old
        // one.
        rebuildBitmap();
        return 0;
    }
    case WM_HSCROLL:
        // lParam is the scroll bar's handle, and zero when the message comes from a window's own
        // standard scroll bar.
        if (lParam)
            scroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return 0;
    case WM_COMMAND:
        // BN_CLICKED is zero, the same high word a menu command has, so a nonzero lParam is what
        // tells a control apart.
        if (HIWORD(wParam) == BN_CLICKED && lParam) {
            if (auto* peer = reinterpret_cast<ButtonPeer*>(GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA)))
                deliverNotification([peer] { peer->button.click(); });
        }
        return 0;
    case WM_DRAWITEM: drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

} // namespace

int run(const FormFactory& makeForm)
{
    // Done before any window exists, so that Windows looks up its multilingual resources for this
    // thread in Japanese.
    SetThreadUILanguage(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN));
    Win32Host host(GetModuleHandleW(nullptr));
    // The factory takes the host, so the host has to exist before the form.
    const auto form = makeForm(host);
    if (!host.start(*form))
        return 1;
    return host.runLoop();
}

} // namespace forms
