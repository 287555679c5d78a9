#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/platform.h"
#include "forms/session.h"
#include "forms/units.h"

// The Win32 platform's window (win32_platform.cpp), its GDI text
// (fonts.cpp) and its native controls (controls.cpp, child_window.h).
namespace forms::win32 {

// UTF-8 to the UTF-16 of Windows' wide calls.
std::wstring wide(const std::string& text);

inline COLORREF colorRef(Colour colour) { return RGB(redOf(colour), greenOf(colour), blueOf(colour)); }
inline RECT rectOf(const PixelRect& area) { return {area.left, area.top, area.right, area.bottom}; }

// A face the machine has, and whether it has a bold style of its own.
struct InstalledFace {
    std::wstring name;
    bool bold = false;
};

// The form's window and what it hosts.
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
    GdiFont font(const TextStyle& style);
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
    int measureText(const std::string& text, const TextStyle& style) override;
    void drawText(const BitmapView& view, const PixelRect& clip, int x, int y, const std::string& text,
                  const TextStyle& style, Colour colour) override;
    NativeControls* nativeControls() override { return this; }
    ControlsShownBy controlsShownBy() const override { return ControlsShownBy::WindowSystem; }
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

} // namespace forms::win32
