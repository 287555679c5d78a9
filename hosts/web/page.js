// The page side of the browser platform (web_platform.cpp, through
// page.h): the window as a <div> with the canvas the core paints, controls
// included, text drawn on a canvas, unseen stand-ins of the controls for the
// focus, keys and wheel, and of the controls, labels and discs for assistive
// technology, the pointer in the window for the core, the error report as
// a modal <dialog>. Controls and items are in CSS pixels, the canvas and text
// in device pixels; pixels come in canvas order.
var horote2Page = (function () {
    'use strict';

    var page = {}, root = null, canvas = null, report = null, endStatus = null;
    var controls = [], items = [], heldPointer = null; // heldPointer: the one whose press the core follows
    var pointerPressed = false; // from a press to the task after its release
    var scale = 1; // the window's, in the viewport

    function element(tag, className, parent) {
        var node = document.createElement(tag);
        node.className = className;
        parent.appendChild(node);
        return node;
    }

    // Until the window is shown, its elements' boxes and colour are rules of
    // a style sheet of the page's own, by the elements' ids, not their style:
    // Firefox's first use of an element's style makes the page's CSS
    // declaration objects (about 0.4 ms), which would hold back the window's
    // first frame. A later change is the element's style, over its rules.
    var madeStyle = null;
    function setStyle(node, name, value) {
        if (madeStyle)
            madeStyle.insertRule('#' + node.id + '{' + name + ':' + value + '}', madeStyle.cssRules.length);
        else
            node.style.setProperty(name, value);
    }

    function place(node, left, top, width, height) {
        setStyle(node, 'left', left + 'px');
        setStyle(node, 'top', top + 'px');
        setStyle(node, 'width', width + 'px');
        setStyle(node, 'height', height + 'px');
    }

    // Fonts come from a table the module keeps as long as the page lives:
    // each is decoded once, by its address, and its ascent measured once.
    // The canvas's font is set only when it changes (each setting is parsed).
    var fonts = {}, canvasFont = null;
    function useFont(address) {
        var font = fonts[address] || (fonts[address] = {name: UTF8ToString(address), ascent: null});
        if (font !== canvasFont)
            canvas.font = (canvasFont = font).name;
        if (font.ascent === null)
            font.ascent = Math.round(canvas.measureText('').fontBoundingBoxAscent);
        return font.ascent;
    }

    // A step changes few of an element's settings: only those are written.
    // kept holds what was last written, by name.
    function setAttribute(node, kept, name, value) {
        if (kept[name] !== value)
            node.setAttribute(name, kept[name] = value);
    }
    // A thumb moves along one side: of its box only what moved is written.
    var sides = ['left', 'top', 'width', 'height'];
    function placeOnce(node, kept, name, left, top, width, height) {
        var box = kept[name] || (kept[name] = []);
        if (box[0] === left && box[1] === top && box[2] === width && box[3] === height)
            return;
        var values = [left, top, width, height];
        for (var side = 0; side < 4; ++side)
            if (box[side] !== values[side])
                setStyle(node, sides[side], (box[side] = values[side]) + 'px');
    }

    function colour(pixel) {
        return '#' + (pixel & 0xFFFFFF).toString(16).padStart(6, '0');
    }

    function image(pixels, width, height) {
        return new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    }

    // The window's pixels as one image over the module's memory, made anew
    // only when they move there (another size, or the memory grown).
    var windowImage = null;
    function windowPixels(pixels, width, height) {
        var data = windowImage && windowImage.data;
        if (!data || data.buffer !== HEAPU8.buffer || data.byteOffset !== pixels || windowImage.width !== width ||
            windowImage.height !== height)
            windowImage = image(pixels, width, height);
        return windowImage;
    }

    // The window, hidden until shown; its canvas has a pixel per device pixel.
    page.createWindow = function (title, locale, icon, iconSize, width, height, background) {
        document.title = document.getElementById('horote2-heading').textContent = UTF8ToString(title);
        document.documentElement.lang = UTF8ToString(locale);
        var bytes = HEAPU8.subarray(icon, icon + iconSize);
        document.querySelector('link[rel=icon]').href =
            'data:image/x-icon;base64,' + btoa(String.fromCharCode.apply(null, bytes));
        madeStyle = new CSSStyleSheet();
        document.adoptedStyleSheets = [madeStyle];
        root = element('div', 'horote2-window', document.getElementById('horote2-main'));
        root.id = 'horote2-window';
        root.hidden = true;
        place(root, 0, 0, width, height);
        setStyle(root, 'background-color', colour(background));
        // Text is drawn over pixels and read back at every caption: a canvas
        // kept in memory reads back at once, where one on the graphics card
        // waits for it (and in WebKitGTK once crashed its web process there).
        canvas = element('canvas', 'horote2-canvas', root).getContext('2d', {alpha: false, willReadFrequently: true});
        canvas.canvas.id = 'horote2-canvas';
        canvas.canvas.setAttribute('aria-hidden', 'true');
        // The main button's press anywhere in the window, that pointer's
        // moves and release go to the core, which finds the control under it
        // (a finger's near an arrow or a thumb too); a lost one ends it. The
        // press leaves the focus where it is, unless the core moves it.
        var pointer = function (event) {
            var box = root.getBoundingClientRect();
            var x = Math.floor((event.clientX - box.left) / scale), y = Math.floor((event.clientY - box.top) / scale);
            if (event.type === 'pointerdown')
                event.preventDefault(); // whichever button: the focus stays
            if (event.type === 'pointerdown' && event.button === 0 && heldPointer === null) {
                root.setPointerCapture(heldPointer = event.pointerId);
                pointerPressed = true;
                _horote2_pointer_pressed(x, y, event.pointerType === 'touch');
            } else if (event.pointerId === heldPointer && event.type === 'pointermove') {
                _horote2_pointer_moved(x, y);
            } else if (event.pointerId === heldPointer && event.type !== 'pointerdown') {
                heldPointer = null;
                // The browser's click follows in the same task.
                setTimeout(function () { pointerPressed = false; });
                (event.type === 'pointerup' ? _horote2_pointer_released : _horote2_cancel_press)();
            }
        };
        ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
            root.addEventListener(type, pointer);
        });
        // Tab and Shift+Tab move the focus among the controls, as the core orders them.
        document.addEventListener('keydown', function (event) {
            if (event.key === 'Tab' && _horote2_tab(event.shiftKey))
                event.preventDefault();
        });
        // A menu takes the press; another screen's ratio paints anew.
        document.addEventListener('contextmenu', function () { _horote2_cancel_press(); });
        (function watchResolution() {
            matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', function () {
                _horote2_rescale();
                watchResolution();
            }, {once: true});
        })();
    };

    // The viewport without scroll bars, as the window is fitted to it.
    page.viewportWidth = function () { return document.documentElement.clientWidth; };
    page.viewportHeight = function () { return document.documentElement.clientHeight; };

    // The window and its controls keep their CSS pixels and are scaled as
    // one; the canvas is as large as its pixels show one to a device pixel.
    // A canvas given its size anew loses its pixels: only a new size is.
    page.placeWindow = function (left, top, windowScale, pixelWidth, pixelHeight) {
        scale = windowScale;
        setStyle(root, 'left', left + 'px');
        setStyle(root, 'top', top + 'px');
        setStyle(root, 'transform', 'scale(' + scale + ')');
        var node = canvas.canvas, devicePixels = scale * devicePixelRatio;
        // The new size sets the context's font and colour back to the defaults, too.
        if (node.width !== pixelWidth || node.height !== pixelHeight) {
            Object.assign(node, {width: pixelWidth, height: pixelHeight});
            canvasFont = canvasColour = null;
        }
        place(node, 0, 0, pixelWidth / devicePixels, pixelHeight / devicePixels);
        horote2FullScreen.place(root);
    };

    // The next animation frame paints the areas the module asked for.
    function frame() { _horote2_frame(); }
    page.requestFrame = function () { requestAnimationFrame(frame); };

    // The core's one-shot timer.
    var timer = 0;
    function timerElapsed() {
        timer = 0;
        _horote2_timer_elapsed();
    }
    page.startTimer = function (milliseconds) {
        clearTimeout(timer);
        timer = setTimeout(timerElapsed, milliseconds);
    };
    page.cancelTimer = function () {
        clearTimeout(timer);
        timer = 0;
    };

    page.putPixels = function (pixels, pixelWidth, pixelHeight, left, top, width, height) {
        canvas.putImageData(windowPixels(pixels, pixelWidth, pixelHeight), 0, 0, left, top, width, height);
    };

    // The last text measured in its font: a caption is measured, then drawn.
    var measured = {string: null, font: null, metrics: null};
    function metricsOf(string, font) {
        if (measured.string !== string || measured.font !== font)
            measured = {string: string, font: font, metrics: canvas.measureText(string)};
        return measured.metrics;
    }

    // Idle time measures the text the module may draw later, a line at a
    // time, for as long as the browser has nothing else to do (where it
    // has no idle callback, for a few milliseconds a task).
    function whenIdle(callback) {
        if (window.requestIdleCallback)
            return requestIdleCallback(callback);
        setTimeout(function () {
            var end = performance.now() + 4;
            callback({timeRemaining: function () { return end - performance.now(); }});
        }, 50);
    }
    function measurePrepared(idle) {
        while (idle.timeRemaining() > 1)
            if (!_horote2_measure_prepared())
                return;
        whenIdle(measurePrepared);
    }
    page.requestIdle = function () { whenIdle(measurePrepared); };

    page.measureText = function (string, font) {
        useFont(font);
        return Math.round(metricsOf(UTF8ToString(string), font).width);
    };

    // The canvas's fill colour outside a clip, set only when it changes.
    var canvasColour = null;
    function useColour(textColour) {
        if (textColour !== canvasColour)
            canvas.fillStyle = colour(canvasColour = textColour);
    }

    // Text within the area onto the canvas; where given, over the area's pixels put there and read back.
    // A bold the face does not have is the line drawn again overstrike pixels to the right. Text whose
    // ink lies well within the area is drawn without a clip, which would leave every pixel as it is.
    var CLEAR_OF_CLIP = 1; // pixels around the ink kept clear of the area's edges
    page.drawText = function (pixels, left, top, width, height, x, y, string, font, pixelHeight, underline,
                              strikeout, overstrike, textColour) {
        string = UTF8ToString(string);
        if (pixels)
            canvas.putImageData(image(pixels, width, height), left, top);
        var ascent = useFont(font), metrics = metricsOf(string, font);
        var baseline = y + ascent, line = Math.max(1, Math.round(pixelHeight / 16));
        var lineWidth = underline || strikeout ? metrics.width : 0;
        var inkTop = Math.min(baseline - metrics.actualBoundingBoxAscent,
                              strikeout ? baseline - Math.round(ascent / 3) : Infinity);
        var inkBottom = Math.max(baseline + metrics.actualBoundingBoxDescent,
                                 underline ? baseline + 2 * line : -Infinity);
        var inkLeft = x - Math.max(metrics.actualBoundingBoxLeft, 0);
        var inkRight = x + overstrike + Math.max(metrics.actualBoundingBoxRight, lineWidth);
        var clipped = inkLeft - CLEAR_OF_CLIP < left || inkRight + CLEAR_OF_CLIP > left + width ||
                      inkTop - CLEAR_OF_CLIP < top || inkBottom + CLEAR_OF_CLIP > top + height;
        if (clipped) {
            canvas.save();
            canvas.beginPath();
            canvas.rect(left, top, width, height);
            canvas.clip();
            canvas.fillStyle = colour(textColour);
        } else {
            useColour(textColour);
        }
        for (var offset = 0; offset <= overstrike; ++offset) {
            canvas.fillText(string, x + offset, baseline);
            if (underline)
                canvas.fillRect(x + offset, baseline + line, lineWidth, line);
            if (strikeout)
                canvas.fillRect(x + offset, baseline - Math.round(ascent / 3), lineWidth, line);
        }
        if (clipped)
            canvas.restore();
        if (pixels)
            HEAPU8.set(canvas.getImageData(left, top, width, height).data, pixels);
    };

    // Labels are text, named shapes images described by their colour; both
    // invisible, over what the canvas shows of them. The page's order of
    // items and controls is the order assistive technology reads them in.
    page.addItem = function (id, isLabel, left, top, width, height) {
        var node = element('div', 'horote2-item', root);
        node.id = 'horote2-item-' + id;
        place(node, left, top, width, height);
        if (!isLabel)
            node.setAttribute('role', 'img');
        items[id] = {node: node, isLabel: isLabel};
    };

    // name and description: null where they have not changed.
    page.updateItem = function (id, name, description) {
        var node = items[id].node;
        if (items[id].isLabel) {
            // A caption changes the text the label has, not the label's children.
            if (name && node.firstChild)
                node.firstChild.data = UTF8ToString(name);
            else if (name)
                node.textContent = UTF8ToString(name);
            return;
        }
        if (name)
            node.setAttribute('aria-label', UTF8ToString(name));
        if (description)
            node.setAttribute('aria-description', UTF8ToString(description));
    };

    // The keys the core tells apart, by the name the browser gives them (the
    // keypad's Enter by its code); the module reads a key by its place here
    // (WebPlatform::keyPressed), any other as past the list.
    var KEYS = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End', 'Enter',
                'NumpadEnter', ' ', 'Escape'];
    function keyOf(event) {
        var key = KEYS.indexOf(event.code === 'NumpadEnter' ? event.code : event.key);
        return key < 0 ? KEYS.length : key;
    }

    // A control's element: the module hears its focus itself. A key the
    // core takes does nothing of the browser's own.
    function createControl(id, tag, className) {
        var node = element(tag, className, root);
        node.id = 'horote2-control-' + id;
        controls[id] = {node: node, kept: {}};
        node.addEventListener('keydown', function (event) {
            if (_horote2_key_pressed(id, keyOf(event), event.altKey || event.ctrlKey || event.metaKey))
                event.preventDefault();
        });
        return node;
    }

    // A scroll bar's element, for its focus, keys and wheel.
    page.createScrollBar = function (id) {
        var node = createControl(id, 'div', 'horote2-scrollbar');
        // A slider, not a scroll bar: VoiceOver and TalkBack offer their
        // adjust gestures (swipe up and down) for sliders only.
        node.setAttribute('role', 'slider');
        node.setAttribute('aria-orientation', 'horizontal');
        node.addEventListener('wheel', function (event) {
            event.preventDefault();
            wheel(id, event);
        }, {passive: false});
    };

    // A wheel turn, positive away from the user, as the core counts it. A
    // notched wheel's pixels are each engine's own scroll step (120,
    // 114, or in WebKitGTK a step that follows the viewport's height), but
    // every engine counts its notches in wheelDeltaY, 120 a notch, opposite
    // to deltaY: whole notches there are the turn. Smooth turns (a
    // touchpad) are pixels, or lines or pages, which the core adds up;
    // Firefox and WebKitGTK count those in wheelDeltaY too, at three times
    // their pixels, and Chromium's wheelDeltaY of an event made by a script
    // is deltaY itself. deltaY is read first: Firefox then gives pixels, not
    // its own count of lines (6 a notch on some desktops).
    var WHEEL_ANGLE = 3; // beside the DOM's units: 0 pixels, 1 lines, 2 pages
    function wheel(id, event) {
        var pixels = event.deltaY, mode = event.deltaMode, notches = event.wheelDeltaY;
        if (mode === WheelEvent.DOM_DELTA_PIXEL && notches % 120 === 0 && notches * pixels < 0 &&
            notches !== -3 * pixels)
            _horote2_wheel(id, notches, WHEEL_ANGLE);
        else
            _horote2_wheel(id, -pixels, mode);
    }

    // Its value text is its label's caption, which assistive technology reads
    // at each change. name and valueText: null where they have not changed.
    page.syncScrollBar = function (id, left, top, width, height, min, max, value, tabIndex, name, valueText) {
        var control = controls[id], node = control.node, kept = control.kept;
        placeOnce(node, kept, 'box', left, top, width, height);
        if (node.tabIndex !== tabIndex)
            node.tabIndex = tabIndex;
        if (name)
            setAttribute(node, kept, 'aria-label', UTF8ToString(name));
        setAttribute(node, kept, 'aria-valuemin', min);
        setAttribute(node, kept, 'aria-valuemax', max);
        setAttribute(node, kept, 'aria-valuenow', value);
        if (valueText)
            setAttribute(node, kept, 'aria-valuetext', UTF8ToString(valueText));
    };

    // The pointer's press and release on the button go to the core as any
    // other, and so does a click that no pointer made (assistive
    // technology's); the browser's click after the pointer's is left.
    page.createButton = function (id) {
        var node = createControl(id, 'button', 'horote2-button');
        node.type = 'button';
        node.addEventListener('click', function () {
            if (!pointerPressed)
                _horote2_click(id);
        });
    };

    // caption: null where it has not changed.
    page.syncButton = function (id, left, top, width, height, caption, tabIndex) {
        var control = controls[id], node = control.node;
        placeOnce(node, control.kept, 'box', left, top, width, height);
        if (node.tabIndex !== tabIndex)
            node.tabIndex = tabIndex;
        if (caption)
            node.textContent = UTF8ToString(caption);
    };

    page.showWindow = function () {
        madeStyle = null;
        root.hidden = false;
        horote2FullScreen.placeAfterFirstFrame(root);
    };
    page.readControlNext = function (id) { root.appendChild(controls[id].node); };
    // The focus the window is shown with needs no scrolling into view (the
    // window is fitted to the viewport), which would lay out the page before
    // its first frame; a later one may, in a viewport zoomed in. Firefox
    // tells the window its focus within an element's first focus, and the
    // core, hearing the window activated, gives the focus again: to the
    // element whose focus is under way, which has it then.
    var focusedBefore = false, focusing = null;
    page.focus = function (id) {
        var node = controls[id].node;
        if (node === focusing)
            return;
        focusing = node;
        node.focus({preventScroll: !focusedBefore});
        focusing = null;
        focusedBefore = true;
    };

    page.showErrorReport = function (title, message) {
        report = element('dialog', 'horote2-report', document.getElementById('horote2-main'));
        report.setAttribute('aria-labelledby', 'horote2-report-title');
        // Made of elements, not parsed from markup, which a policy that
        // requires trusted types forbids.
        var heading = element('h1', '', report);
        heading.id = 'horote2-report-title';
        heading.textContent = UTF8ToString(title);
        element('p', '', report).textContent = UTF8ToString(message);
        var form = element('form', '', report);
        form.method = 'dialog';
        element('button', '', form).textContent = 'OK';
        report.addEventListener('close', function () {
            report.remove();
            report = null;
            if (endStatus !== null)
                leavePage();
        });
        report.showModal();
        report.querySelector('button').focus();
    };

    // The page cannot wait for the report's OK: the end waits for it instead.
    page.endProcess = function (status) {
        endStatus = status;
        if (!report)
            leavePage();
    };

    // A page may not close a tab it did not open: it says the program ended,
    // in an alert, which assistive technology reads as it shows. The focus
    // stays off it: a screen reader would then read it twice.
    function leavePage() {
        if (root)
            root.remove();
        horote2FullScreen.place(null);
        var notice = document.getElementById('horote2-ended');
        notice.hidden = false;
        document.title = notice.dataset.title + ' – ' + document.title;
        window.close();
    }

    // How the program ended, or null while it runs.
    page.endStatus = function () { return endStatus; };
    return page;
})();
