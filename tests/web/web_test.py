"""Drives horote2.html in one browser engine as a person uses it, through
the browsers of browsers.py.

usage: python3 web_test.py ENGINE HOROTE2_HTML FAULTS_HTML ICON_FILE [TEST...]
       ENGINE is chromium, firefox or webkit
"""
import base64
import functools
import math
import http.server
import pathlib
import sys
import threading
import time
import unittest

from PIL import Image, ImageChops
from selenium.webdriver.common.keys import Keys

import browsers
from browsers import slider

ENGINE = sys.argv[1]
PAGE, FAULTS, ICON = (pathlib.Path(argument).resolve() for argument in sys.argv[2:5])
# A browser of the engine under test, unless another is named, on the page under test.
Browser = functools.partial(browsers.Browser, engine=ENGINE, page=PAGE)

RED, GREEN, BLUE = "赤(Red)", "緑(Green)", "青(Blue)"


def read_regions():
    """The regions of the picture (fixtures/regions.txt): a point of each in
    twips, by name, and the channels that cover it."""
    regions = {}
    for line in pathlib.Path(__file__).parent.parent.joinpath("fixtures", "regions.txt").read_text().splitlines():
        if line and not line.startswith("#"):
            x, y, channels, name = line.split(None, 3)
            regions[name] = ((int(x), int(y)), channels)
    return regions


def start_colour(channels):
    """The colour of the start picture where those channels cover it."""
    return (0xFF0000 if "R" in channels else 0) | (0xFF00 if "G" in channels else 0) | (0xFF if "B" in channels else 0)


def read_control_pixels():
    """The painted controls' pixels (fixtures/control_pixels.txt): a point in
    pixels of the window at 96 dpi, its colour, and what it is."""
    pixels = []
    for line in pathlib.Path(__file__).parent.parent.joinpath("fixtures", "control_pixels.txt").read_text().splitlines():
        if line and not line.startswith("#"):
            x, y, colour, what = line.split(None, 3)
            pixels.append(((int(x), int(y)), int(colour, 16), what))
    return pixels


REGIONS = read_regions()
POINT = {name: point for name, (point, _) in REGIONS.items()}
# Each point, the colour the start picture has there, and its name.
START_PICTURE = [(point, start_colour(channels), name) for name, (point, channels) in REGIONS.items()]
GREEN_ALONE = POINT["green alone"]
STARTING_NOTICE = ("起動しています。このままの場合は、ブラウザーで JavaScript と WebAssembly を有効にしてください "
                   "(Starting. If this stays, turn on JavaScript and WebAssembly in the browser.)")
FAILED_NOTICE = "プログラムを起動できません (The program could not start)"


def whole(number):
    """Rounded half up, as the browser rounds the edges of a box to device pixels."""
    return int(number + 0.5)


class PageServer:
    """The pages' folder (or another) over HTTP on a free local port, every
    answer with the given headers."""

    def __init__(self, headers=None, folder=PAGE.parent):
        class Handler(http.server.SimpleHTTPRequestHandler):
            def end_headers(self):
                for name, value in (headers or {}).items():
                    self.send_header(name, value)
                super().end_headers()

            def log_message(self, *arguments):
                pass

        self.folder = pathlib.Path(folder)
        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=str(folder)))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, page=PAGE):
        return "http://127.0.0.1:%d/%s" % (self.server.server_address[1], page.relative_to(self.folder).as_posix())

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.server.shutdown()
        self.server.server_close()


class Session(unittest.TestCase):
    """A browser for the tests of one class; every test opens the page anew."""

    scale = 1

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser(cls.scale)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.browser.open()


def fitted_scale(viewport=browsers.VIEWPORT):
    """The window's scale in a viewport: as large as the whole window fits."""
    return min(viewport[0] / 518, viewport[1] / 545)


def check_picture(test, browser, viewport=browsers.VIEWPORT):
    """The window as large as it fits the viewport, centred, and crisp: its
    picture that of the OR model at the device scale that gives."""
    ratio, scale = browser.scale, fitted_scale(viewport)
    test.assertEqual(browser.title(), "ホロテ２（加色混合）")
    test.assertEqual(browser.script("return document.querySelector('link[rel=icon]').href"),
                     "data:image/x-icon;base64," + base64.b64encode(ICON.read_bytes()).decode())
    test.assertEqual(browser.script("return devicePixelRatio"), ratio)
    left, top, width, height = browser.box(".horote2-window")
    for got, expected in ((width, 518 * scale), (height, 545 * scale)):
        test.assertAlmostEqual(got, expected, delta=0.01)
    # Centred, the corner on a whole device pixel.
    for got, room in ((left, viewport[0] - 518 * scale), (top, viewport[1] - 545 * scale)):
        test.assertAlmostEqual(got, room / 2, delta=1 / ratio)
        test.assertAlmostEqual(got * ratio, round(got * ratio), delta=0.01)
    pixels = browser.script("const c = document.querySelector('canvas'); return [c.width, c.height]")
    test.assertEqual(pixels, [whole(518 * scale * ratio), whole(545 * scale * ratio)])
    # One of the canvas's pixels to a device pixel, as near as the engine lays boxes out.
    for got, expected in zip(browser.box("canvas")[2:], pixels):
        test.assertAlmostEqual(got * ratio, expected, delta=0.05)
    test.assertEqual(browser.script("return getComputedStyle(document.body).backgroundColor"), "rgb(0, 0, 0)")

    picture = browser.picture()
    for twips, colour, where in START_PICTURE:
        test.assertEqual("%06X" % browser.colour_at(twips, picture), "%06X" % colour, where)
    # Crisp: across the red disc's left edge there are only black and red,
    # no blend of the two.
    (start, row), (end, _) = browser.at((700, 3000)), browser.at((1000, 3000))
    edge = {picture.getpixel((x, int(row * ratio))) for x in range(int(start * ratio), int(end * ratio))}
    test.assertEqual(edge, {(0, 0, 0), (255, 0, 0)})

    # Each caption on one line inside its label: the label's outer columns
    # hold nothing but its back colour (inside its box by two device pixels,
    # for the edges of a box scaled to a fraction of one). Shrunk, the title
    # reaches its label's edge.
    labels = browser.script("return [...document.querySelectorAll('.horote2-item:not([role])')].map(e => e.id)")
    for label in labels if scale >= 1 else ():
        left, top, width, height = (value * ratio for value in browser.box("#" + label))
        back = picture.getpixel((int(left + width / 2), int(top) + 2))
        for x in (int(left) + 2, int(left + width) - 3):
            column = {picture.getpixel((x, y)) for y in range(int(top) + 2, int(top + height) - 2)}
            test.assertEqual(column, {back}, label)

    for name in (RED, GREEN, BLUE):
        for got, expected in zip(browser.box(slider(name))[2:], (169 * scale, 17 * scale)):
            test.assertAlmostEqual(got, expected, delta=0.01)
    test.assertEqual(browser.text("button"), "終 了")
    # The button's face beside its caption, inside its raised edge.
    left, top, width, height = browser.box("button")
    test.assertEqual(picture.getpixel((int((left + 4 * scale) * ratio), int((top + height / 2) * ratio))),
                     (255, 128, 128))


class StartPicture(unittest.TestCase):
    def test_at_each_device_pixel_ratio(self):
        for scale in (1, 1.5, 2):
            with self.subTest(scale=scale):
                browser = Browser(scale)
                try:
                    browser.open()
                    check_picture(self, browser)
                finally:
                    browser.close()

    def test_controls_are_the_core_painters_pixels_on_the_canvas(self):
        """At the window's own size the canvas holds the controls as the
        core paints them, as on Qt (the same table checks both), and the
        screen shows the canvas alone: the controls' elements are unseen."""
        for ratio in (1, 2):
            with self.subTest(ratio=ratio):
                browser = Browser(ratio)
                try:
                    browser.set_viewport(518, 545)
                    browser.open()
                    shown = browser.window_picture()
                    canvas = browser.canvas_picture()
                    for (x, y), colour, what in read_control_pixels():
                        red, green, blue = canvas.getpixel((int((x + 0.5) * ratio), int((y + 0.5) * ratio)))
                        self.assertEqual("%06X" % (red << 16 | green << 8 | blue), "%06X" % colour, what)
                    self.assertIsNone(ImageChops.difference(shown, canvas).getbbox())
                finally:
                    browser.close()

    def test_each_change_of_pixel_ratio_paints_anew(self):
        browser = Browser(1)
        try:
            browser.open()
            for ratio in (2, 1.5, 1, 1.25, 2):
                with self.subTest(ratio=ratio):
                    browser.set_pixel_ratio(ratio)
                    browser.scale = ratio
                    # Frames go on, as on a screen.
                    browser.wait(lambda: browser.frame() or browser.script(
                        "return document.querySelector('canvas').width") == whole(518 * fitted_scale() * ratio),
                                 "the canvas at %g" % ratio)
                    check_picture(self, browser)
        finally:
            browser.close()

    def test_a_contrast_theme_leaves_the_window_as_designed(self):
        """Forced colours: no stand-in text shows over the painted captions,
        the arrows keep their triangles; the window is the program's picture."""
        pictures = []
        for forced_colours in (False, True):
            browser = Browser(forced_colours=forced_colours)
            try:
                browser.open()
                self.assertEqual(browser.script("return matchMedia('(forced-colors: active)').matches"),
                                 forced_colours)
                pictures.append(browser.window_picture())
            finally:
                browser.close()
        self.assertIsNone(ImageChops.difference(*pictures).getbbox())

    def test_over_http_from_the_one_file(self):
        browser = Browser()
        try:
            with PageServer() as server:
                browser.open(url=server.url())
                self.assertEqual("%06X" % browser.colour_at(POINT["all three"]), "FFFFFF")
                # Nothing fetched beyond the page itself.
                self.assertEqual(browser.script("return performance.getEntriesByType('resource').map(e => e.name)"),
                                 [])
        finally:
            browser.close()


class Mouse(Session):
    def test_trough_click_steps_a_page(self):
        b = self.browser
        # What is put on the window's canvas from now on: the image, or the
        # part of it given.
        b.script("window.puts = []; const put = CanvasRenderingContext2D.prototype.putImageData;"
                 "CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...part) {"
                 "    if (this.canvas.isConnected)"
                 "        puts.push(part.length ? [x + part[0], y + part[1], part[2], part[3]]"
                 "                              : [x, y, image.width, image.height]);"
                 "    return put.apply(this, arguments); };")
        thumb_left, top, _, height = b.part_box(GREEN, "thumb")
        b.press(thumb_left - 10, top + height / 2)
        b.wait(lambda: b.value(GREEN) == 245)
        self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00F500")
        # Only the changed disc and label were put again, not the window.
        puts = b.script("return puts")
        self.assertTrue(puts)
        canvas_width, canvas_height = b.script("const c = document.querySelector('canvas'); return [c.width, c.height]")
        for left, top, width, height in puts:
            self.assertLess(width * height, canvas_width * canvas_height / 2)
        # In the canvas's pixels, one to 15 / (window scale × ratio) twips.
        green_alone = [twips / 15 * canvas_width / 518 for twips in GREEN_ALONE]
        self.assertTrue(any(left <= green_alone[0] < left + width and top <= green_alone[1] < top + height
                            for left, top, width, height in puts))
        self.assertEqual(b.text(b.label_of(GREEN)), "緑(Green)= 245[F5]")

    def test_arrows_step_once_and_clamp(self):
        b = self.browser
        b.press(*b.part_centre(RED, "arrow-up"))
        b.wait(lambda: b.value(RED) == 254)
        b.press(*b.part_centre(RED, "arrow-down"))
        b.press(*b.part_centre(RED, "arrow-down"))
        b.frame()
        self.assertEqual(b.value(RED), 255)
        self.assertEqual("%06X" % b.colour_at(POINT["red alone"]), "FF0000")

    def test_held_arrow_repeats_until_released(self):
        b = self.browser
        b.pointer_down(*b.part_centre(BLUE, "arrow-up"))
        b.wait(lambda: b.value(BLUE) < 245)
        b.pointer_up()
        b.frame()
        released = b.value(BLUE)
        time.sleep(0.3)  # time for repeats that should not come
        self.assertEqual(b.value(BLUE), released)
        self.assertEqual("%06X" % b.colour_at(POINT["blue alone"]), "0000%02X" % released)

    def test_held_trough_stops_under_the_pointer(self):
        b = self.browser
        trough_left, top, _, height = b.part_box(RED, "trough")
        x = trough_left + 30

        def thumb_under_pointer():
            thumb_left, _, thumb_width, _ = b.part_box(RED, "thumb")
            return thumb_left <= x < thumb_left + thumb_width

        b.pointer_down(x, top + height / 2)
        b.wait(thumb_under_pointer)
        reached = b.value(RED)
        time.sleep(0.3)  # time for pages that should not come
        b.pointer_up()
        self.assertEqual(b.value(RED), reached)
        self.assertEqual((255 - reached) % 10, 0)
        self.assertTrue(thumb_under_pointer())

    def test_drag_commits_once_on_release(self):
        b = self.browser
        b.script("const label = document.querySelector(arguments[0]); window.captions = [];"
                 "new MutationObserver(() => captions.push(label.textContent))"
                 ".observe(label, {childList: true, characterData: true, subtree: true});", b.label_of(GREEN))
        x, y = b.part_centre(GREEN, "thumb")
        scale, window_left = b.window_scale(), b.box(".horote2-window")[0]
        moves = [(int(x - 12 * step * scale), int(y + 30 * scale)) for step in range(1, 6)]
        b.pointer_down(x, y, moves)
        self.assertEqual(b.value(GREEN), 255)
        self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00FF00")
        # The thumb is shown where it is dragged, in the focus's highlight.
        picture, navy = b.picture(), (0, 0, 0x80)
        self.assertEqual(picture.getpixel((int(moves[-1][0] * b.scale), int(y * b.scale))), navy)
        self.assertNotEqual(picture.getpixel((int(x * b.scale), int(y * b.scale))), navy)
        b.pointer_up()
        b.wait(lambda: b.value(GREEN) != 255)
        # The thumb let go about 60 of its 118 pixels of travel to the left,
        # in the window's pixels as the page hands them on.
        travel = math.floor((int(x) - window_left) / scale) - math.floor((moves[-1][0] - window_left) / scale)
        value = b.value(GREEN)
        self.assertEqual(value, round((118 - travel) * 255 / 118))
        self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00%02X00" % value)
        self.assertEqual(b.script("return captions"), ["緑(Green)= %d[%X]" % (value, value)])

    def test_a_drag_too_far_from_the_bar_commits_nothing(self):
        """As the native scroll bar: 200 of the window's pixels below the bar
        the thumb is back where it was taken from and let go there commits
        nothing; 40 below it follows again. Each drag's moves are one action,
        as engines may hear a move of an action of its own as one with no
        button held."""
        b = self.browser
        x, y = b.part_centre(GREEN, "thumb")
        scale, navy = b.window_scale(), (0, 0, 0x80)
        left = int(x - 60 * scale)
        far, near = (left, int(y + 200 * scale)), (left, int(y + 40 * scale))

        def thumb_at(thumb_x):
            return b.picture().getpixel((int(thumb_x * b.scale), int(y * b.scale))) == navy

        b.pointer_down(x, y, [(left, y), far])
        self.assertTrue(thumb_at(x) and not thumb_at(left), "the thumb stays with the pointer far below")
        b.pointer_up()
        self.assertTrue(thumb_at(x))
        self.assertEqual(b.value(GREEN), 255)
        self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00FF00")

        b.pointer_down(x, y, [(left, y), far, near])
        self.assertTrue(thumb_at(left) and not thumb_at(x), "the thumb does not follow again")
        b.pointer_up()
        b.wait(lambda: b.value(GREEN) < 255)

    # What takes a press away from the page, each as the page hears it.
    LOSSES = {
        "window left": "window.dispatchEvent(new FocusEvent('blur'))",
        "pointer capture lost": "document.querySelector('.horote2-window').releasePointerCapture(captured)",
        "page hidden": "document.dispatchEvent(new Event('visibilitychange'))",
        "menu opened": "document.querySelector(arguments[0]).dispatchEvent("
                       "new MouseEvent('contextmenu', {bubbles: true, cancelable: true}))",
        "Escape": None,
    }

    def lose_press(self, loss):
        b = self.browser
        if self.LOSSES[loss]:
            b.script(self.LOSSES[loss], slider(RED))
        else:
            b.keys(Keys.ESCAPE)

    def open_watching_the_capture(self):
        b = self.browser
        b.open()
        b.script("document.querySelector('.horote2-window').addEventListener('gotpointercapture',"
                 " event => window.captured = event.pointerId)")

    def test_a_drag_the_page_loses_changes_nothing(self):
        b = self.browser
        for loss in self.LOSSES:
            with self.subTest(loss=loss):
                self.open_watching_the_capture()
                x, y = b.part_centre(RED, "thumb")
                b.pointer_down(x, y, [(x - 60, y)])
                self.lose_press(loss)
                b.pointer_up()
                b.frame()
                self.assertEqual(b.value(RED), 255)
                self.assertAlmostEqual(b.part_centre(RED, "thumb")[0], x, delta=1)
                self.assertEqual("%06X" % b.colour_at(POINT["red alone"]), "FF0000")

    def test_a_held_arrow_the_page_loses_stops(self):
        b = self.browser
        for loss in self.LOSSES:
            with self.subTest(loss=loss):
                self.open_watching_the_capture()
                x, y = b.part_centre(RED, "arrow-up")
                # Pointer capture takes effect, and is lost, at the pointer's next event.
                b.pointer_down(x, y, [(x + 1, y)])
                b.wait(lambda: b.value(RED) < 255)
                self.lose_press(loss)
                b.pointer((x, y))
                lost = b.value(RED)
                time.sleep(0.5)  # past the first repeat, which should not come
                self.assertEqual(b.value(RED), lost)
                b.pointer_up()
                b.frame()
                self.assertEqual(b.value(RED), lost)
                self.assertEqual("%06X" % b.colour_at(POINT["red alone"]), "%02X0000" % lost)

    def test_clicks_on_labels_discs_and_background_do_nothing(self):
        b = self.browser
        for twips in ((3500, 400), (1000, 950), (3500, 3900), (7200, 7800)):
            b.press(*b.at(twips))
        b.frame()
        self.assertEqual([b.value(name) for name in (RED, GREEN, BLUE)], [255, 255, 255])
        self.assertIsNone(b.ended())
        self.assertEqual(b.focused(), RED)

    def test_the_middle_button_leaves_the_focus(self):
        # After WebKitGTK's driver has pressed the middle button, its later
        # presses of the main button reach no page.
        if ENGINE == "webkit":
            self.skipTest("the middle button breaks the driver's later input in " + ENGINE)
        b = self.browser
        b.pointer(b.at((3500, 3900)), "down", "up", button=1)
        b.keys(Keys.LEFT)
        b.wait(lambda: b.value(RED) == 254)
        self.assertEqual(b.focused(), RED)

    # The same movement in pixels, as touchpads give it, in lines and in
    # pages, over the green slider at 255: its value after it, the same in
    # every engine. A notch is 120 pixels or 3 lines. WebDriver has no such
    # input (its wheel in Chromium is a whole notch an event, whatever its
    # pixels): the page is handed the events the engine would make of it.
    WHEEL_TURNS = {
        "a notch away": ([(-120, "pixels")], 254),
        "two halves of a notch": ([(-60, "pixels"), (-60, "pixels")], 254),
        "a notch in touchpad strokes": ([(-7.5, "pixels")] * 16, 254),
        "three notches at once": ([(-360, "pixels")], 252),
        "a notch away and back": ([(-120, "pixels"), (120, "pixels")], 255),
        "3 lines away": ([(-3, "lines")], 254),
        "a line at a time": ([(-1, "lines")] * 3, 254),
        "a page away": ([(-1, "pages")], 245),
    }

    def test_the_same_wheel_movement_steps_as_far_in_every_unit(self):
        b = self.browser
        for turn, (deltas, value) in self.WHEEL_TURNS.items():
            with self.subTest(turn=turn):
                b.open()
                for delta, unit in deltas:
                    b.wheel_in(slider(GREEN), delta, ["pixels", "lines", "pages"].index(unit))
                b.wait(lambda: b.value(GREEN) == value, "value %d" % value)
                b.frame()
                self.assertEqual(b.value(GREEN), value)
                self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00%02X00" % value)

    def test_wheel_goes_only_to_the_slider_under_the_pointer(self):
        b = self.browser
        # Over a disc a turn does nothing, though the red slider has the focus;
        # a key after it shows it was handled.
        b.wheel_at(*b.at((1500, 3300)), -120)
        b.keys(Keys.LEFT)
        b.wait(lambda: b.value(RED) == 254)
        self.assertEqual([b.value(name) for name in (RED, GREEN, BLUE)], [254, 255, 255])

    def test_quit_button_clicked(self):
        b = self.browser
        b.click("button")
        b.wait(b.has_ended, "the end")
        self.assertEqual(b.ended(), 0)


class Keyboard(Session):
    def test_keys_on_a_focused_slider(self):
        b = self.browser
        self.assertEqual(b.focused(), RED)
        steps = [(Keys.LEFT, 254), (Keys.UP, 253), (Keys.RIGHT, 254), (Keys.DOWN, 255), (Keys.PAGE_UP, 245),
                 (Keys.PAGE_DOWN, 255), (Keys.HOME, 0), (Keys.END, 255), (Keys.HOME, 0), (Keys.LEFT, 0)]
        for key, value in steps:
            b.keys(key)
            b.wait(lambda: b.value(RED) == value, "value %d" % value)
        self.assertEqual("%06X" % b.colour_at(POINT["red alone"]), "000000")
        self.assertEqual("%06X" % b.colour_at(POINT["red and green"]), "00FF00")

    def test_tab_order_and_visible_focus(self):
        b = self.browser
        order = [RED, BLUE, GREEN, "終 了"]
        for name in order[1:] + order[:1]:
            b.keys(Keys.TAB)
            self.assertEqual(b.focused(), name)
        for name in reversed(order):
            b.back_tab()
            self.assertEqual(b.focused(), name)
        # Red has the focus again: a ring shows around it, none around green.
        picture = b.picture()
        for name, ring in ((RED, True), (GREEN, False)):
            left, top, width, height = b.box(slider(name))
            above = picture.getpixel((int(left + width / 2), int(top) - 2))
            self.assertEqual(above == (255, 255, 255), ring, name)

    def test_focus_the_browser_moves_shows_on_the_canvas(self):
        """Assistive technology moves the focus as a script does; the ring
        follows, and the keys go where it is."""
        b = self.browser
        b.script("document.querySelector(arguments[0]).focus()", slider(GREEN))
        picture = b.picture()
        for name, ring in ((GREEN, True), (RED, False)):
            left, top, width, height = b.box(slider(name))
            above = picture.getpixel((int((left + width / 2) * b.scale), int((top - 2) * b.scale)))
            self.assertEqual(above == (255, 255, 255), ring, name)
        b.keys(Keys.LEFT)
        b.wait(lambda: b.value(GREEN) == 254)
        self.assertEqual(b.value(RED), 255)

    def test_quit_button_with_space_and_enter(self):
        b = self.browser
        for key in (Keys.SPACE, Keys.ENTER):
            with self.subTest(key=key):
                b.open()
                b.back_tab()
                self.assertEqual(b.focused(), "終 了")
                b.keys(Keys.LEFT, Keys.UP, Keys.RIGHT, Keys.DOWN)
                self.assertEqual(b.focused(), "終 了", "arrows leave the focus on the button")
                self.assertEqual([b.value(name) for name in (RED, GREEN, BLUE)], [255, 255, 255])
                b.keys(key)
                b.wait(b.has_ended, "the end")
                self.assertEqual(b.ended(), 0)


class Touch(Session):
    """On a phone the arrows and thumbs are smaller than a finger: a finger
    takes each from a square of 24 CSS pixels around it, the rest of the
    trough still a page; a mouse keeps to what it points at."""

    VIEWPORT = (360, 640)  # a phone's

    def setUp(self):
        self.browser.set_viewport(*self.VIEWPORT)
        super().setUp()
        b = self.browser
        b.wait(lambda: abs(b.window_scale() - fitted_scale(self.VIEWPORT)) < 1e-3, "the window fitted")
        # The red slider at 120, its thumb amid the trough.
        b.keys(Keys.HOME, *[Keys.PAGE_DOWN] * 12)
        b.wait(lambda: b.value(RED) == 120)

    def test_taps_around_the_arrows_and_in_the_trough(self):
        b = self.browser
        left, _, width, _ = b.box(slider(RED))
        up_x, y = b.part_centre(RED, "arrow-up")
        down_x, _ = b.part_centre(RED, "arrow-down")
        thumb_left = b.part_box(RED, "thumb")[0]
        taps = [
            ("8 px right of the left arrow", up_x + 8, y, -1),
            ("11 px above the left arrow", up_x, y - 11, -1),
            ("11 px below the left arrow", up_x, y + 11, -1),
            ("11 px left of the left arrow", up_x - 11, y, -1),
            ("8 px left of the right arrow", down_x - 8, y, 1),
            ("11 px right of the right arrow", down_x + 11, y, 1),
            ("the trough amid the left arrow and the thumb", (up_x + thumb_left) / 2, y, -10),
            ("the trough amid the thumb and the right arrow", (thumb_left + down_x) / 2 + 8, y, 10),
            ("13 px below the trough, far from the arrows", (up_x + thumb_left) / 2, y + 13, 0),
        ]
        for where, x, y_tap, change in taps:
            with self.subTest(where):
                before = b.value(RED)
                b.tap(x, y_tap)
                b.frame()
                self.assertEqual(b.value(RED) - before, change)
        # Some of the taps were beside the slider, not on it.
        self.assertLess(up_x - 11, left)
        self.assertGreater(down_x + 11, left + width)
        # And the screen shows the window's picture alone: no target, no highlight of a tap.
        self.assertIsNone(ImageChops.difference(b.window_picture(), b.canvas_picture()).getbbox())

    def test_a_finger_drags_the_thumb_from_beside_it(self):
        b = self.browser
        x, y = b.part_centre(RED, "thumb")
        b.pointer((x, y + 11), "down", (x + 20, y + 11), (x + 40, y + 11), "up", kind="touch")
        b.wait(lambda: b.value(RED) > 120 + 40, "the thumb let go further right")

    def test_a_mouse_beside_an_arrow_pages(self):
        b = self.browser
        up_x, y = b.part_centre(RED, "arrow-up")
        b.press(up_x + 8, y)
        b.wait(lambda: b.value(RED) == 110)
        b.press(up_x, y - 11)
        b.frame()
        self.assertEqual(b.value(RED), 110)


class FitsTheViewport(unittest.TestCase):
    """The page shows the whole window as large as it fits the browser's
    viewport, again after each resize: a projector, where it fills the
    height; a tablet, where a thumb and an arrow are a target of at least 24
    CSS pixels; a phone held sideways, where it shrinks to fit."""

    VIEWPORTS = [(1920, 1080), (768, 1024), (640, 360), browsers.VIEWPORT]

    def test_each_viewport_after_a_resize(self):
        browser = Browser()
        try:
            browser.open()
            for viewport in self.VIEWPORTS:
                with self.subTest(viewport=viewport):
                    browser.set_viewport(*viewport)
                    browser.wait(lambda: browser.frame() or
                                 abs(browser.window_scale() - fitted_scale(viewport)) < 1e-3, "the window fitted")
                    check_picture(self, browser, viewport)
                    if viewport == (1920, 1080):
                        self.assertGreaterEqual(browser.box(".horote2-window")[3], 0.9 * 1080)
                    if viewport == (768, 1024):
                        for name in (RED, GREEN, BLUE):
                            for part_name in ("thumb", "arrow-up", "arrow-down"):
                                width, height = browser.part_box(name, part_name)[2:]
                                self.assertGreaterEqual(min(width, height), 24, (name, part_name))
            # Still the program as a person uses it, at the last scale.
            browser.press(*browser.part_centre(GREEN, "arrow-up"))
            browser.wait(lambda: browser.value(GREEN) == 254)
            self.assertEqual("%06X" % browser.colour_at(GREEN_ALONE), "00FE00")
        finally:
            browser.close()


    def test_full_screen_fits_it_again(self):
        # WebDriver's full screen works in Chromium's driver only; Firefox's
        # BiDi has none and WebKitGTK's leaves the page as it was.
        if ENGINE != "chromium":
            self.skipTest("no full screen through WebDriver in " + ENGINE)
        browser = Browser()
        try:
            browser.open()
            # The browser's own viewport, which full screen changes.
            browser.devtools("Emulation.clearDeviceMetricsOverride", {})
            browser.engine.driver.fullscreen_window()
            browser.wait(lambda: browser.script("return !!document.fullscreenElement"), "full screen")
            viewport = tuple(browser.script("return [innerWidth, innerHeight]"))
            browser.wait(lambda: browser.frame() or abs(browser.window_scale() - fitted_scale(viewport)) < 1e-3,
                         "the window fitted to full screen")
            check_picture(self, browser, viewport)
        finally:
            browser.close()


class AlikeToChromium(unittest.TestCase):
    """The window as this engine shows it beside Chromium's. Each engine
    rasterises glyphs in its own way, so text is compared by its ink: bold
    captions as much darker than the regular title as in Chromium."""

    def test_the_same_picture_and_the_same_bold(self):
        if ENGINE == "chromium":
            self.skipTest("Chromium is the reference")
        pictures, texts = {}, {}
        for engine in (ENGINE, "chromium"):
            browser = Browser(engine=engine)
            try:
                # At the window's own size, where every engine draws the
                # controls' edges on whole pixels.
                browser.set_viewport(518, 545)
                browser.open()
                # A state with a changed caption and the focus on a slider.
                browser.keys(Keys.TAB, Keys.LEFT)
                browser.wait(lambda: browser.value(BLUE) == 254)
                pictures[engine] = browser.window_picture()
                captions = browser.script("return [...document.querySelectorAll('.horote2-item:not([role])')]"
                                          ".map(e => '#' + e.id)")
                boxes = [browser.box(caption) for caption in captions]
                # Inside the button's raised edge.
                left, top, width, height = browser.box("button")
                boxes.append([left + 2, top + 2, width - 4, height - 4])
                texts[engine] = [tuple(round(value) for value in (left, top, left + width, top + height))
                                 for left, top, width, height in boxes]
            finally:
                browser.close()
        self.assertEqual(texts[ENGINE], texts["chromium"])

        outside_text = Image.new("1", pictures[ENGINE].size, 1)
        for box in texts[ENGINE]:
            outside_text.paste(0, box)
        difference = ImageChops.difference(pictures[ENGINE], pictures["chromium"])
        self.assertIsNone(ImageChops.multiply(difference, outside_text.convert("RGB")).getbbox())

        def ink(picture, box):
            area = picture.crop(box)
            back = area.getpixel((0, 0))
            return sum(abs(a - b) for pixel in area.getdata() for a, b in zip(pixel, back))

        title, *bold = texts[ENGINE]
        lightness = ink(pictures[ENGINE], title) / ink(pictures["chromium"], title)
        for box in bold:
            ratio = ink(pictures[ENGINE], box) / ink(pictures["chromium"], box) / lightness
            self.assertGreater(ratio, 0.85, box)
            self.assertLess(ratio, 1.15, box)


class ErrorReport(Session):
    def setUp(self):
        pass

    def report(self):
        b = self.browser
        b.wait(lambda: b.script("return !!document.querySelector('dialog[open]')"), "the report")
        return "dialog[open]", b.text("dialog[open]")

    def close_report(self, dialog):
        b = self.browser
        b.click(dialog + " button")
        b.wait(b.has_ended, "the end")
        self.assertEqual(b.ended(), 1)

    def test_failed_load_is_reported_before_anything_is_shown(self):
        b = self.browser
        b.open(FAULTS, "?load")
        dialog, text = self.report()
        self.assertIn("302", text)
        self.assertFalse(b.script("return document.querySelector('.horote2-window').getClientRects().length"))
        self.close_report(dialog)

    def test_failed_change_is_reported_and_ends_the_program(self):
        b = self.browser
        b.open(FAULTS, "?change")
        b.press(*b.part_centre(RED, "arrow-up"))
        dialog, text = self.report()
        self.assertIn("301", text)
        self.assertTrue(b.script("return document.querySelector('dialog').matches(':modal')"))
        self.assertTrue(b.script("return document.querySelector('canvas').getClientRects().length"))
        self.close_report(dialog)

    def test_a_policy_that_keeps_the_program_from_running_is_told(self):
        b = self.browser
        for policy, notice in [("script-src 'unsafe-inline'", FAILED_NOTICE), ("default-src 'none'", STARTING_NOTICE)]:
            with self.subTest(policy=policy), PageServer({"Content-Security-Policy": policy}) as server:
                b.engine.navigate(server.url())
                b.wait(lambda: b.notices() == [notice], "the notice")
                b.wait(b.shows_text, "text")
                self.assertEqual(b.title(), "ホロテ２（加色混合）")

    def test_without_javascript_the_page_says_what_it_needs(self):
        browser = Browser(javascript=False)
        try:
            browser.engine.navigate(PAGE.as_uri())
            browser.wait(browser.shows_text, "text")
        finally:
            browser.close()

    def test_the_fault_page_without_a_fault_is_the_program(self):
        b = self.browser
        b.open(FAULTS)
        self.assertEqual("%06X" % b.colour_at(POINT["all three"]), "FFFFFF")

    def test_a_disc_raised_over_a_label_covers_its_text(self):
        # The green disc, OR-ed over the green label, turns the label's green
        # text (0, 192, 0) where it covers it into its own green.
        b = self.browser
        def text_pixels():
            picture, scale = b.window_picture(), b.scale * b.window_scale()
            return sum(picture.getpixel((int(x * scale), int(y * scale))) == (0, 192, 0)
                       for x in range(290, 350) for y in range(52, 72))
        b.open(FAULTS)
        self.assertGreater(text_pixels(), 0)
        b.open(FAULTS, "?cover")
        self.assertEqual(text_pixels(), 0)

    def test_a_step_under_a_raised_disc_paints_as_the_whole_window(self):
        # The raised green disc's box takes in its label, its slider and the
        # red label's end: a step of the green slider repaints them, the
        # captions under the disc drawn into the pixels, as a paint of the
        # whole window at another size and back gives them.
        b = self.browser
        b.open(FAULTS, "?cover")
        b.script("document.querySelector(arguments[0]).focus()", slider(GREEN))
        b.keys(Keys.LEFT)
        b.wait(lambda: b.value(GREEN) == 254, "value 254")
        stepped = b.canvas_picture()
        width, height = browsers.VIEWPORT
        try:
            for viewport in ((768, 1024), (width, height)):
                b.set_viewport(*viewport)
                b.wait(lambda: b.frame() or b.script("return document.querySelector('canvas').width") ==
                       whole(518 * fitted_scale(viewport) * b.scale), "the canvas in %d x %d" % viewport)
        finally:
            b.set_viewport(width, height)
        self.assertIsNone(ImageChops.difference(b.canvas_picture(), stepped).getbbox())


class AccessibilityTree(Session):
    def tree(self):
        """Every node of Chromium's accessibility tree, in reading (depth-first) order."""
        nodes = self.browser.devtools("Accessibility.getFullAXTree", {})["nodes"]
        by_id = {node["nodeId"]: node for node in nodes}
        ordered, pending = [], [nodes[0]]
        while pending:
            node = pending.pop()
            ordered.append(node)
            pending.extend(by_id[child] for child in reversed(node.get("childIds", [])) if child in by_id)
        return ordered

    def nodes(self):
        found = {}
        for node in self.tree():
            if node.get("ignored"):
                continue
            role = node.get("role", {}).get("value")
            name = node.get("name", {}).get("value")
            properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
            found.setdefault((role, name), []).append(
                dict(properties, description=node.get("description", {}).get("value"),
                     value=node.get("value", {}).get("value")))
        return found

    def test_controls_labels_and_discs(self):
        b = self.browser
        b.devtools("Accessibility.enable", {})
        nodes = self.nodes()
        for caption in ("ホロテ ２（加色混合）", "赤(Red)= 255[FF]", "緑(Green)= 255[FF]", "青(Blue)= 255[FF]"):
            self.assertIn(("StaticText", caption), nodes)
        # Sliders, which mobile screen readers adjust with their gestures,
        # named by their own names: the caption is their value, said once.
        for name, caption in ((RED, "赤(Red)= 255[FF]"), (GREEN, "緑(Green)= 255[FF]"), (BLUE, "青(Blue)= 255[FF]")):
            node = nodes[("slider", name)][0]
            self.assertEqual((node["valuemin"], node["valuemax"], node["value"], node["orientation"]),
                             (0, 255, 255, "horizontal"))
            self.assertTrue(node["focusable"])
            # DevTools leave the value text out of the tree.
            self.assertEqual(b.attribute(slider(name), "aria-valuetext"), caption)
        for name, colour in ((RED, "赤 255、緑 0、青 0"), (GREEN, "赤 0、緑 255、青 0"), (BLUE, "赤 0、緑 0、青 255")):
            self.assertEqual(nodes[("image", name + "の円")][0]["description"], colour)
        self.assertIn(("button", "終 了"), nodes)

        # Read as the form orders it: the title, each control after its label, the discs.
        captions = {"ホロテ ２（加色混合）": "title", "赤(Red)= 255[FF]": RED, "緑(Green)= 255[FF]": GREEN,
                    "青(Blue)= 255[FF]": BLUE, "終 了": "quit", RED: RED, GREEN: GREEN, BLUE: BLUE}
        reading = []
        for node in self.tree():
            role, name = node.get("role", {}).get("value"), node.get("name", {}).get("value")
            if role in ("StaticText", "slider", "button", "image") and not node.get("ignored") and \
                    (role == "image" or name in captions) and not (role == "StaticText" and name == "終 了"):
                reading.append((role, captions.get(name, name)))
        self.assertEqual(reading, [("StaticText", "title"), ("StaticText", RED), ("slider", RED),
                                   ("StaticText", BLUE), ("slider", BLUE), ("StaticText", GREEN),
                                   ("slider", GREEN), ("button", "quit"), ("image", RED + "の円"),
                                   ("image", BLUE + "の円"), ("image", GREEN + "の円")])

        # Each change is told once, as the slider's new value text: no live
        # region says the caption again.
        b.keys(Keys.LEFT)
        b.wait(lambda: b.value(RED) == 254)
        nodes = self.nodes()
        self.assertIn(("slider", RED), nodes)
        self.assertEqual(b.attribute(slider(RED), "aria-valuetext"), "赤(Red)= 254[FE]")
        self.assertEqual(nodes[("image", "赤(Red)の円")][0]["description"], "赤 254、緑 0、青 0")
        live = [node for node in self.tree() if any(p["name"] == "live" for p in node.get("properties", []))]
        self.assertEqual(live, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
