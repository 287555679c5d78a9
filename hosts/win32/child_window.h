#pragma once

#include "hosts/win32/win32_platform.h"

namespace forms::win32 {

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

} // namespace forms::win32
