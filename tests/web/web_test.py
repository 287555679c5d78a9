"""Drives horote2.html in headless Chromium as a person uses it: real
WebDriver pointer, wheel and key actions, the page's pixels read back from
screenshots, the accessibility tree as Chromium builds it.

usage: python3 web_test.py HOROTE2_HTML FAULTS_HTML ICON_FILE [TEST...]
"""
import base64
import functools
import http.server
import io
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.wait import WebDriverWait

PAGE, FAULTS, ICON = (pathlib.Path(argument).resolve() for argument in sys.argv[1:4])

RED, GREEN, BLUE = "赤(Red)", "緑(Green)", "青(Blue)"
# Points in twips and the colour the start picture has there.
START_PICTURE = [
    ((1200, 3000), 0xFF0000, "red alone"),
    ((5800, 3000), 0x00FF00, "green alone"),
    ((3500, 6400), 0x0000FF, "blue alone"),
    ((3500, 2000), 0xFFFF00, "red and green"),
    ((4700, 4700), 0x00FFFF, "green and blue"),
    ((2300, 4700), 0xFF00FF, "red and blue"),
    ((3500, 3900), 0xFFFFFF, "all three"),
    ((300, 7500), 0x000000, "outside"),
]
GREEN_ALONE = (5800, 3000)


class Browser:
    """One headless Chromium with a fresh profile, at a device scale factor."""

    def __init__(self, scale=1):
        self.scale = scale
        self.profile = tempfile.mkdtemp(prefix="horote2-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        arguments = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=800,800",
                     "--user-data-dir=" + self.profile, "--force-device-scale-factor=%g" % scale]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")
        for argument in arguments:
            options.add_argument(argument)
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                                       options=options)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, page=PAGE, query="", url=None):
        self.driver.get(url or page.as_uri() + query)
        self.wait(lambda: self.script("return !!document.querySelector('.horote2-window, dialog')"))

    def script(self, code, *arguments):
        return self.driver.execute_script(code, *arguments)

    def wait(self, condition, message="condition"):
        return WebDriverWait(self.driver, 15, poll_frequency=0.05).until(lambda _: condition(), message)

    def frame(self):
        """Returns once the page has presented a frame after everything so far."""
        self.driver.execute_async_script(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def picture(self):
        self.frame()
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def colour_at(self, twips, picture=None):
        picture = picture or self.picture()
        red, green, blue = picture.getpixel((int(twips[0] / 15 * self.scale), int(twips[1] / 15 * self.scale)))
        return red << 16 | green << 8 | blue

    def slider(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, '[role=scrollbar][aria-label="%s"]' % name)

    def value(self, name):
        return int(self.slider(name).get_attribute("aria-valuenow"))

    def part(self, name, part):
        return self.slider(name).find_element(By.CLASS_NAME, "horote2-" + part)

    def box(self, element):
        return self.script("const r = arguments[0].getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height];", element)

    def press(self, x, y):
        """A click of the pointer at (x, y) CSS pixels."""
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down().pointer_up()
        actions.perform()

    def pointer_down(self, x, y, moves=()):
        """The pointer pressed at (x, y) CSS pixels and moved through moves, held."""
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y)).pointer_down()
        for move_x, move_y in moves:
            actions.pointer_action.move_to_location(int(move_x), int(move_y))
        actions.perform()

    def pointer_up(self):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.pointer_up()
        actions.perform()

    def centre(self, element):
        left, top, width, height = self.box(element)
        return left + width / 2, top + height / 2

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def back_tab(self):
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()

    def focused(self):
        return self.script("const e = document.activeElement;"
                           "return e.getAttribute('aria-label') || e.textContent;")

    def ended(self):
        return self.script("return horote2Page.endStatus()")

    def page_is_empty(self):
        return self.script("return !document.querySelector('canvas, [role], button, dialog')"
                           " && document.body.innerText.trim() === ''")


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


class StartPicture(unittest.TestCase):
    def test_at_each_device_pixel_ratio(self):
        for scale in (1, 1.5, 2):
            with self.subTest(scale=scale):
                browser = Browser(scale)
                try:
                    browser.open()
                    self.check_picture(browser)
                finally:
                    browser.close()

    def test_a_changed_pixel_ratio_paints_anew(self):
        browser = Browser(1)
        try:
            browser.open()
            browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                           {"width": 800, "height": 800, "deviceScaleFactor": 2, "mobile": False})
            browser.scale = 2
            browser.wait(lambda: browser.script("return document.querySelector('canvas').width") == 1036)
            self.check_picture(browser)
        finally:
            browser.close()

    def check_picture(self, browser):
        scale = browser.scale
        self.assertEqual(browser.driver.title, "ホロテ２（加色混合）")
        self.assertEqual(browser.script("return document.querySelector('link[rel=icon]').href"),
                         "data:image/x-icon;base64," + base64.b64encode(ICON.read_bytes()).decode())
        self.assertEqual(browser.script("return devicePixelRatio"), scale)
        window = browser.driver.find_element(By.CLASS_NAME, "horote2-window")
        self.assertEqual(browser.box(window)[2:], [518, 545])
        canvas = browser.driver.find_element(By.TAG_NAME, "canvas")
        self.assertEqual(browser.script("return [arguments[0].width, arguments[0].height]", canvas),
                         [round(518 * scale), -(-545 * scale // 1)])
        self.assertEqual(browser.script("return getComputedStyle(document.body).backgroundColor"), "rgb(0, 0, 0)")

        picture = browser.picture()
        for twips, colour, where in START_PICTURE:
            self.assertEqual("%06X" % browser.colour_at(twips, picture), "%06X" % colour, where)
        # Crisp: across the red disc's left edge there are only black and red,
        # no blend of the two.
        row = int(3000 / 15 * scale)
        edge = {picture.getpixel((x, row)) for x in range(int(700 / 15 * scale), int(1000 / 15 * scale))}
        self.assertEqual(edge, {(0, 0, 0), (255, 0, 0)})

        # Each caption on one line inside its label: the label's outer columns
        # hold nothing but its back colour.
        for label in browser.driver.find_elements(By.CSS_SELECTOR, ".horote2-item:not([role])"):
            left, top, width, height = (value * scale for value in browser.box(label))
            back = picture.getpixel((int(left + width / 2), int(top) + 1))
            for x in (int(left) + 1, int(left + width) - 2):
                column = {picture.getpixel((x, y)) for y in range(int(top) + 1, int(top + height) - 1)}
                self.assertEqual(column, {back}, label.get_attribute("textContent"))

        for name in (RED, GREEN, BLUE):
            self.assertEqual(browser.box(browser.slider(name))[2:], [169, 17])
        quit_button = browser.driver.find_element(By.TAG_NAME, "button")
        self.assertEqual(quit_button.text, "終 了")
        self.assertEqual(browser.script("const s = getComputedStyle(arguments[0]);"
                                        "return [s.backgroundColor, s.fontWeight, s.fontSize]", quit_button),
                         ["rgb(255, 128, 128)", "700", "16px"])

    def test_over_http_from_the_one_file(self):
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=str(PAGE.parent))
        handler.log_message = lambda *arguments: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        browser = Browser()
        try:
            browser.open(url="http://127.0.0.1:%d/%s" % (server.server_address[1], PAGE.name))
            self.assertEqual("%06X" % browser.colour_at((3500, 3900)), "FFFFFF")
            # Nothing fetched beyond the page itself.
            self.assertEqual(browser.script("return performance.getEntriesByType('resource').map(e => e.name)"), [])
        finally:
            browser.close()
            server.shutdown()
            server.server_close()


class Mouse(Session):
    def test_trough_click_steps_a_page(self):
        b = self.browser
        # What is put on the window's canvas from now on.
        b.script("window.puts = []; const put = CanvasRenderingContext2D.prototype.putImageData;"
                 "CanvasRenderingContext2D.prototype.putImageData = function (image, x, y) {"
                 "    if (this.canvas.isConnected) puts.push([x, y, image.width, image.height]);"
                 "    return put.apply(this, arguments); };")
        thumb_left, top, _, height = b.box(b.part(GREEN, "thumb"))
        b.press(thumb_left - 10, top + height / 2)
        b.wait(lambda: b.value(GREEN) == 245)
        self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00F500")
        # Only the changed disc and label were put again, not the window.
        puts = b.script("return puts")
        self.assertTrue(puts)
        for left, top, width, height in puts:
            self.assertLess(width * height, 518 * 545 / 2)
        self.assertTrue(any(left <= 5800 / 15 < left + width and top <= 3000 / 15 < top + height
                            for left, top, width, height in puts))
        self.assertEqual(b.driver.find_element(By.ID, b.slider(GREEN).get_attribute("aria-labelledby")).
                         get_attribute("textContent"), "緑(Green)= 245[F5]")

    def test_arrows_step_once_and_clamp(self):
        b = self.browser
        b.press(*b.centre(b.part(RED, "arrow-up")))
        b.wait(lambda: b.value(RED) == 254)
        b.press(*b.centre(b.part(RED, "arrow-down")))
        b.press(*b.centre(b.part(RED, "arrow-down")))
        b.frame()
        self.assertEqual(b.value(RED), 255)
        self.assertEqual("%06X" % b.colour_at((1200, 3000)), "FF0000")

    def test_held_arrow_repeats_until_released(self):
        b = self.browser
        b.pointer_down(*b.centre(b.part(BLUE, "arrow-up")))
        b.wait(lambda: b.value(BLUE) < 245)
        b.pointer_up()
        b.frame()
        released = b.value(BLUE)
        time.sleep(0.3)  # time for repeats that should not come
        self.assertEqual(b.value(BLUE), released)
        self.assertEqual("%06X" % b.colour_at((3500, 6400)), "0000%02X" % released)

    def test_held_trough_stops_under_the_pointer(self):
        b = self.browser
        trough_left, top, _, height = b.box(b.part(RED, "trough"))
        x = trough_left + 30

        def thumb_under_pointer():
            thumb_left, _, thumb_width, _ = b.box(b.part(RED, "thumb"))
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
        changes = "window.captions = []; new MutationObserver(() => captions.push(arguments[0].textContent))" \
                  ".observe(arguments[0], {childList: true, characterData: true, subtree: true});"
        label = b.driver.find_element(By.ID, b.slider(GREEN).get_attribute("aria-labelledby"))
        b.script(changes, label)
        x, y = b.centre(b.part(GREEN, "thumb"))
        b.pointer_down(x, y, [(x - 12 * step, y + 30) for step in range(1, 6)])
        self.assertEqual(b.value(GREEN), 255)
        self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00FF00")
        self.assertLess(b.box(b.part(GREEN, "thumb"))[0], x - 50)
        b.pointer_up()
        b.wait(lambda: b.value(GREEN) != 255)
        # The thumb let go 60 of its 118 pixels of travel to the left.
        value = b.value(GREEN)
        self.assertEqual(value, round(58 * 255 / 118))
        self.assertEqual("%06X" % b.colour_at(GREEN_ALONE), "00%02X00" % value)
        self.assertEqual(b.script("return captions"), ["緑(Green)= %d[%X]" % (value, value)])

    def test_a_drag_the_page_loses_changes_nothing(self):
        b = self.browser
        losses = {
            "window left": "window.dispatchEvent(new FocusEvent('blur'))",
            "pointer capture lost": "const bar = document.querySelector('[aria-label=\"赤(Red)\"]');"
                                    "for (const id of [1, 2, 3]) if (bar.hasPointerCapture(id))"
                                    " bar.releasePointerCapture(id);",
        }
        for loss, code in losses.items():
            with self.subTest(loss=loss):
                b.open()
                x, y = b.centre(b.part(RED, "thumb"))
                b.pointer_down(x, y, [(x - 60, y)])
                b.script(code)
                b.pointer_up()
                b.frame()
                self.assertEqual(b.value(RED), 255)
                self.assertAlmostEqual(b.centre(b.part(RED, "thumb"))[0], x, delta=1)
                self.assertEqual("%06X" % b.colour_at((1200, 3000)), "FF0000")

    def test_clicks_on_labels_discs_and_background_do_nothing(self):
        b = self.browser
        for twips in ((3500, 400), (1000, 950), (3500, 3900), (7200, 7800)):
            b.press(twips[0] / 15, twips[1] / 15)
        b.frame()
        self.assertEqual([b.value(name) for name in (RED, GREEN, BLUE)], [255, 255, 255])
        self.assertIsNone(b.ended())
        self.assertEqual(b.focused(), RED)

    def test_wheel_steps_a_line_per_notch(self):
        b = self.browser
        slider = b.slider(GREEN)
        ActionChains(b.driver).scroll_from_origin(ScrollOrigin.from_element(slider), 0, -120).perform()
        b.wait(lambda: b.value(GREEN) == 254)
        ActionChains(b.driver).scroll_from_origin(ScrollOrigin.from_element(slider), 0, 120).perform()
        b.wait(lambda: b.value(GREEN) == 255)

    def test_quit_button_clicked(self):
        b = self.browser
        b.driver.find_element(By.TAG_NAME, "button").click()
        b.wait(b.page_is_empty)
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
        self.assertEqual("%06X" % b.colour_at((1200, 3000)), "000000")
        self.assertEqual("%06X" % b.colour_at((3500, 2000)), "00FF00")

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
            left, top, width, height = b.box(b.slider(name))
            above = picture.getpixel((int(left + width / 2), int(top) - 2))
            self.assertEqual(above == (255, 255, 255), ring, name)

    def test_quit_button_with_space_and_enter(self):
        b = self.browser
        for key in (Keys.SPACE, Keys.ENTER):
            with self.subTest(key=key):
                b.open()
                b.back_tab()
                self.assertEqual(b.focused(), "終 了")
                b.keys(key)
                b.wait(b.page_is_empty)
                self.assertEqual(b.ended(), 0)


class ErrorReport(Session):
    def setUp(self):
        pass

    def report(self):
        b = self.browser
        dialog = b.wait(lambda: b.driver.find_element(By.CSS_SELECTOR, "dialog[open]"))
        return dialog, dialog.text

    def close_report(self, dialog):
        b = self.browser
        dialog.find_element(By.TAG_NAME, "button").click()
        b.wait(b.page_is_empty)
        self.assertEqual(b.ended(), 1)

    def test_failed_load_is_reported_before_anything_is_shown(self):
        b = self.browser
        b.open(FAULTS, "?load")
        dialog, text = self.report()
        self.assertIn("302", text)
        self.assertFalse(b.driver.find_element(By.CLASS_NAME, "horote2-window").is_displayed())
        self.close_report(dialog)

    def test_failed_change_is_reported_and_ends_the_program(self):
        b = self.browser
        b.open(FAULTS, "?change")
        b.press(*b.centre(b.part(RED, "arrow-up")))
        dialog, text = self.report()
        self.assertIn("301", text)
        self.assertTrue(b.script("return document.querySelector('dialog').matches(':modal')"))
        self.assertTrue(b.driver.find_element(By.TAG_NAME, "canvas").is_displayed())
        self.close_report(dialog)

    def test_the_fault_page_without_a_fault_is_the_program(self):
        b = self.browser
        b.open(FAULTS)
        self.assertEqual("%06X" % b.colour_at((3500, 3900)), "FFFFFF")


class AccessibilityTree(Session):
    def tree(self):
        """Every node of Chromium's accessibility tree, in reading (depth-first) order."""
        nodes = self.browser.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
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
        b.driver.execute_cdp_cmd("Accessibility.enable", {})
        nodes = self.nodes()
        for caption in ("ホロテ ２（加色混合）", "赤(Red)= 255[FF]", "緑(Green)= 255[FF]", "青(Blue)= 255[FF]"):
            self.assertIn(("StaticText", caption), nodes)
        for caption in ("赤(Red)= 255[FF]", "緑(Green)= 255[FF]", "青(Blue)= 255[FF]"):
            slider = nodes[("scrollbar", caption)][0]
            self.assertEqual((slider["valuemin"], slider["valuemax"], slider["value"], slider["orientation"]),
                             (0, 255, 255, "horizontal"))
            self.assertTrue(slider["focusable"])
        for name, colour in ((RED, "赤 255、緑 0、青 0"), (GREEN, "赤 0、緑 255、青 0"), (BLUE, "赤 0、緑 0、青 255")):
            self.assertEqual(nodes[("image", name + "の円")][0]["description"], colour)
        self.assertIn(("button", "終 了"), nodes)

        # Read as the form orders it: the title, each control after its label, the discs.
        captions = {"ホロテ ２（加色混合）": "title", "赤(Red)= 255[FF]": RED, "緑(Green)= 255[FF]": GREEN,
                    "青(Blue)= 255[FF]": BLUE, "終 了": "quit"}
        reading = []
        for node in self.tree():
            role, name = node.get("role", {}).get("value"), node.get("name", {}).get("value")
            if role in ("StaticText", "scrollbar", "button", "image") and not node.get("ignored") and \
                    (role == "image" or name in captions) and not (role == "StaticText" and name == "終 了"):
                reading.append((role, captions.get(name, name)))
        self.assertEqual(reading, [("StaticText", "title"), ("StaticText", RED), ("scrollbar", RED),
                                   ("StaticText", BLUE), ("scrollbar", BLUE), ("StaticText", GREEN),
                                   ("scrollbar", GREEN), ("button", "quit"), ("image", RED + "の円"),
                                   ("image", BLUE + "の円"), ("image", GREEN + "の円")])

        b.keys(Keys.LEFT)
        b.wait(lambda: b.value(RED) == 254)
        nodes = self.nodes()
        self.assertIn(("scrollbar", "赤(Red)= 254[FE]"), nodes)
        self.assertEqual(nodes[("image", "赤(Red)の円")][0]["description"], "赤 254、緑 0、青 0")
        live = b.driver.find_element(By.CSS_SELECTOR, "[aria-live=polite]")
        self.assertEqual(live.get_attribute("textContent"), "赤(Red)= 254[FE]")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
