// The Win32 platform: the form's window shown from one DIB section of the
// designed client size, native SCROLLBAR controls and an owner-drawn button
// for the windowed controls, label text with GDI, and a message box for the
// error report.
//
// Of the checklist in forms/platform.h it implements:
//  1. Start: run(), at the end of this file.
//  2. Pixels out: the window and its DIB section, here.
//  3. Input in: keys, wheel, Tab, activation and a lost press, here and in
//     the child windows (controls.cpp).
//  4. Text: GDI fonts, measureText and drawText (fonts.cpp).
//  5. The rest: system colours, the outer width, announce, the message box
//     and the end, here.
//  6. Native controls: SCROLLBAR and BUTTON child windows (controls.cpp,
//     child_window.h).
// Not 7: the scroll bars are the window system's own, with its own timer.

#include "hosts/win32/win32_platform.h"

#include <windowsx.h>

#include <new>

#include "hosts/win32/child_window.h"

namespace forms::win32 {

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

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
    const PixelSize client = clientPixels(form_->clientWidth(), form_->clientHeight(), twipsPerPixel());
    const PixelRect area{0, 0, client.width, client.height};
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

} // namespace forms::win32

namespace forms {

int run(const ProgramIdentity& identity, const FormFactory& makeForm)
{
    SetThreadUILanguage(LANGIDFROMLCID(LocaleNameToLCID(win32::wide(identity.locale).c_str(), 0)));
    win32::Win32Platform platform(GetModuleHandleW(nullptr), identity.name);
    Session session(platform, identity.name);
    const auto form = makeForm(session);
    if (!session.start(*form))
        return 1;
    return platform.runLoop();
}

} // namespace forms
