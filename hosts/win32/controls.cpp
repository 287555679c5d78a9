#include "hosts/win32/child_window.h"

#include <windowsx.h>

#include <new>

#include "forms/scroll_bar_behaviour.h"

// The native controls: a SCROLLBAR child window that takes the Session's key
// table and draws a focus rectangle, and an owner-drawn BUTTON.
namespace forms::win32 {
namespace {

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

std::optional<ScrollAction> scrollActionOf(int request)
{
    switch (request) {
    case SB_LINELEFT: return ScrollAction::LineUp;
    case SB_LINERIGHT: return ScrollAction::LineDown;
    case SB_PAGELEFT: return ScrollAction::PageUp;
    case SB_PAGERIGHT: return ScrollAction::PageDown;
    case SB_LEFT: return ScrollAction::ToMinimum;
    case SB_RIGHT: return ScrollAction::ToMaximum;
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

    // A dragged thumb's positions are no commits; its release is, unless the
    // thumb is let go where it was taken.
    LRESULT notified(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message != WM_HSCROLL)
            return 0;
        const int request = LOWORD(wParam);
        if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
            SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(handle_, SB_CTL, &info);
            if (request == SB_THUMBTRACK)
                thumb_.tracked(info.nTrackPos);
            else if (const auto committed = thumb_.released(info.nTrackPos))
                session_.scroll(bar_, ScrollAction::ThumbRelease, *committed);
        } else if (request == SB_ENDSCROLL) {
            thumb_.ended();
        } else if (const auto action = scrollActionOf(request)) {
            session_.scroll(bar_, *action);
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
    NativeThumbDrag thumb_;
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

} // namespace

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

} // namespace forms::win32
