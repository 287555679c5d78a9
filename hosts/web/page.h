#pragma once

#include <cstdint>

// What the browser platform imports from the page script: each function here
// is horote2Page's of the same name in camel case (horote2_page_show_window
// is horote2Page.showWindow, defined in page.js). The build lists them for
// the linker from this file (library.js.in), so that a function is declared
// here and defined there, and nowhere else.
// Geometry of the controls and the items is in CSS pixels, of the canvas and
// the text in device pixels; colours are pixels 0xFFRRGGBB; the window's
// pixels are in canvas order (R, G, B, A), handed over whole with the area to
// take from them.
extern "C" {
void horote2_page_create_window(const char* title, const char* locale, const unsigned char* icon, int iconSize,
                                int width, int height, std::uint32_t background);
// The window scaled by scale from its corner at (left, top) of the viewport,
// its canvas of pixelWidth × pixelHeight device pixels.
void horote2_page_place_window(double left, double top, double scale, int pixelWidth, int pixelHeight);
double horote2_page_viewport_width();
double horote2_page_viewport_height();
void horote2_page_show_window();
// The next animation frame calls horote2_frame.
void horote2_page_request_frame();
// The one-shot timer, started anew or cancelled; it calls horote2_timer_elapsed.
void horote2_page_start_timer(int milliseconds);
void horote2_page_cancel_timer();
void horote2_page_put_pixels(const std::uint32_t* pixels, int pixelWidth, int pixelHeight, int left, int top,
                             int width, int height);
// A font is a CSS font, the same text at the same address for as long as the
// page lives.
int horote2_page_measure_text(const char* text, const char* font);
// Idle time calls horote2_measure_prepared until it returns false.
void horote2_page_request_idle();
// Over the area's pixels (a copy of them, row after row), or without them
// straight onto the window's canvas.
// A bold the face does not have is drawn again overstrike pixels to the right.
void horote2_page_draw_text(std::uint32_t* pixels, int left, int top, int width, int height, int x, int y,
                            const char* text, const char* font, int pixelHeight, int underline, int strikeout,
                            int overstrike, std::uint32_t colour);
void horote2_page_add_item(int item, int isLabel, int left, int top, int width, int height);
// A text the page already has is passed as null, here and to the controls.
void horote2_page_update_item(int item, const char* name, const char* description);
// The control's element, an unseen stand-in, is #horote2-control-<control>.
void horote2_page_create_scroll_bar(int control);
void horote2_page_sync_scroll_bar(int control, int left, int top, int width, int height, int min, int max,
                                  int value, int tabIndex, const char* accessibleName, const char* valueText);
void horote2_page_read_control_next(int control);
void horote2_page_create_button(int control);
void horote2_page_sync_button(int control, int left, int top, int width, int height, const char* caption,
                              int tabIndex);
void horote2_page_focus(int control);
void horote2_page_show_error_report(const char* title, const char* text);
void horote2_page_end_process(int status);
}
