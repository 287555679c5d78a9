// The floor for start-up: a bare Xlib window of the program's size, filled
// black on every expose.

#include <X11/Xlib.h>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 518, 545, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "bare");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    const GC gc = DefaultGC(display, screen);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == Expose)
            XFillRectangle(display, window, gc, 0, 0, 518, 545);
    }
}
