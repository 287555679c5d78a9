// A button that asks for full screen, for a tablet or a Chromebook in tablet
// mode, which have no F11. It stands in the page's margin beside the window,
// never over the window's picture: in a corner of the viewport where the
// margin has room for it, else nowhere. It is hidden where the page may not
// go full screen (a phone, a frame that does not allow it) and while it is.
var horote2FullScreen = (function () {
    'use strict';

    var button = null, shownWindow = null;
    var GAP = 8; // CSS pixels between the button and the viewport's edge, and the window

    function create() {
        button = document.createElement('button');
        button.type = 'button';
        button.className = 'horote2-full-screen';
        button.textContent = '全画面表示';
        button.lang = 'ja';
        // The keyboard stays with the window's controls, whose Tab the
        // program takes: a press leaves the focus where it is, and full
        // screen, which hides the button, does not take it from the window.
        button.tabIndex = -1;
        button.addEventListener('mousedown', function (event) { event.preventDefault(); });
        button.addEventListener('click', function () {
            document.documentElement.requestFullscreen().catch(function () {});
        });
        document.getElementById('horote2-main').appendChild(button);
        document.addEventListener('fullscreenchange', function () { place(shownWindow); });
    }

    // After the window has been placed in the viewport: to its right, or
    // below it, in the viewport's corner.
    function place(windowNode) {
        shownWindow = windowNode;
        if (!button)
            create();
        button.hidden = !windowNode || windowNode.hidden || !document.fullscreenEnabled || !!document.fullscreenElement;
        if (button.hidden)
            return;
        var box = windowNode.getBoundingClientRect(), width = button.offsetWidth, height = button.offsetHeight;
        var viewportWidth = document.documentElement.clientWidth;
        var viewportHeight = document.documentElement.clientHeight;
        var left = viewportWidth - GAP - width, top = GAP;
        if (left < box.right + GAP) {
            top = viewportHeight - GAP - height;
            button.hidden = top < box.bottom + GAP;
        }
        Object.assign(button.style, {left: left + 'px', top: top + 'px'});
    }

    // The window just shown: its placement lays out the page, which the
    // window's first frame would wait for, so the button comes in the frame
    // after (hidden until then, nothing else moves). Placed in the meantime,
    // or taken away, the window is placed as it then is.
    function placeAfterFirstFrame(windowNode) {
        shownWindow = windowNode;
        requestAnimationFrame(function () {
            setTimeout(function () { place(shownWindow); });
        });
    }

    return {place: place, placeAfterFirstFrame: placeAfterFirstFrame};
})();
