// The Win32 platform: the form's window shown from one DIB section of the
// designed client size, native SCROLLBAR controls and an owner-drawn button
// for the windowed controls, label text with GDI, and a message box for the
// error report.

#include <windows.h>
#include <windowsx.h>

#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/platform.h"
#include "forms/session.h"
#include "forms/units.h"

namespace forms {
namespace {

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

// What the machine has of a face: whether it has it at all, and whether it
// has a bold style of its own.
struct FaceStyles {
    bool installed = false;
    bool bold = false;
};

FaceStyles stylesOf(const std::wstring& face, BYTE charset)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    FaceStyles styles;
    HDC screen = GetDC(nullptr);
    // One call for each style of the face.
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW* style, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            auto& seen = *reinterpret_cast<FaceStyles*>(found);
            seen.installed = true;
            seen.bold = seen.bold || style->lfWeight >= FW_SEMIBOLD;
            return 1;
        },
        reinterpret_cast<LPARAM>(&styles), 0);
    ReleaseDC(nullptr, screen);
    return styles;
}

struct InstalledFace {
    std::wstring name;
    bool bold = false;
};

// The requested face, or the first installed one of those that stand in for
// it; the window system's own choice when none is.
InstalledFace installedFace(const std::string& face, BYTE charset)
{
    FaceStyles styles; // of the face looked at last, which is the one found
    const auto found = resolveFace(face, [&](const std::string& name) {
        styles = stylesOf(wide(name), charset);
        return styles.installed;
    });
    return found ? InstalledFace{wide(*found), styles.bold} : InstalledFace{wide(face), false};
}

Key keyOf(WPARAM virtualKey, LPARAM flags)
{
    switch (virtualKey) {
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_PRIOR: return Key::PageUp;
    case VK_NEXT: return Key::PageDown;
    case VK_HOME: return Key::Home;
    case VK_END: return Key::End;
    case VK_RETURN: return (HIWORD(flags) & KF_EXTENDED) ? Key::Enter : Key::Return; // the keypad's is extended
    case VK_SPACE: return Key::Space;
    case VK_ESCAPE: return Key::Escape;
    default: return Key::Other;
    }
}

// Alt comes as a system key, not as WM_KEYDOWN.
bool commandHeld() { return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0; }

COLORREF colorRef(Colour colour) { return RGB(redOf(colour), greenOf(colour), blueOf(colour)); }

RECT rectOf(const PixelRect& area) { return {area.left, area.top, area.right, area.bottom}; }

class ChildWindow;

class Win32Platform final : public Platform, private NativeControls {
public:
    // The window class bears the program's name.
    Win32Platform(HINSTANCE instance, const std::string& programName)
        : instance_(instance), windowClass_(wide(programName) + L".Form")
    {
    }

    Session& session() { return *session_; }
    HWND window() const { return window_; }
    // A GDI font and how far text in it is overstruck.
    struct GdiFont {
        HFONT handle;
        int overstrike;
    };
    // Bold in a face without a bold of its own is the regular face
    // overstruck, as on every platform: the window system's own made-up bold
    // differs from one to the next (and is barely bolder under Wine).
    GdiFont font(const TextStyle& style)
    {
        for (const auto& [known, font] : fonts_)
            if (known == style)
                return font;
        const auto charset = static_cast<BYTE>(style.charset);
        // A face is looked up once, not again for each size a caption is tried at.
        auto found = faces_.find({style.face, charset});
        if (found == faces_.end())
            found = faces_.emplace(std::make_pair(style.face, charset), installedFace(style.face, charset)).first;
        const InstalledFace& face = found->second;
        const int overstrike = face.bold ? 0 : overstrikeOf(style);
        // A negative height asks for the height of the characters, not of the cell.
        HFONT created = CreateFontW(-style.pixelHeight, 0, 0, 0, overstrike ? FW_NORMAL : style.weight,
                                    style.italic, style.underline, style.strikeout, charset, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                    face.name.c_str());
        return fonts_.emplace_back(style, GdiFont{created, overstrike}).second;
    }
    int runLoop()
    {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (handledBeforeDispatch(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return static_cast<int>(message.wParam);
    }

    void createWindow(const Form& form, Session& session) override;
    double twipsPerPixel() const override { return units::twipsPerPixelAt(dpi_); }
    double twipsPerControlUnit() const override { return twipsPerPixel(); }
    std::optional<float> outerWidth() const override
    {
        RECT outer;
        if (!window_ || !GetWindowRect(window_, &outer))
            return std::nullopt;
        return static_cast<float>((outer.right - outer.left) * twipsPerPixel());
    }
    void showWindow() override
    {
        ShowWindow(window_, SW_SHOWDEFAULT);
        UpdateWindow(window_);
    }
    void invalidate(const PixelRect& area) override
    {
        const RECT rect = rectOf(area);
        InvalidateRect(window_, &rect, FALSE);
    }
    Colour systemColour(int index) const override
    {
        const COLORREF colour = GetSysColor(index);
        return rgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
    // Measured in the device context drawText draws with, so with its very face.
    int measureText(const std::string& text, const TextStyle& style) override
    {
        const GdiFont chosen = font(style);
        HGDIOBJ previous = SelectObject(memory_, chosen.handle);
        const std::wstring line = wide(text);
        SIZE size{};
        GetTextExtentPoint32W(memory_, line.c_str(), static_cast<int>(line.size()), &size);
        SelectObject(memory_, previous);
        return size.cx + chosen.overstrike;
    }
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override;
    NativeControls* nativeControls() override { return this; }
    std::unique_ptr<NativeControl> createScrollBar(ScrollBar& control) override;
    std::unique_ptr<NativeControl> createButton(Button& control) override;
    void announce(const Control& control, Property) override;
    void showErrorReport(const std::string& title, const std::string& text) override
    {
        MessageBoxW(IsWindowVisible(window_) ? window_ : nullptr, wide(text).c_str(), wide(title).c_str(),
                    MB_OK | MB_ICONERROR);
    }
    void endProcess(int status) override { ExitProcess(static_cast<UINT>(status)); }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createPixels();
    void paint();
    bool handledBeforeDispatch(const MSG& message);

    HINSTANCE instance_;
    std::wstring windowClass_;
    Session* session_ = nullptr;
    const Form* form_ = nullptr;
    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // The pixels the Session paints: a DIB section of the designed client
    // size, selected into a memory device context for GDI's text. Like the
    // fonts, they last as long as the process.
    HDC memory_ = nullptr;
    HBITMAP pixels_ = nullptr;
    BitmapView view_;
    std::vector<std::pair<TextStyle, GdiFont>> fonts_;
    std::map<std::pair<std::string, BYTE>, InstalledFace> faces_;
};

// A child window standing for a windowed control. It is subclassed, so that
// the Session hears where the focus went, and the window's notifications
// about it are handed to it.
class ChildWindow : public NativeControl {
public:
    ChildWindow(Win32Platform& platform, WindowedControl& control, const wchar_t* className, DWORD style)
        : platform_(platform), session_(platform.session()),
          handle_(CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 1, 1,
                                  platform.window(), nullptr, GetModuleHandleW(nullptr), nullptr)),
          control_(control)
    {
        if (!handle_)
            throw std::bad_alloc();
        SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        classProcedure_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChildWindow::procedure)));
    }

    // The child window's object, when handle is one.
    static ChildWindow* of(HWND handle)
    {
        if (!handle || GetWindowLongPtrW(handle, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&procedure))
            return nullptr;
        return reinterpret_cast<ChildWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    }

    void focus() override { SetFocus(handle_); }
    WindowedControl& control() const { return control_; }
    // A notification the window had from this child (WM_HSCROLL, WM_COMMAND, WM_DRAWITEM).
    virtual LRESULT notified(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETFOCUS)
            session_.focusMoved(control_);
        return passOn(message, wParam, lParam);
    }
    LRESULT passOn(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return CallWindowProcW(classProcedure_, handle_, message, wParam, lParam);
    }
    void place() const
    {
        const PixelRect geometry = realisedGeometry(control_.bounds(), platform_.twipsPerControlUnit());
        MoveWindow(handle_, geometry.left, geometry.top, geometry.width(), geometry.height(), TRUE);
    }

    Win32Platform& platform_;
    Session& session_;
    HWND handle_;

private:
    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* child = reinterpret_cast<ChildWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
        return child->handle(message, wParam, lParam);
    }

    WindowedControl& control_;
    WNDPROC classProcedure_;
};

std::optional<ScrollAction> scrollActionOf(int request)
{
    switch (request) {
    case SB_LINELEFT: return ScrollAction::LineUp;
    case SB_LINERIGHT: return ScrollAction::LineDown;
    case SB_PAGELEFT: return ScrollAction::PageUp;
    case SB_PAGERIGHT: return ScrollAction::PageDown;
    case SB_LEFT: return ScrollAction::ToMinimum;
    case SB_RIGHT: return ScrollAction::ToMaximum;
    case SB_THUMBPOSITION: return ScrollAction::ThumbRelease; // the drag's own positions are not commits
    default: return std::nullopt;
    }
}

class ScrollBarWindow final : public ChildWindow {
public:
    ScrollBarWindow(Win32Platform& platform, ScrollBar& bar)
        : ChildWindow(platform, bar, L"SCROLLBAR", SBS_HORZ), bar_(bar)
    {
    }

    void sync() override
    {
        place();
        SCROLLINFO info{
            sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE, bar_.min(), bar_.max(), 0, bar_.value(), 0};
        SetScrollInfo(handle_, SB_CTL, &info, FALSE);
        showName();
        // Redrawn through WM_PAINT, where the focus rectangle is drawn too.
        InvalidateRect(handle_, nullptr, FALSE);
    }

    // The bar is named by its label's caption, as a sighted student reads
    // it: its window text, which the system's accessible object for the
    // control gives as its name (and announces when it changes).
    void showName() const
    {
        const Label* label = bar_.label();
        SetWindowTextW(handle_, wide(label ? label->caption() : bar_.accessibleName()).c_str());
    }

    LRESULT notified(UINT message, WPARAM wParam, LPARAM) override
    {
        const auto action = scrollActionOf(LOWORD(wParam));
        if (message == WM_HSCROLL && action) {
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(handle_, SB_CTL, &info);
            session_.scroll(bar_, *action, info.nTrackPos);
        }
        return 0;
    }

    // The class ends its own tracking of a press on the release alone (Wine's
    // goes on stepping when its capture is lost): a release far from the bar
    // stops a held arrow or trough and puts a dragged thumb back at the value.
    void cancelPress() override { passOn(WM_LBUTTONUP, 0, MAKELPARAM(-30000, -30000)); }

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The Session's key table, in place of the class's own.
        if (message == WM_KEYDOWN) {
            session_.keyPressed(bar_, keyOf(wParam, lParam), commandHeld());
            return 0;
        }
        if (message != WM_PAINT) {
            const LRESULT result = ChildWindow::handle(message, wParam, lParam);
            // The class draws some states at once, outside WM_PAINT (the
            // pointer over a part, a press); a repaint puts the focus
            // rectangle back over them.
            if (message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_MOUSELEAVE ||
                (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST))
                InvalidateRect(handle_, nullptr, FALSE);
            return result;
        }
        // The class paints the bar; the focused one then gets a dotted
        // rectangle inside it, drawn over exactly what was repainted.
        HRGN repainted = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(handle_, repainted, FALSE);
        const LRESULT result = passOn(message, wParam, lParam);
        if (GetFocus() == handle_) {
            HDC dc = GetDC(handle_);
            SelectClipRgn(dc, repainted);
            RECT inside;
            GetClientRect(handle_, &inside);
            InflateRect(&inside, -2, -2);
            DrawFocusRect(dc, &inside);
            ReleaseDC(handle_, dc);
        }
        DeleteObject(repainted);
        return result;
    }

    ScrollBar& bar_;
};

class ButtonWindow final : public ChildWindow {
public:
    ButtonWindow(Win32Platform& platform, Button& button)
        : ChildWindow(platform, button, L"BUTTON", BS_OWNERDRAW), button_(button)
    {
    }

    void sync() override
    {
        place();
        SetWindowTextW(handle_, wide(button_.caption()).c_str());
        InvalidateRect(handle_, nullptr, FALSE);
    }

    LRESULT notified(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            session_.click(button_);
        else if (message == WM_DRAWITEM)
            draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN && session_.keyPressed(button_, keyOf(wParam, lParam), commandHeld()))
            return 0;
        return ChildWindow::handle(message, wParam, lParam);
    }

    void draw(const DRAWITEMSTRUCT& item) const
    {
        RECT face = item.rcItem;
        const bool pressed = (item.itemState & ODS_SELECTED) != 0;
        HBRUSH brush = CreateSolidBrush(colorRef(button_.faceColour(platform_)));
        FillRect(item.hDC, &face, brush);
        DeleteObject(brush);
        DrawEdge(item.hDC, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        RECT text = item.rcItem;
        if (pressed)
            OffsetRect(&text, 1, 1);
        const TextStyle style =
            button_.captionStyle(platform_, platform_.twipsPerControlUnit(), item.rcItem.right - item.rcItem.left);
        const auto font = platform_.font(style);
        HGDIOBJ oldFont = SelectObject(item.hDC, font.handle);
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
        const std::wstring caption = wide(button_.caption());
        // Centred as one caption that is overstrike pixels wider.
        text.left -= font.overstrike;
        for (int offset = 0; offset <= font.overstrike; ++offset, OffsetRect(&text, 1, 0))
            DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(item.hDC, oldFont);
        if (item.itemState & ODS_FOCUS) {
            // Inside the face, which keeps its colour around it.
            RECT focus = item.rcItem;
            InflateRect(&focus, -Button::focusRectangleInset, -Button::focusRectangleInset);
            DrawFocusRect(item.hDC, &focus);
        }
    }

    Button& button_;
};

void Win32Platform::createWindow(const Form& form, Session& session)
{
    form_ = &form;
    session_ = &session;
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = windowProcedure;
    windowClassInfo.hInstance = instance_;
    windowClassInfo.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(1));
    windowClassInfo.hIconSm =
        static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClassInfo.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClassInfo.lpszClassName = windowClass_.c_str();
    RegisterClassExW(&windowClassInfo);

    // Created hidden; sized once its dpi is known.
    window_ = CreateWindowExW(0, windowClass_.c_str(), wide(form.caption()).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              instance_, this);
    if (!window_)
        throw std::bad_alloc();
    dpi_ = GetDpiForWindow(window_);
    memory_ = CreateCompatibleDC(nullptr);
    if (!memory_)
        throw std::bad_alloc();
    SetBkMode(memory_, TRANSPARENT);
    createPixels();
    RECT frame = rectOf(view_.rect);
    AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The pixels of the designed client area at the window's dpi. The window
// may grow larger; what lies beyond is the form's back colour.
void Win32Platform::createPixels()
{
    const PixelRect area =
        coveringPixels({0, 0, form_->clientWidth(), form_->clientHeight()}, twipsPerPixel());
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), area.width(), -area.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section)
        throw std::bad_alloc();
    SelectObject(memory_, section);
    if (pixels_)
        DeleteObject(pixels_);
    pixels_ = section;
    view_ = {static_cast<std::uint32_t*>(bits), area.width(), area};
}

// The view is the DIB section itself: GDI draws straight into its pixels.
void Win32Platform::drawText(const BitmapView& view, const PixelRect& clip, int x, int y,
                             const std::string& text, const TextStyle& style, Colour colour)
{
    HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    SelectClipRgn(memory_, region);
    DeleteObject(region);
    const GdiFont chosen = font(style);
    HGDIOBJ previous = SelectObject(memory_, chosen.handle);
    SetTextColor(memory_, colorRef(colour));
    const std::wstring line = wide(text);
    for (int offset = 0; offset <= chosen.overstrike; ++offset)
        TextOutW(memory_, x + offset, y, line.c_str(), static_cast<int>(line.size()));
    SelectObject(memory_, previous);
    SelectClipRgn(memory_, nullptr);
    GdiFlush();
    // GDI clears the alpha byte of what it draws; the view's pixels keep it set.
    for (int row = clip.top; row < clip.bottom; ++row)
        for (std::uint32_t* pixel = view.at(clip.left, row); pixel != view.at(clip.right, row); ++pixel)
            *pixel |= 0xFF000000u;
}

std::unique_ptr<NativeControl> Win32Platform::createScrollBar(ScrollBar& control)
{
    return std::make_unique<ScrollBarWindow>(*this, control);
}

std::unique_ptr<NativeControl> Win32Platform::createButton(Button& control)
{
    return std::make_unique<ButtonWindow>(*this, control);
}

// The painted controls are not seen by the system's accessibility; a scroll
// bar takes its label's new caption as its name.
void Win32Platform::announce(const Control& control, Property)
{
    if (const auto* windowed = dynamic_cast<const WindowedControl*>(&control))
        if (auto* scrollBar = dynamic_cast<ScrollBarWindow*>(windowed->native()))
            scrollBar->showName();
}

void Win32Platform::paint()
{
    PAINTSTRUCT paintInfo;
    HDC dc = BeginPaint(window_, &paintInfo);
    const PixelRect asked{paintInfo.rcPaint.left, paintInfo.rcPaint.top, paintInfo.rcPaint.right,
                          paintInfo.rcPaint.bottom};
    const PixelRect area = asked.intersected(view_.rect);
    if (!area.empty()) {
        session_->paint(view_, area);
        BitBlt(dc, area.left, area.top, area.width(), area.height(), memory_, area.left, area.top, SRCCOPY);
    }
    ExcludeClipRect(dc, view_.rect.left, view_.rect.top, view_.rect.right, view_.rect.bottom);
    HBRUSH back = CreateSolidBrush(colorRef(resolve(form_->backColour(), *this)));
    FillRect(dc, &paintInfo.rcPaint, back);
    DeleteObject(back);
    EndPaint(window_, &paintInfo);
}

// Tab and Shift+Tab move the focus in the form's tab order; a turn of the
// mouse wheel goes to the Session with the control under the pointer, which
// the window system would not tell (it sends the turn to the focus).
bool Win32Platform::handledBeforeDispatch(const MSG& message)
{
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
        session_->tab(GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    if (message.message == WM_MOUSEWHEEL) {
        const POINT pointer{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        const ChildWindow* under = ChildWindow::of(WindowFromPoint(pointer));
        session_->wheel(under ? &under->control() : nullptr, GET_WHEEL_DELTA_WPARAM(message.wParam));
        return true;
    }
    return false;
}

LRESULT CALLBACK Win32Platform::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* platform =
            static_cast<Win32Platform*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(platform));
        platform->window_ = window;
    }
    auto* platform = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return platform ? platform->handle(message, wParam, lParam)
                    : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Platform::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            session_->cancelPress();
        // Back to the control that had the focus, rather than to the window.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && session_->focusedControl()) {
            session_->windowActivated();
            return 0;
        }
        break;
    case WM_SETFOCUS: session_->windowActivated(); return 0;
    // Minimised, hidden or deactivated: the release of a held button may go
    // to another window.
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            session_->cancelPress();
        break;
    case WM_SHOWWINDOW:
        if (!wParam)
            session_->cancelPress();
        break;
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (session_->deliver([this] { createPixels(); }))
            session_->densityChanged();
        return 0;
    }
    case WM_HSCROLL:
    case WM_COMMAND:
        if (ChildWindow* child = ChildWindow::of(reinterpret_cast<HWND>(lParam)))
            return child->notified(message, wParam, lParam);
        break;
    case WM_DRAWITEM:
        if (ChildWindow* child = ChildWindow::of(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem))
            return child->notified(message, wParam, lParam);
        break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

} // namespace

int run(const ProgramIdentity& identity, const FormFactory& makeForm)
{
    SetThreadUILanguage(LANGIDFROMLCID(LocaleNameToLCID(wide(identity.locale).c_str(), 0)));
    Win32Platform platform(GetModuleHandleW(nullptr), identity.name);
    Session session(platform, identity.name);
    const auto form = makeForm(session);
    if (!session.start(*form))
        return 1;
    return platform.runLoop();
}

} // namespace forms
