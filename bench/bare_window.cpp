// The floor of what a window costs here: a bare Xlib window of horote2's size
// (518 x 545), filled and with three discs OR-ed over black, painted at each
// expose. It runs until it is ended.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main()
{
    constexpr int width = 518, height = 545, discArea = 360, radius = 110;
    constexpr int centres[3][2] = {{189, 130}, {329, 130}, {259, 240}};
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_window: no display\n");
        return 1;
    }
    XSetWindowAttributes attributes{};
    // With no background the server leaves exposed pixels as they are, so the loop below has to
    // fill the whole window itself.
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    XStoreName(display, window, "bare-window");
    XSizeHints size{};
    // Equal minimum and maximum sizes ask the window manager to keep the window from being
    // resized.
    size.flags = PSize | PMinSize | PMaxSize;
    size.width = size.min_width = size.max_width = width;
    size.height = size.min_height = size.max_height = height;
    XSetWMNormalHints(display, window, &size);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        // The count tells how many expose events of the same run still follow; painting at the
        // last one gives one full repaint per run.
        if (event.type != Expose || event.xexpose.count != 0)
            continue;
        // The previous pass left the context on GXor, which would mix the fills with the old
        // picture.
        XSetFunction(display, gc, GXcopy);
        XSetForeground(display, gc, 0xd0d0d0);
        XFillRectangle(display, window, gc, 0, discArea, width, height - discArea);
        XSetForeground(display, gc, 0);
        XFillRectangle(display, window, gc, 0, 0, width, discArea);
        XSetFunction(display, gc, GXor);
        for (int disc = 0; disc < 3; ++disc) {
            // The shifts 16, 8 and 0 give 0xff0000, 0x00ff00 and 0x0000ff, so where discs 0 and 1
            // overlap the OR yields 0xffff00.
            XSetForeground(display, gc, 0xffUL << (16 - 8 * disc));
            XFillArc(display, window, gc, centres[disc][0] - radius, centres[disc][1] - radius, 2 * radius,
                     2 * radius, 0, 360 * 64);
        }
        XFlush(display);
    }
}
