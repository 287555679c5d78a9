// The page side of the browser platform: the window as a <div> holding the
// canvas the core's pixels are put on, text drawn with a canvas 2D context,
// the native controls as DOM elements over the canvas, elements that stand
// for the painted labels and discs for assistive technology, and the error
// report as a modal <dialog>. The user's actions go to the module's
// _horote2_* functions; the core does the stepping and clamping.
var horote2Page = (function () {
    'use strict';

    // The module's scroll actions (forms::ScrollAction).
    var action = {lineUp: 0, lineDown: 1, pageUp: 2, pageDown: 3, toMinimum: 4, toMaximum: 5, thumbRelease: 6};
    // The module's keys (forms::Key) by the DOM's names; anything else is
    // the last, Other. The keypad's Enter is told by its code.
    var keyNames = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End', 'Enter',
                    'NumpadEnter', ' ', 'Escape'];
    // A held arrow or trough steps once, then again after a pause, then at
    // this rate.
    var firstRepeatDelay = 350;
    var repeatInterval = 50;

    var ended = false;
    var root = null;
    var canvasContext = null;
    var textContext = null;
    var liveRegion = null;
    var controls = [];
    var items = [];
    var paintRequested = false;
    var paintedRatio = 1;
    var press = null;
    var report = null;
    var endStatus = null;

    function element(tag, className, parent) {
        var node = document.createElement(tag);
        if (className)
            node.className = className;
        parent.appendChild(node);
        return node;
    }

    function place(node, left, top, width, height) {
        node.style.left = left + 'px';
        node.style.top = top + 'px';
        node.style.width = width + 'px';
        node.style.height = height + 'px';
    }

    function cssFont(families, pixelHeight, weight, italic) {
        return (italic ? 'italic ' : '') + weight + ' ' + pixelHeight + 'px ' + families;
    }

    function cssColour(pixel) {
        return '#' + (pixel & 0xFFFFFF).toString(16).padStart(6, '0');
    }

    // The core's pixels are 0xFFRRGGBB; canvas image data is R, G, B, A in
    // memory order. The same swap converts either way.
    function swapRedAndBlue(pixel) {
        return (pixel & 0xFF00FF00) | ((pixel >>> 16) & 0xFF) | ((pixel & 0xFF) << 16);
    }

    function imageOf(pixels, stride, width, height) {
        var image = new ImageData(width, height);
        var out = new Uint32Array(image.data.buffer);
        var heap = HEAPU32;
        for (var y = 0; y < height; ++y) {
            var row = (pixels >> 2) + y * stride;
            for (var x = 0; x < width; ++x)
                out[y * width + x] = swapRedAndBlue(heap[row + x]);
        }
        return image;
    }

    function storeImage(image, pixels, stride) {
        var from = new Uint32Array(image.data.buffer);
        var heap = HEAPU32;
        for (var y = 0; y < image.height; ++y) {
            var row = (pixels >> 2) + y * stride;
            for (var x = 0; x < image.width; ++x)
                heap[row + x] = swapRedAndBlue(from[y * image.width + x]) | 0xFF000000;
        }
    }

    function base64Of(bytes) {
        var text = '';
        for (var i = 0; i < bytes.length; ++i)
            text += String.fromCharCode(bytes[i]);
        return btoa(text);
    }

    // The window: hidden until shown; the canvas has one pixel per device
    // pixel so that it stays crisp at any device pixel ratio.
    function createWindow(title, locale, icon, width, height, pixelWidth, pixelHeight, background) {
        document.title = title;
        document.documentElement.lang = locale;
        var link = document.querySelector('link[rel=icon]');
        link.type = 'image/x-icon';
        link.href = 'data:image/x-icon;base64,' + base64Of(icon);

        root = element('div', 'horote2-window', document.body);
        root.hidden = true;
        place(root, 0, 0, width, height);
        root.style.backgroundColor = cssColour(background);
        var canvas = element('canvas', 'horote2-canvas', root);
        canvas.setAttribute('aria-hidden', 'true');
        // A click on the painted window does nothing, and leaves the focus
        // where it is.
        canvas.addEventListener('mousedown', function (event) { event.preventDefault(); });
        canvasContext = canvas.getContext('2d', {alpha: false});
        resizeCanvas(pixelWidth, pixelHeight);
        watchPixelRatio();
        textContext = document.createElement('canvas').getContext('2d', {willReadFrequently: true});
        liveRegion = element('div', 'horote2-live', root);
        liveRegion.setAttribute('aria-live', 'polite');

        document.addEventListener('keydown', function (event) {
            if (event.key === 'Tab' && !ended && !report) {
                event.preventDefault();
                _horote2_tab(event.shiftKey ? 1 : 0);
            }
        });
        window.addEventListener('focus', function () {
            if (!ended)
                _horote2_activated();
        });
        window.addEventListener('blur', cancelPress);
        document.addEventListener('visibilitychange', function () {
            if (document.hidden)
                cancelPress();
        });
    }

    function resizeCanvas(pixelWidth, pixelHeight) {
        var canvas = canvasContext.canvas;
        var ratio = window.devicePixelRatio || 1;
        paintedRatio = ratio;
        canvas.width = pixelWidth;
        canvas.height = pixelHeight;
        canvas.style.width = pixelWidth / ratio + 'px';
        canvas.style.height = pixelHeight / ratio + 'px';
    }

    // A zoom (which resizes the viewport) or another screen changes the
    // ratio: the window is painted anew at the new one.
    function watchPixelRatio() {
        window.addEventListener('resize', checkPixelRatio);
        watchResolution();
    }

    function watchResolution() {
        var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        query.addEventListener('change', function () {
            checkPixelRatio();
            watchResolution();
        }, {once: true});
    }

    function checkPixelRatio() {
        if (!ended && (window.devicePixelRatio || 1) !== paintedRatio)
            _horote2_rescale();
    }

    function showWindow() {
        root.hidden = false;
    }

    function requestPaint() {
        if (paintRequested)
            return;
        paintRequested = true;
        requestAnimationFrame(function () {
            paintRequested = false;
            if (!ended)
                _horote2_paint();
        });
    }

    function putPixels(pixels, stride, left, top, width, height) {
        canvasContext.putImageData(imageOf(pixels, stride, width, height), left, top);
    }

    function measureText(text, families, pixelHeight, weight, italic) {
        textContext.font = cssFont(families, pixelHeight, weight, italic);
        return Math.round(textContext.measureText(text).width);
    }

    // Draws over a copy of the area's pixels and reads the result back: the
    // text is blended onto what the core painted, and nothing outside the
    // area changes.
    function drawText(pixels, stride, width, height, x, y, text, families, pixelHeight, weight, italic, underline,
                      strikeout, colour) {
        var canvas = textContext.canvas;
        if (canvas.width < width || canvas.height < height) {
            canvas.width = Math.max(canvas.width, width);
            canvas.height = Math.max(canvas.height, height);
        }
        textContext.putImageData(imageOf(pixels, stride, width, height), 0, 0);
        textContext.save();
        textContext.beginPath();
        textContext.rect(0, 0, width, height);
        textContext.clip();
        textContext.font = cssFont(families, pixelHeight, weight, italic);
        textContext.fillStyle = cssColour(colour);
        textContext.textBaseline = 'alphabetic';
        var metrics = textContext.measureText(text);
        var baseline = y + Math.round(metrics.fontBoundingBoxAscent);
        textContext.fillText(text, x, baseline);
        var line = Math.max(1, Math.round(pixelHeight / 16));
        if (underline)
            textContext.fillRect(x, baseline + line, metrics.width, line);
        if (strikeout)
            textContext.fillRect(x, baseline - Math.round(metrics.fontBoundingBoxAscent / 3), metrics.width, line);
        textContext.restore();
        storeImage(textContext.getImageData(0, 0, width, height), pixels, stride);
    }

    // Labels are text, named shapes images described by their colour; both
    // invisible, over what the canvas shows of them. The page's order of
    // items and controls is the order assistive technology reads them in.
    function addItem(id, isLabel, left, top, width, height) {
        var node = element('div', 'horote2-item', root);
        place(node, left, top, width, height);
        node.id = 'horote2-item-' + id;
        if (!isLabel)
            node.setAttribute('role', 'img');
        items[id] = {node: node, isLabel: isLabel};
    }

    function readControlNext(id) {
        root.appendChild(controls[id].node);
    }

    // A caption that changed is also read out, once.
    function updateItem(id, name, description, announce) {
        var item = items[id];
        if (item.isLabel) {
            if (announce && item.node.textContent !== name)
                liveRegion.textContent = name;
            item.node.textContent = name;
        } else {
            item.node.setAttribute('aria-label', name);
            item.node.setAttribute('aria-description', description);
        }
    }

    // Scroll bars: two arrows, a trough and a thumb as wide as the bar is
    // high.
    function createScrollBar(id) {
        var node = element('div', 'horote2-scrollbar', root);
        node.setAttribute('role', 'scrollbar');
        node.setAttribute('aria-orientation', 'horizontal');
        var bar = {
            id: id, node: node, min: 0, max: 0, value: 0,
            lineUp: element('div', 'horote2-arrow horote2-arrow-up', node),
            trough: element('div', 'horote2-trough', node),
            lineDown: element('div', 'horote2-arrow horote2-arrow-down', node),
        };
        bar.thumb = element('div', 'horote2-thumb', bar.trough);
        controls[id] = bar;
        node.addEventListener('pointerdown', function (event) { pressScrollBar(bar, event); });
        node.addEventListener('pointermove', function (event) { movePointer(bar, event); });
        node.addEventListener('pointerup', function (event) { releaseScrollBar(bar, event); });
        node.addEventListener('pointercancel', cancelPress);
        node.addEventListener('lostpointercapture', cancelPress);
        node.addEventListener('focus', function () { focusMoved(bar); });
        node.addEventListener('keydown', function (event) { keyDown(bar, event); });
        node.addEventListener('wheel', function (event) {
            event.preventDefault();
            // 120 a notch, positive away from the user.
            var delta = event.wheelDeltaY !== undefined ? event.wheelDeltaY : -Math.sign(event.deltaY) * 120;
            if (!ended && delta)
                _horote2_wheel(bar.id, delta);
        }, {passive: false});
    }

    function syncScrollBar(id, left, top, width, height, min, max, value, tabIndex, name) {
        var bar = controls[id];
        place(bar.node, left, top, width, height);
        bar.node.tabIndex = tabIndex;
        bar.node.setAttribute('aria-label', name);
        bar.node.setAttribute('aria-valuemin', min);
        bar.node.setAttribute('aria-valuemax', max);
        bar.node.setAttribute('aria-valuenow', value);
        bar.min = min;
        bar.max = max;
        bar.value = value;
        bar.height = height;
        bar.arrowWidth = Math.min(height, Math.floor(width / 2));
        place(bar.lineUp, 0, 0, bar.arrowWidth, height);
        place(bar.trough, bar.arrowWidth, 0, width - 2 * bar.arrowWidth, height);
        place(bar.lineDown, width - bar.arrowWidth, 0, bar.arrowWidth, height);
        bar.travel = Math.max(0, width - 3 * bar.arrowWidth);
        if (!(press && press.bar === bar && press.part === 'thumb'))
            placeThumb(bar, thumbLeftOf(bar, value));
    }

    function labelControl(id, item) {
        controls[id].node.setAttribute('aria-labelledby', 'horote2-item-' + item);
    }

    function thumbLeftOf(bar, value) {
        return bar.max > bar.min ? Math.round((value - bar.min) * bar.travel / (bar.max - bar.min)) : 0;
    }

    function valueAtThumb(bar, left) {
        return bar.travel > 0 ? bar.min + Math.round(left * (bar.max - bar.min) / bar.travel) : bar.min;
    }

    function placeThumb(bar, left) {
        place(bar.thumb, left, 0, bar.arrowWidth, bar.height);
    }

    function contains(node, event) {
        var box = node.getBoundingClientRect();
        return event.clientX >= box.left && event.clientX < box.right && event.clientY >= box.top &&
               event.clientY < box.bottom;
    }

    function scroll(bar, scrollAction, position) {
        _horote2_scroll(bar.id, scrollAction, position);
    }

    // A key the module takes does nothing of the browser's own.
    function keyDown(control, event) {
        var key = keyNames.indexOf(event.code === 'NumpadEnter' ? 'NumpadEnter' : event.key);
        if (!ended && _horote2_key(control.id, key < 0 ? keyNames.length : key,
                                   event.altKey || event.ctrlKey || event.metaKey ? 1 : 0))
            event.preventDefault();
    }

    function focusMoved(control) {
        if (!ended)
            _horote2_focus_moved(control.id);
    }

    // A press on an arrow or the trough steps at once and repeats while held;
    // one on the thumb drags it and changes nothing until it is let go.
    function pressScrollBar(bar, event) {
        if (ended || event.button !== 0 || press)
            return;
        event.preventDefault();
        bar.node.focus();
        bar.node.setPointerCapture(event.pointerId);
        press = {bar: bar, pointerId: event.pointerId, x: event.clientX, y: event.clientY, timer: 0};
        if (contains(bar.thumb, event)) {
            press.part = 'thumb';
            press.grab = event.clientX - bar.thumb.getBoundingClientRect().left;
            press.thumbLeft = thumbLeftOf(bar, bar.value);
            return;
        }
        if (contains(bar.lineUp, event) || contains(bar.lineDown, event)) {
            press.part = contains(bar.lineUp, event) ? 'lineUp' : 'lineDown';
            press.action = action[press.part];
        } else {
            press.part = 'trough';
            press.action = event.clientX < bar.thumb.getBoundingClientRect().left ? action.pageUp : action.pageDown;
        }
        scroll(bar, press.action, 0);
        if (press)
            press.timer = setTimeout(repeat, firstRepeatDelay);
    }

    // The held part steps again while the pointer is over it; a trough page
    // stops once the thumb has come under the pointer.
    function repeat() {
        var bar = press.bar;
        var point = {clientX: press.x, clientY: press.y};
        var applies;
        if (press.part === 'trough') {
            var thumb = bar.thumb.getBoundingClientRect();
            applies = contains(bar.trough, point) &&
                      (press.action === action.pageUp ? press.x < thumb.left : press.x >= thumb.right);
        } else {
            applies = contains(bar[press.part], point);
        }
        if (applies)
            scroll(bar, press.action, 0);
        if (press)
            press.timer = setTimeout(repeat, repeatInterval);
    }

    function movePointer(bar, event) {
        if (!press || press.bar !== bar || press.pointerId !== event.pointerId)
            return;
        press.x = event.clientX;
        press.y = event.clientY;
        if (press.part === 'thumb') {
            var left = event.clientX - bar.trough.getBoundingClientRect().left - press.grab;
            press.thumbLeft = Math.max(0, Math.min(bar.travel, Math.round(left)));
            placeThumb(bar, press.thumbLeft);
        }
    }

    function releaseScrollBar(bar, event) {
        if (!press || press.bar !== bar || press.pointerId !== event.pointerId)
            return;
        var released = press;
        endPress();
        if (bar.node.hasPointerCapture(event.pointerId))
            bar.node.releasePointerCapture(event.pointerId);
        if (released.part === 'thumb' && !ended)
            scroll(bar, action.thumbRelease, valueAtThumb(bar, released.thumbLeft));
    }

    function endPress() {
        clearTimeout(press.timer);
        press = null;
    }

    // A press the page lost (capture gone, tab hidden, window left): the
    // repeating stops, a drag is undone without a change.
    function cancelPress() {
        if (!press)
            return;
        var bar = press.bar;
        endPress();
        placeThumb(bar, thumbLeftOf(bar, bar.value));
    }

    function createButton(id) {
        var node = element('button', 'horote2-button', root);
        node.type = 'button';
        var button = {id: id, node: node};
        controls[id] = button;
        node.addEventListener('click', function () {
            if (!ended)
                _horote2_click(id);
        });
        node.addEventListener('focus', function () { focusMoved(button); });
        node.addEventListener('keydown', function (event) { keyDown(button, event); });
    }

    // Bold as the canvas text is: the regular face drawn again to the right.
    function syncButton(id, left, top, width, height, caption, background, families, pixelHeight, overstrike,
                        tabIndex) {
        var node = controls[id].node;
        place(node, left, top, width, height);
        node.tabIndex = tabIndex;
        node.textContent = caption;
        node.style.backgroundColor = cssColour(background);
        node.style.font = cssFont(families, pixelHeight, 400, false);
        node.style.textShadow = overstrike ? overstrike + 'px 0 currentColor' : '';
    }

    function focus(id) {
        controls[id].node.focus();
    }

    function showErrorReport(title, text) {
        cancelPress();
        report = element('dialog', 'horote2-report', document.body);
        report.setAttribute('aria-labelledby', 'horote2-report-title');
        var heading = element('h1', '', report);
        heading.id = 'horote2-report-title';
        heading.textContent = title;
        element('p', '', report).textContent = text;
        var ok = element('button', '', report);
        ok.type = 'button';
        ok.textContent = 'OK';
        ok.addEventListener('click', function () { report.close(); });
        report.addEventListener('close', function () {
            report.remove();
            report = null;
            if (endStatus !== null)
                leavePage();
        });
        report.showModal();
        ok.focus();
    }

    // The page cannot wait for the report's OK: the end waits for it instead.
    function endProcess(status) {
        cancelPress();
        ended = true;
        endStatus = status;
        if (!report)
            leavePage();
    }

    // A page may not close a tab it did not open: it says that the program
    // has ended instead.
    function leavePage() {
        if (root)
            root.remove();
        root = null;
        var notice = document.getElementById('horote2-ended');
        notice.hidden = false;
        document.title = notice.dataset.title + ' – ' + document.title;
        window.close();
    }

    return {
        createWindow: createWindow, resizeCanvas: resizeCanvas, showWindow: showWindow, requestPaint: requestPaint, putPixels: putPixels,
        measureText: measureText, drawText: drawText, addItem: addItem, updateItem: updateItem,
        createScrollBar: createScrollBar, syncScrollBar: syncScrollBar, readControlNext: readControlNext,
        labelControl: labelControl,
        createButton: createButton, syncButton: syncButton, focus: focus, showErrorReport: showErrorReport,
        endProcess: endProcess,
        // How the program ended, or null while it runs.
        endStatus: function () { return endStatus; },
    };
})();
