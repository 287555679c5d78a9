// The functions the browser platform (web_platform.cpp) imports: each turns
// the module's strings and bytes into JavaScript values for the page script
// (page.js).
mergeInto(LibraryManager.library, {
    horote2_page_device_pixel_ratio: function () {
        return window.devicePixelRatio || 1;
    },
    horote2_page_create_window: function (title, locale, icon, iconSize, width, height, pixelWidth, pixelHeight,
                                          background) {
        horote2Page.createWindow(UTF8ToString(title), UTF8ToString(locale), HEAPU8.subarray(icon, icon + iconSize),
                                 width, height, pixelWidth, pixelHeight, background);
    },
    horote2_page_resize_canvas: function (pixelWidth, pixelHeight) {
        horote2Page.resizeCanvas(pixelWidth, pixelHeight);
    },
    horote2_page_show_window: function () {
        horote2Page.showWindow();
    },
    horote2_page_request_paint: function () {
        horote2Page.requestPaint();
    },
    horote2_page_put_pixels: function (pixels, stride, left, top, width, height) {
        horote2Page.putPixels(pixels, stride, left, top, width, height);
    },
    horote2_page_measure_text: function (text, families, pixelHeight, weight, italic) {
        return horote2Page.measureText(UTF8ToString(text), UTF8ToString(families), pixelHeight, weight, italic);
    },
    horote2_page_draw_text: function (pixels, stride, width, height, x, y, text, families, pixelHeight, weight,
                                      italic, underline, strikeout, colour) {
        horote2Page.drawText(pixels, stride, width, height, x, y, UTF8ToString(text), UTF8ToString(families),
                             pixelHeight, weight, italic, underline, strikeout, colour);
    },
    horote2_page_add_item: function (item, isLabel, left, top, width, height) {
        horote2Page.addItem(item, isLabel, left, top, width, height);
    },
    horote2_page_update_item: function (item, name, description, announce) {
        horote2Page.updateItem(item, UTF8ToString(name), UTF8ToString(description), announce);
    },
    horote2_page_create_scroll_bar: function (control) {
        horote2Page.createScrollBar(control);
    },
    horote2_page_sync_scroll_bar: function (control, left, top, width, height, min, max, value, tabIndex, name) {
        horote2Page.syncScrollBar(control, left, top, width, height, min, max, value, tabIndex, UTF8ToString(name));
    },
    horote2_page_read_control_next: function (control) {
        horote2Page.readControlNext(control);
    },
    horote2_page_label_control: function (control, item) {
        horote2Page.labelControl(control, item);
    },
    horote2_page_create_button: function (control) {
        horote2Page.createButton(control);
    },
    horote2_page_sync_button: function (control, left, top, width, height, caption, background, families,
                                        pixelHeight, overstrike, tabIndex) {
        horote2Page.syncButton(control, left, top, width, height, UTF8ToString(caption), background,
                               UTF8ToString(families), pixelHeight, overstrike, tabIndex);
    },
    horote2_page_focus: function (control) {
        horote2Page.focus(control);
    },
    horote2_page_show_error_report: function (title, text) {
        horote2Page.showErrorReport(UTF8ToString(title), UTF8ToString(text));
    },
    horote2_page_end_process: function (status) {
        horote2Page.endProcess(status);
    },
});
