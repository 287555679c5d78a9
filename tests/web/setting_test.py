"""Drives horote2.html in one browser engine where a school opens it: under
a learning platform's content security policy, in an engine too old for it,
on a tablet without F11, with a real mouse wheel, and under axe-core's rules.
It shares the pages, the browsers and the helpers of web_test.py.

usage: python3 setting_test.py ENGINE HOROTE2_HTML FAULTS_HTML ICON_FILE [TEST...]
       ENGINE is chromium, firefox or webkit
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import ImageChops
from selenium.webdriver.common.keys import Keys

from browsers import slider
from web_test import ENGINE, FAULTS, GREEN, GREEN_ALONE, PAGE, POINT, RED, Browser, PageServer, Session

TOO_OLD_NOTICE = ("このブラウザーは古いため、プログラムを実行できません。Chrome 95、Firefox 116、Safari 16.4 以降で開いてください "
                  "(This browser is too old to run the program. Open it in Chrome 95, Firefox 116, Safari 16.4 or later.)")
# A school platform's policy: the page's own inline script, style and
# WebAssembly, images from data: URIs, nothing else; and the same requiring
# trusted types, which forbids parsing markup from strings.
SCHOOL_POLICY = ("default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; "
                 "img-src data:")
TRUSTED_TYPES_POLICY = SCHOOL_POLICY + "; require-trusted-types-for 'script'"


class Policies(Session):
    """The page as a learning platform serves it, or an old engine opens it."""

    def setUp(self):
        pass

    def test_a_school_platforms_policy_lets_the_program_run(self):
        b = self.browser
        for policy in (SCHOOL_POLICY, TRUSTED_TYPES_POLICY):
            with self.subTest(policy=policy), PageServer({"Content-Security-Policy": policy}) as server:
                b.open(url=server.url())
                self.assertEqual("%06X" % b.colour_at(POINT["all three"]), "FFFFFF")
                b.keys(Keys.LEFT)
                b.wait(lambda: b.value(RED) == 254)
                # The error report is made under the policy as well.
                b.open(url=server.url(FAULTS) + "?change")
                b.press(*b.part_centre(RED, "arrow-up"))
                b.wait(lambda: b.script("return !!document.querySelector('dialog[open]')"), "the report")
                self.assertIn("301", b.text("dialog[open]"))

    # What an engine too old for the program lacks, each taken away before
    # the page's script runs. WebAssembly's are taken from a stand-in of the
    # engine's compiler that refuses modules using them, as an old one does:
    # a tag section (exceptions), SIMD's or bulk memory's instructions (their
    # prefix bytes 0xfd and 0xfc in the code section).
    OLD_WEBASSEMBLY = """(function (knows) {
        const sections = bytes => {
            const found = [];
            for (let at = 8; at < bytes.length;) {
                const id = bytes[at++];
                let size = 0, shift = 0, byte;
                do { byte = bytes[at++]; size |= (byte & 0x7f) << shift; shift += 7; } while (byte & 0x80);
                found.push([id, bytes.subarray(at, at + size)]);
                at += size;
            }
            return found;
        };
        const view = b => new Uint8Array(b.buffer || b, b.byteOffset || 0, b.byteLength);
        const validate = WebAssembly.validate, compile = WebAssembly.compile;
        WebAssembly.validate = b => knows(sections(view(b))) && validate(b);
        WebAssembly.compile = b => knows(sections(view(b))) ? compile(b) :
            Promise.reject(new WebAssembly.CompileError('unknown section or instruction'));
    })(%s);"""
    MISSING_FEATURES = {
        "DecompressionStream": "delete window.DecompressionStream;",
        "a font's ascent": "delete TextMetrics.prototype.fontBoundingBoxAscent;",
        "WebAssembly exceptions": OLD_WEBASSEMBLY % "all => all.every(([id]) => id !== 13)",
        "WebAssembly SIMD": OLD_WEBASSEMBLY % "all => all.every(([id, s]) => id !== 10 || !s.includes(0xfd))",
        "WebAssembly bulk memory": OLD_WEBASSEMBLY % "all => all.every(([id, s]) => id !== 10 || !s.includes(0xfc))",
    }

    def test_an_engine_too_old_says_so_and_which_run_it(self):
        b = self.browser
        with tempfile.TemporaryDirectory() as folder:
            for feature, take_away in self.MISSING_FEATURES.items():
                with self.subTest(feature=feature):
                    old = pathlib.Path(folder, "old.html")
                    old.write_text(PAGE.read_text(encoding="utf-8").replace(
                        "<head>", "<head><script>" + take_away + "</script>", 1), encoding="utf-8")
                    with PageServer(folder=folder) as server:
                        b.engine.navigate(server.url(old))
                        b.wait(lambda: b.notices() == [TOO_OLD_NOTICE], "the notice")
                        self.assertFalse(b.script("return !!document.querySelector('.horote2-window, dialog')"))


    def test_an_engine_that_instantiates_large_modules_only_asynchronously_runs_it(self):
        # As Chromium once refused a module of more than 4 KB on the main thread.
        refuse = ("<script>WebAssembly.Instance = function () {"
                  " throw new RangeError('WebAssembly.Instance is disallowed on the main thread'); };</script>")
        b = self.browser
        with tempfile.TemporaryDirectory() as folder:
            limited = pathlib.Path(folder, "limited.html")
            limited.write_text(PAGE.read_text(encoding="utf-8").replace("<head>", "<head>" + refuse, 1),
                               encoding="utf-8")
            with PageServer(folder=folder) as server:
                b.open(url=server.url(limited))
                self.assertEqual("%06X" % b.colour_at(POINT["all three"]), "FFFFFF")
                b.keys(Keys.LEFT)
                b.wait(lambda: b.value(RED) == 254)


class FullScreen(unittest.TestCase):
    """A tablet has no F11: the page offers full screen with a button of its
    own in its margin, never over the window, hidden where full screen is
    not to be had or is on."""

    BUTTON = ".horote2-full-screen"

    def shown(self, browser):
        return browser.script("return !!document.querySelector(arguments[0]).getClientRects().length", self.BUTTON)

    # The button is placed once the window's first frame is out.
    AFTER_FIRST_FRAME = "new Promise(done => {0}.requestAnimationFrame(() => {0}.setTimeout(done)))"

    def placed(self, browser):
        browser.script("return " + self.AFTER_FIRST_FRAME.format("window"))

    def test_offered_beside_the_window_until_full_screen_is_on(self):
        b = Browser()
        try:
            # Landscape: right of the window; portrait: below it.
            for viewport in ((1024, 768), (768, 1024)):
                with self.subTest(viewport=viewport):
                    b.set_viewport(*viewport)
                    b.open()
                    self.placed(b)
                    self.assertTrue(self.shown(b))
                    self.assertEqual(b.text(self.BUTTON), "全画面表示")
                    left, top, width, height = b.box(self.BUTTON)
                    window_left, window_top, window_width, window_height = b.box(".horote2-window")
                    self.assertGreaterEqual(min(width, height), 24)
                    self.assertTrue(left >= window_left + window_width or top >= window_top + window_height)
                    self.assertLessEqual(left + width, viewport[0])
                    self.assertLessEqual(top + height, viewport[1])
                    self.assertIsNone(ImageChops.difference(b.window_picture(), b.canvas_picture()).getbbox())
            b.click(self.BUTTON)
            b.wait(lambda: b.script("return !!document.fullscreenElement"), "full screen")
            b.wait(lambda: not self.shown(b), "the button hidden")
            b.script("return document.exitFullscreen()")
            b.wait(lambda: self.shown(b), "the button again")
            # Still the program: the keys go to the slider.
            b.keys(Keys.LEFT)
            b.wait(lambda: b.value(RED) == 254)
        finally:
            b.close()

    def test_hidden_where_there_is_no_room_or_no_full_screen(self):
        b = Browser()
        try:
            # The margins of a square viewport are narrower than the button.
            b.open()
            self.placed(b)
            self.assertFalse(self.shown(b))
            # In a frame that does not allow full screen, as a platform may show it.
            with tempfile.TemporaryDirectory() as folder:
                pathlib.Path(folder, PAGE.name).write_bytes(PAGE.read_bytes())
                pathlib.Path(folder, "frame.html").write_text(
                    '<!doctype html><title>frame</title><iframe src="%s" allow="fullscreen \'none\'" width="1000" height="600"></iframe>'
                    % PAGE.name)
                with PageServer(folder=folder) as server:
                    b.engine.navigate(server.url(pathlib.Path(folder, "frame.html")))
                    inside = "const d = frames[0].document; "
                    b.wait(lambda: b.script("return !!frames[0] && !!frames[0].document.querySelector("
                                            "'.horote2-window:not([hidden])')"), "the page in the frame")
                    b.script("return " + self.AFTER_FIRST_FRAME.format("frames[0]"))
                    self.assertEqual(b.script(inside + "return [frames[0].document.fullscreenEnabled,"
                                              " d.querySelector(arguments[0]).getClientRects().length]", self.BUTTON),
                                     [False, 0])
        finally:
            b.close()


class RealWheel(unittest.TestCase):
    """Notches of a real wheel, X buttons 4 (away) and 5 (towards the user)
    pressed through XTest, over the sliders of a browser with a window on
    the test's display: each engine makes its own pixels of a notch."""

    WINDOW_CLASSES = {"chromium": "chromium", "firefox": "firefox", "webkit": "MiniBrowser"}

    def test_each_notch_is_one_step(self):
        b = Browser(headless=False)
        try:
            b.open()
            b.script("window.moves = []; addEventListener('mousemove', event =>"
                     " moves.push([event.clientX, event.clientY, event.screenX - event.clientX,"
                     " event.screenY - event.clientY]))")
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", self.WINDOW_CLASSES[ENGINE]],
                                    capture_output=True, text=True, check=True).stdout.split()[-1]
            subprocess.run(["xdotool", "mousemove", "--window", window, "200", "300"], check=True)

            def point_at(x, y):
                """The pointer moved to (x, y) of the viewport, where the page
                says it is: the window manager may still move the window."""
                for attempt in range(20):
                    seen = b.wait(lambda: b.script("return moves.length"), "the pointer")
                    client_x, client_y, left, top = b.script("return moves[moves.length - 1]")
                    if abs(client_x - int(x)) <= 1 and client_y == int(y):
                        return
                    # A move of a pixel at least, which the page hears.
                    target = int(left + x) + (attempt % 2), int(top + y)
                    subprocess.run(["xdotool", "mousemove", *map(str, target)], check=True)
                    b.wait(lambda: b.script("return moves.length") > seen, "the pointer's move")
                raise AssertionError("the pointer never reached %d, %d" % (x, y))

            # Away twice, on another slider, then back: each notch one step,
            # the first on a slider too.
            values = {GREEN: 255, RED: 255}
            for name, button, value in [(GREEN, 4, 254), (GREEN, 4, 253), (RED, 4, 254), (GREEN, 5, 254)]:
                with self.subTest(slider=name, button=button):
                    point_at(*b.centre(slider(name)))
                    subprocess.run(["xdotool", "click", str(button)], check=True)
                    values[name] = value
                    b.wait(lambda: b.value(name) == value, "%s at %d" % (name, value))
                    time.sleep(0.3)  # time for a second step that should not come
                    self.assertEqual({other: b.value(other) for other in values}, values)
            self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00FE00")
        finally:
            b.close()


class Axe(unittest.TestCase):
    """axe-core's rules (HOROTE2_AXE names its script), on the page as a
    desktop and a phone show it, as it starts and after keys have moved the
    focus and changed a slider."""

    def violations(self, browser):
        if not browser.script("return !!window.axe"):
            browser.script("const script = document.createElement('script'); script.textContent = arguments[0];"
                           "document.head.append(script);", pathlib.Path(os.environ["HOROTE2_AXE"]).read_text())
        return browser.script("return axe.run(document, {resultTypes: ['violations']}).then(results =>"
                              " results.violations.map(v => [v.id, v.impact, v.nodes.map(n => n.target.join(' '))]))")

    # A phone held upright; WebKitGTK's window is no narrower than 447
    # pixels, so there one held sideways.
    PHONE = (640, 360) if ENGINE == "webkit" else (360, 640)

    def test_no_violation_at_start_and_after_keys(self):
        for viewport in ((1280, 800), self.PHONE):
            browser = Browser()
            try:
                browser.set_viewport(*viewport)
                browser.open()
                with self.subTest(viewport=viewport, when="at start"):
                    self.assertEqual(self.violations(browser), [])
                browser.keys(Keys.TAB, Keys.LEFT, Keys.TAB, Keys.PAGE_UP, Keys.TAB)
                browser.wait(lambda: browser.focused() == "終 了", "the focus on the quit button")
                with self.subTest(viewport=viewport, when="after keys"):
                    self.assertEqual(self.violations(browser), [])
            finally:
                browser.close()

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[5:], verbosity=2)
