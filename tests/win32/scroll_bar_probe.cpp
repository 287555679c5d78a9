// A native horizontal scroll bar the size of the program's sliders at 96 dpi
// (169 x 17, or as high as the second argument says; 0 to 255, at 128), alone
// in a borderless window, for
// scroll_bar_feel.sh to press and drag: each WM_HSCROLL it is sent is written
// to the end of the file named on the command line, one line each, as
// "<milliseconds since start> <code> <track position> <position>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int barLeft = 300, barTop = 300, barWidth = 169;

FILE* logFile = nullptr;
LARGE_INTEGER started, frequency;

const char* codeName(int code)
{
    switch (code) {
    case SB_LINELEFT: return "lineleft";
    case SB_LINERIGHT: return "lineright";
    case SB_PAGELEFT: return "pageleft";
    case SB_PAGERIGHT: return "pageright";
    case SB_THUMBTRACK: return "thumbtrack";
    case SB_THUMBPOSITION: return "thumbposition";
    case SB_ENDSCROLL: return "endscroll";
    default: return "other";
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL) {
        const auto bar = reinterpret_cast<HWND>(lParam);
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(bar, SB_CTL, &info);
        const int code = LOWORD(wParam);
        // Steps move the position as the program's host does.
        int position = info.nPos;
        if (code == SB_LINELEFT || code == SB_PAGELEFT)
            position -= code == SB_LINELEFT ? 1 : 10;
        else if (code == SB_LINERIGHT || code == SB_PAGERIGHT)
            position += code == SB_LINERIGHT ? 1 : 10;
        else if (code == SB_THUMBPOSITION)
            position = info.nTrackPos;
        if (position != info.nPos) {
            info.fMask = SIF_POS;
            info.nPos = position < 0 ? 0 : position > 255 ? 255 : position;
            SetScrollInfo(bar, SB_CTL, &info, TRUE);
        }
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        const double milliseconds = static_cast<double>(now.QuadPart - started.QuadPart) * 1000.0 /
                                    static_cast<double>(frequency.QuadPart);
        std::fprintf(logFile, "%.1f %s %d %d\n", milliseconds, codeName(code), info.nTrackPos, info.nPos);
        std::fflush(logFile);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !(logFile = std::fopen(argv[1], "a")))
        return 2;
    const int barHeight = argc > 2 ? std::atoi(argv[2]) : 17;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&started);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"ScrollBarProbe";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowW(L"ScrollBarProbe", L"scroll bar probe", WS_POPUP | WS_VISIBLE, 0, 0,
                                      800, 800, nullptr, nullptr, instance, nullptr);
    const HWND bar = CreateWindowW(L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_HORZ, barLeft, barTop,
                                   barWidth, barHeight, window, nullptr, instance, nullptr);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS | SIF_PAGE, 0, 255, 0, 128, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::fclose(logFile);
    return 0;
}
