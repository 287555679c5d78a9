"""The browsers the page's tests drive, and the person before them: real
WebDriver pointer, wheel and key actions, the page's pixels read back from
screenshots. Chromium through chromedriver (its DevTools give the
accessibility tree and the emulated media and metrics), Firefox ESR through
WebDriver BiDi on its own remote port, WebKitGTK through WebKitWebDriver
(on the display the test is given). Each browser has a profile of its own.
"""
import base64
import io
import math
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import websocket
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromiumService
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.command import Command
from selenium.webdriver.webkitgtk.service import Service as WebKitService

from browser_processes import end_browser

TIMEOUT = 15


class Classic:
    """A browser behind a classic WebDriver server, driven through selenium."""

    def navigate(self, url):
        self.driver.get(url)

    def call(self, code, arguments):
        result = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "Promise.resolve().then(() => (function () {" + code + "}).apply(null, [...arguments].slice(0, -1)))"
            ".then(value => done({value: value === undefined ? null : value}),"
            "      error => done({error: String(error)}));", *arguments)
        if "error" in result:
            raise RuntimeError(result["error"])
        return result["value"]

    def screenshot(self):
        return self.driver.get_screenshot_as_png()

    def perform(self, actions):
        self.driver.execute(Command.W3C_ACTIONS, {"actions": actions})

    def wheel_delta(self, pixels):
        """What a wheel action says to turn the wheel by pixels."""
        return pixels

    def release(self):
        self.driver.execute(Command.W3C_CLEAR_ACTIONS)


class Chromium(Classic):

    def __init__(self, scale, profile, forced_colours, javascript, headless):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        arguments = ["--headless"] * headless + ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=800,800",
                     "--user-data-dir=" + profile, "--force-device-scale-factor=%g" % scale]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")
        for argument in arguments:
            options.add_argument(argument)
        # chromedriver and the browser it starts are a process group of their
        # own, and marked as this browser's.
        self.mark = "HOROTE2_BROWSER=" + profile
        self.service = ChromiumService(shutil.which("chromedriver") or "/usr/bin/chromedriver",
                                       env=dict(os.environ, HOROTE2_BROWSER=profile),
                                       popen_kw={"start_new_session": True})
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_script_timeout(TIMEOUT)
        self.ratio = scale
        if forced_colours:
            self.devtools("Emulation.setEmulatedMedia", {"features": [{"name": "forced-colors", "value": "active"}]})
        self.devtools("Emulation.setScriptExecutionDisabled", {"value": not javascript})

    def devtools(self, method, parameters):
        return self.driver.execute_cdp_cmd(method, parameters)

    def set_viewport(self, width, height):
        self.viewport = width, height
        self.devtools("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": self.ratio, "mobile": False})

    def set_pixel_ratio(self, ratio):
        # Another screen: the same CSS pixels, more or fewer device pixels.
        # Only a new viewport size makes the emulation tell the page: it
        # passes through one a pixel narrower.
        self.ratio = ratio
        width, height = self.viewport
        self.set_viewport(width - 1, height)
        self.set_viewport(width, height)

    def close(self):
        # The driver's quit returns while the browser's processes may still run.
        try:
            self.driver.quit()
        finally:
            end_browser(self.service.process.pid, self.mark)


class WebKit(Classic):
    """MiniBrowser in automation mode; GDK_SCALE gives it whole device pixel
    ratios only."""

    MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

    def __init__(self, scale, profile, forced_colours, javascript, headless):
        if scale != int(scale):
            raise unittest.SkipTest("WebKitGTK scales by whole numbers only")
        if forced_colours:
            raise unittest.SkipTest("WebKitGTK has no forced colours")
        options = webdriver.WebKitGTKOptions()
        options.binary_location = self.MINIBROWSER
        options.add_argument("--automation")
        options.add_argument("--enable-javascript=%s" % str(javascript).lower())
        for folder in ("config", "cache", "data"):
            os.mkdir(os.path.join(profile, folder))
        # WebKitWebDriver, MiniBrowser and its web processes are a process
        # group of their own, and marked as this browser's, as Chromium's are.
        self.mark = "HOROTE2_BROWSER=" + profile
        environment = dict(os.environ, GDK_SCALE=str(int(scale)), MESA_SHADER_CACHE_DISABLE="true",
                           XDG_CONFIG_HOME=profile + "/config", XDG_CACHE_HOME=profile + "/cache",
                           XDG_DATA_HOME=profile + "/data", HOROTE2_BROWSER=profile)
        self.service = WebKitService(shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver",
                                     env=environment, popen_kw={"start_new_session": True})
        self.service.start()
        self.group = self.service.process.pid
        try:
            self.driver = webdriver.Remote(command_executor=self.service.service_url, options=options)
            self.driver.set_window_rect(0, 0, 800, 800)
            self.driver.set_script_timeout(TIMEOUT)
        except BaseException:
            self.service.stop()
            end_browser(self.group, self.mark)
            raise

    def set_viewport(self, width, height):
        """The window made as much larger as its frame and bars take. The
        driver answers before the window manager has resized the window, and
        on a busy machine the page still has its old size then: each resize
        is waited for before the next is asked."""
        viewport = lambda: self.call("return [innerWidth, innerHeight]", ())
        for _ in range(3):
            inner = viewport()
            if inner == [width, height]:
                return
            rect = self.driver.get_window_rect()
            self.driver.set_window_rect(0, 0, rect["width"] + width - inner[0], rect["height"] + height - inner[1])
            deadline = time.monotonic() + TIMEOUT
            while viewport() == inner and time.monotonic() < deadline:
                time.sleep(0.1)
        raise AssertionError("the viewport stays %s, not %dx%d" % (viewport(), width, height))

    # WebKitWebDriver takes a wheel action's delta as where the wheel stands
    # since the page was loaded, and gives the page the difference from the
    # last: a turn by pixels is asked for as the sum of the turns so far.
    def navigate(self, url):
        self.wheel_turned = 0
        super().navigate(url)

    def wheel_delta(self, pixels):
        self.wheel_turned += pixels
        return self.wheel_turned

    def activate(self):
        """Gives the window the keyboard. The window manager focuses a new
        window as it maps it, but on a busy machine it may leave the browser's
        window unmanaged, without a frame and without the focus, and a page
        without the focus shows no focus ring."""
        deadline = time.monotonic() + TIMEOUT
        while not self.call("return document.hasFocus()", ()):
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for the browser's window to get the focus")
            subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "MiniBrowser", "windowfocus"],
                           capture_output=True, timeout=TIMEOUT)
            time.sleep(0.1)

    def close(self):
        # The web processes may still be ending once the driver has gone.
        try:
            self.driver.quit()
        finally:
            self.service.stop()
            end_browser(self.group, self.mark)


class Firefox:
    """Firefox ESR spoken to over WebDriver BiDi, which it offers itself on
    --remote-debugging-port."""

    def __init__(self, scale, profile, forced_colours, javascript, headless):
        # Forced colours: the page's colours always overridden, as by a
        # contrast theme.
        pathlib.Path(profile, "user.js").write_text(
            'user_pref("layout.css.devPixelsPerPx", "%g");\n'
            'user_pref("browser.display.document_color_use", %d);\n'
            'user_pref("javascript.enabled", %s);\n' % (scale, 2 if forced_colours else 0, str(javascript).lower()))
        # In the foreground, its window has the focus, as on a desktop;
        # headless, it would not.
        self.process = subprocess.Popen(
            [shutil.which("firefox-esr") or "/usr/bin/firefox-esr"] + ["--headless"] * headless +
            ["--foreground", "--no-remote", "--profile", profile, "--remote-debugging-port=0", "--width=800", "--height=800"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            address = None
            for line in self.process.stderr:
                address = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if address:
                    break
            if not address:
                raise RuntimeError("Firefox offers no WebDriver BiDi")
            # Its messages go on being read, or Firefox would block on the pipe.
            self.reader = threading.Thread(target=self.process.stderr.read, daemon=True)
            self.reader.start()
            self.socket = websocket.create_connection(address.group(1) + "/session", timeout=TIMEOUT * 2,
                                                      suppress_origin=True)
            self.last_id = 0
            self.command("session.new", capabilities={})
            self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]
        except BaseException:
            self.process.kill()
            self.process.wait()
            raise

    def command(self, method, **parameters):
        self.last_id += 1
        self.socket.send(json.dumps({"id": self.last_id, "method": method, "params": parameters}))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") == self.last_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s %s" % (method, answer["error"], answer.get("message")))
                return answer["result"]

    def navigate(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def set_viewport(self, width, height):
        self.command("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height})

    def set_pixel_ratio(self, ratio):
        self.command("browsingContext.setViewport", context=self.context, devicePixelRatio=ratio)

    @staticmethod
    def local(value):
        if value is None:
            return {"type": "null"}
        if isinstance(value, bool):
            return {"type": "boolean", "value": value}
        if isinstance(value, (int, float)):
            return {"type": "number", "value": value}
        if isinstance(value, str):
            return {"type": "string", "value": value}
        return {"type": "array", "value": [Firefox.local(item) for item in value]}

    @staticmethod
    def remote(value):
        kind, content = value["type"], value.get("value")
        if kind == "array":
            return [Firefox.remote(item) for item in content]
        if kind == "object":
            return {key: Firefox.remote(item) for key, item in content}
        if kind == "number" and isinstance(content, str):
            return float(content.replace("Infinity", "inf"))
        return content if kind in ("string", "number", "boolean") else None

    def call(self, code, arguments):
        result = self.command("script.callFunction", functionDeclaration="function () {" + code + "}",
                              arguments=[self.local(argument) for argument in arguments],
                              target={"context": self.context}, awaitPromise=True)
        if result["type"] == "exception":
            raise RuntimeError(result["exceptionDetails"]["text"])
        return self.remote(result["result"])

    def screenshot(self):
        return base64.b64decode(self.command("browsingContext.captureScreenshot", context=self.context)["data"])

    def perform(self, actions):
        self.command("input.performActions", context=self.context, actions=actions)

    def release(self):
        self.command("input.releaseActions", context=self.context)

    def wheel_delta(self, pixels):
        return pixels

    def close(self):
        try:
            self.command("browser.close")
            self.socket.close()
            self.process.wait(TIMEOUT)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            self.reader.join()
            self.process.stderr.close()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}

ENDED_NOTICE = "終了しました。再読み込みで再び起動します (The program has ended. Reload the page to start it again.)"
ENDED_TITLE = "終了 (Ended) – ホロテ２（加色混合）"


def slider(name):
    return '[role=slider][aria-label="%s"]' % name


def part_units(width, height, minimum, maximum, value, part_name):
    """A part of a horizontal scroll bar as the window paints it, in units of
    its geometry from its corner (left, top, width, height): a square arrow
    at each end, the trough between them and in it a square thumb whose
    place, rounded half up, stands for the value."""
    arrow = min(height, width // 2)
    travel = max(0, width - 3 * arrow)
    place = math.floor((value - minimum) * travel / (maximum - minimum) + 0.5) if maximum != minimum else 0
    return {"arrow-up": (0, 0, arrow, height), "trough": (arrow, 0, width - 2 * arrow, height),
            "thumb": (arrow + place, 0, arrow, height), "arrow-down": (width - arrow, 0, arrow, height)}[part_name]



# The viewport of every engine, unless a test asks for another: the window,
# fitted to it, is scaled by 700/545 and centred across.
VIEWPORT = (700, 700)
WIDTH, HEIGHT = 518, 545  # the window's, in CSS pixels as designed


class Browser:
    """One browser of the engine named, with a fresh profile, at a device
    scale factor, on the page given; elements are named by CSS selectors,
    points are in CSS pixels of the viewport, points of the window in twips."""

    def __init__(self, scale=1, *, engine, page, forced_colours=False, javascript=True, headless=True):
        self.scale = scale
        self.engine_name = engine
        self.page = page
        self.profile = tempfile.mkdtemp(prefix="horote2-%s-" % engine)
        try:
            self.engine = ENGINES[engine](scale, self.profile, forced_colours, javascript, headless)
        except BaseException:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        try:
            self.set_viewport(*VIEWPORT)
        except BaseException:
            self.close()
            raise

    def close(self):
        try:
            self.engine.close()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, page=None, query="", url=None):
        self.engine.release()
        self.engine.navigate(url or (page or self.page).as_uri() + query)
        # The window shown, or the error report a failed start shows instead.
        self.wait(lambda: self.script("return !!document.querySelector('.horote2-window:not([hidden]), dialog')"))
        if hasattr(self.engine, "activate"):
            self.engine.activate()

    def script(self, code, *arguments):
        """Runs code as the body of a function of arguments; a promise it
        returns is awaited."""
        return self.engine.call(code, arguments)

    def set_viewport(self, width, height):
        """The browser's viewport made width × height CSS pixels, as another
        window or screen gives."""
        self.engine.set_viewport(width, height)

    def set_pixel_ratio(self, ratio):
        """Another device pixel ratio, as another screen gives."""
        if not hasattr(self.engine, "set_pixel_ratio"):
            raise unittest.SkipTest("no emulated pixel ratio in " + self.engine_name)
        self.engine.set_pixel_ratio(ratio)

    def devtools(self, method, parameters):
        if not hasattr(self.engine, "devtools"):
            raise unittest.SkipTest("no DevTools in " + self.engine_name)
        return self.engine.devtools(method, parameters)

    def wait(self, condition, message="condition"):
        deadline = time.monotonic() + TIMEOUT
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + message)
            time.sleep(0.05)

    def title(self):
        return self.script("return document.title")

    def frame(self):
        """Returns once the page has presented a frame after everything so far."""
        self.script("return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")

    def picture(self):
        self.frame()
        return Image.open(io.BytesIO(self.engine.screenshot())).convert("RGB")

    def window_picture(self):
        """The picture of the window alone, in device pixels."""
        left, top, width, height = (value * self.scale for value in self.box(".horote2-window"))
        return self.picture().crop((round(left), round(top), round(left + width), round(top + height)))

    def canvas_picture(self):
        """The window's canvas as the page has painted it, in its own pixels."""
        self.frame()
        url = self.script("return document.querySelector('canvas').toDataURL('image/png')")
        return Image.open(io.BytesIO(base64.b64decode(url.split(",", 1)[1]))).convert("RGB")

    def window_scale(self):
        """CSS pixels of the viewport in one of the window as designed."""
        return self.box(".horote2-window")[2] / WIDTH

    def at(self, twips):
        """The point of the viewport, in CSS pixels, where the window shows a point in twips."""
        left, top, width, _ = self.box(".horote2-window")
        return left + twips[0] / 15 * width / WIDTH, top + twips[1] / 15 * width / WIDTH

    def colour_at(self, twips, picture=None):
        picture = picture or self.picture()
        x, y = self.at(twips)
        red, green, blue = picture.getpixel((int(x * self.scale), int(y * self.scale)))
        return red << 16 | green << 8 | blue

    def attribute(self, selector, name):
        return self.script("const e = document.querySelector(arguments[0]); return e && e.getAttribute(arguments[1])",
                           selector, name)

    def text(self, selector):
        return self.script("return document.querySelector(arguments[0]).innerText", selector)

    def value(self, name):
        return int(self.attribute(slider(name), "aria-valuenow"))

    def label_of(self, name):
        """The label whose caption is the slider's value text."""
        return "#" + self.script("return [...document.querySelectorAll('.horote2-item:not([role])')]"
                                 ".find(e => e.textContent === document.querySelector(arguments[0])"
                                 ".getAttribute('aria-valuetext')).id", slider(name))

    def box(self, selector):
        return self.script("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                           "return [r.left, r.top, r.width, r.height];", selector)

    def centre(self, selector):
        left, top, width, height = self.box(selector)
        return left + width / 2, top + height / 2

    def part_box(self, name, part_name):
        """Where the window shows a part of a slider ("thumb", say), in CSS pixels of the viewport."""
        left, top, width, height = self.box(slider(name))
        scale = self.window_scale()
        minimum, maximum, value = (int(self.attribute(slider(name), "aria-value" + which))
                                   for which in ("min", "max", "now"))
        units = part_units(round(width / scale), round(height / scale), minimum, maximum, value, part_name)
        return left + units[0] * scale, top + units[1] * scale, units[2] * scale, units[3] * scale

    def part_centre(self, name, part_name):
        left, top, width, height = self.part_box(name, part_name)
        return left + width / 2, top + height / 2

    def pointer(self, *steps, kind="mouse", button=0):
        """The steps of one pointer of a kind ("mouse" or "touch"): "down",
        "up" (of the button given, 0 the main one) or a point to move to."""
        actions = []
        for step in steps:
            if step in ("down", "up"):
                actions.append({"type": "pointer" + step.capitalize(), "button": button})
            else:
                actions.append({"type": "pointerMove", "x": int(step[0]), "y": int(step[1]), "duration": 0,
                                "origin": "viewport"})
        self.engine.perform([{"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
                              "actions": actions}])

    def press(self, x, y):
        """A click of the pointer at (x, y)."""
        self.pointer((x, y), "down", "up")

    def click(self, selector):
        self.press(*self.centre(selector))

    def tap(self, x, y):
        """A finger's tap at (x, y)."""
        self.pointer((x, y), "down", "up", kind="touch")

    def pointer_down(self, x, y, moves=()):
        """The pointer pressed at (x, y) and moved through moves, held."""
        self.pointer((x, y), "down", *moves)

    def pointer_up(self):
        self.pointer("up")

    def wheel(self, selector, pixels):
        """The wheel turned over the element, towards the user for positive
        pixels: WebDriver's wheel input counts in pixels only."""
        self.wheel_at(*self.centre(selector), pixels)

    def wheel_at(self, x, y, pixels):
        self.engine.perform([{"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": int(x), "y": int(y), "deltaX": 0, "deltaY": self.engine.wheel_delta(pixels), "duration": 0,
             "origin": "viewport"}]}])

    def wheel_in(self, selector, delta, mode):
        """A wheel event counted in lines (mode 1) or pages (2), as a notched
        wheel gives some engines; WebDriver has no such input, so the page is
        handed the event the engine would make of it."""
        self.script("const [x, y] = [arguments[1], arguments[2]];"
                    "document.elementFromPoint(x, y).dispatchEvent(new WheelEvent('wheel', {deltaY: arguments[0],"
                    " deltaMode: arguments[3], clientX: x, clientY: y, bubbles: true, cancelable: true}))",
                    delta, *self.centre(selector), mode)

    def keys(self, *keys, held=()):
        actions = [{"type": "keyDown", "value": key} for key in held]
        for key in keys:
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        actions += [{"type": "keyUp", "value": key} for key in reversed(held)]
        self.engine.perform([{"type": "key", "id": "keyboard", "actions": actions}])

    def back_tab(self):
        self.keys(Keys.TAB, held=(Keys.SHIFT,))

    def focused(self):
        return self.script("const e = document.activeElement;"
                           "return e.getAttribute('aria-label') || e.textContent;")

    def ended(self):
        return self.script("return horote2Page.endStatus()")

    def has_ended(self):
        """Nothing of the program left on the page, which says so."""
        return self.script("return !document.querySelector('canvas, .horote2-window, button:not([hidden]), dialog')"
                           " && [document.title]") == [ENDED_TITLE] and self.notices() == [ENDED_NOTICE]

    def notices(self):
        """The texts of the notices the page shows."""
        return self.script("return [...document.querySelectorAll('.horote2-notice')]"
                           ".filter(e => e.getClientRects().length).map(e => e.innerText)")

    def shows_text(self):
        """Not a black page: some light pixels, as text on the black. Needs
        no script in the page."""
        picture = Image.open(io.BytesIO(self.engine.screenshot())).convert("RGB")
        return sum(1 for pixel in picture.getdata() if min(pixel) > 128) > 200
