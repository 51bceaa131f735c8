"""The page under test: a loopback web server for the built page and headless Chromium driving it.

Input goes in as real DOM events through WebDriver; the page is judged from screenshots, decoded
here, in canvas pixels (the canvas's top-left pixel is (0, 0), scene y = 599 - pixel y). A
screenshot has the screen's device pixels: at a device scale factor of 2 each CSS pixel is 2 x 2 of
them.
"""
import functools
import math
import http.server
import os
import shutil
import tempfile
import sys
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import pngfile  # noqa: E402  (the project's one PNG codec, in tools/)

PAGE_DIR = os.environ.get("SPLINORA_WEB_DIR", "")
CHROMIUM = os.environ.get("SPLINORA_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("SPLINORA_CHROMEDRIVER", "/usr/bin/chromedriver")
SKIP = 77  # ctest's SKIP_RETURN_CODE for these scenarios


def page_built():
    return all(os.path.isfile(os.path.join(PAGE_DIR, name)) for name in ("index.html", "splinora.js", "splinora.wasm"))


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8"}
    extra_headers = {}

    def end_headers(self):
        for name, value in self.extra_headers.items():
            self.send_header(name, value)
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


class Server:
    """Serves a folder on 127.0.0.1 at a free port, with extra response headers if asked."""

    def __init__(self, folder, headers=None):
        handler = type("Handler", (_Handler,), {"extra_headers": dict(headers or {})})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(handler, directory=folder))
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(5)


def copy_page(without=()):
    """A copy of the built page in a new folder, less the files named (paths relative to it)."""
    folder = tempfile.mkdtemp(prefix="splinora-page-")
    shutil.copytree(PAGE_DIR, os.path.join(folder, "page"),
                    ignore=shutil.ignore_patterns("CMakeFiles", "*.cmake", "Makefile", "CMakeCache.txt", "*.a", "app"))
    for name in without:
        os.remove(os.path.join(folder, "page", name))
    return folder, os.path.join(folder, "page")


def chromium_options(profile, scale_factor=1, window_size=(1100, 860), screen=None):
    """Headless Chromium's switches: CSS pixels of scale_factor device pixels each, a window of
    window_size, and a screen (what full screen fills) of screen device pixels, 800 x 600 unless given."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--use-angle=swiftshader", "--use-gl=angle", "--enable-unsafe-swiftshader",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--no-first-run", "--disable-quic", "--disable-extensions", "--disable-default-apps",
                     "--force-device-scale-factor=%g" % scale_factor, "--window-size=%d,%d" % tuple(window_size),
                     "--user-data-dir=" + profile):
        options.add_argument(argument)
    if screen:
        options.add_argument("--screen-info={%dx%d}" % tuple(screen))
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root with its sandbox
    return options


def decode_png(data):
    """The pixels of a PNG that Chromium or the desktop scenarios wrote, as RGB rows."""
    width, height, rows = pngfile.decode(data)
    return Picture(width, height, 3, rows)


class Picture:
    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        i = x * self.channels
        row = self.rows[y]
        return (row[i], row[i + 1], row[i + 2])


def is_white(c):
    return min(c) > 200


def is_blue(c):
    return c[2] > 150 and c[0] < 90 and c[1] < 90


def is_red(c):
    return c[0] > 150 and c[1] < 90 and c[2] < 90


def is_lit(c):
    return max(c) > 60


class Page:
    """One Chromium with the page open; every method waits by polling with a deadline. `browser`
    takes chromium_options' scale_factor, window_size and screen."""

    def __init__(self, url, **browser):
        self.profile = tempfile.mkdtemp(prefix="splinora-chromium-")
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER),
                                       options=chromium_options(self.profile, **browser))
        self.driver.set_script_timeout(30)
        self.driver.get(url)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def wait(self, predicate, timeout=20.0, what="condition"):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.05)

    # Message boxes: the page's dialog.
    def dialog(self):
        """(caption, text, [button labels]) of the open dialog, or None."""
        return self.script("""
            const box = document.getElementById('splinora-box');
            if (!box || !box.open) return null;
            return [box.querySelector('.caption').textContent, box.querySelector('.text').textContent,
                    Array.from(box.querySelectorAll('.buttons button')).map(b => b.textContent)];""")

    def wait_dialog(self, timeout=20.0):
        return self.wait(self.dialog, timeout, "a message box")

    def answer(self, label):
        """Clicks a button of the open dialog, as a person would, and waits for it to close."""
        buttons = [b for b in self.driver.find_elements(By.CSS_SELECTOR, "#splinora-box[open] .buttons button")
                   if b.text == label]
        assert buttons, "no button " + label
        shown = "const b = document.getElementById('splinora-box'); return b.open ? b.dataset.shown : null;"
        before = self.script(shown)
        ActionChains(self.driver).move_to_element(buttons[0]).click().perform()
        self.wait(lambda: self.script(shown) != before, 10, "the box to close")

    # The canvas.
    def canvas_box(self):
        """Where the canvas's picture is in the viewport, (left, top, width, height), or None while
        there is none. The picture fills the canvas's box, in the page and in full screen."""
        return self.script("""
            const c = document.getElementById('splinora-canvas');
            if (!c || c.hidden) return null;
            const r = c.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height];""")

    def wait_canvas(self):
        return self.wait(self.canvas_box, 20, "the canvas")

    def fullscreen(self):
        return self.script("return document.fullscreenElement ? document.fullscreenElement.id : null")

    def exit_code(self):
        code = self.script("return document.body.dataset.exitCode || null")
        return None if code is None else int(code)

    def status_text(self):
        return self.script("""const s = document.getElementById('splinora-status');
                              return s.hidden ? '' : s.textContent;""")

    def device_ratio(self):
        return self.script("return window.devicePixelRatio")

    def shot(self):
        """The canvas as shown, cut from a screenshot of the page, in canvas pixels."""
        left, top, right, bottom = device_box(self.wait_canvas(), self.device_ratio())
        picture = decode_png(self.driver.get_screenshot_as_png())
        return Cropped(picture, left, top, (right - left) / 800.0, (bottom - top) / 600.0)

    def wait_shot(self, predicate, timeout=20.0, what="the picture"):
        found = []

        def check():
            shot = self.shot()
            if predicate(shot):
                found.append(shot)
                return True
            return False
        self.wait(check, timeout, what)
        return found[0]

    # Input: real pointer and key events.
    def _at(self, x, y):
        left, top, width, _ = self.wait_canvas()
        scale = width / 800.0
        return int(left + (x + 0.5) * scale), int(top + (y + 0.5) * scale)

    def settle(self):
        """Waits two animation frames: the program's pass in the first has seen the input before it.
        So inputs given one after another each get a frame of their own, as a person's do."""
        self.driver.execute_async_script(
            "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def move(self, x, y):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*self._at(x, y))
        actions.perform()
        self.settle()

    def click(self, x, y, button=MouseButton.LEFT):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*self._at(x, y))
        actions.pointer_action.pointer_down(button)
        actions.pointer_action.pause(0.05)
        actions.pointer_action.pointer_up(button)
        actions.perform()
        self.settle()

    def instant_click(self, x, y, how="webdriver"):
        """A left click with no pause between press and release, so both reach the page between two
        frames: through WebDriver's pointer actions, DevTools mouse events, or a DevTools touch tap
        (whose compatibility mousedown and mouseup the browser sends together after touchend)."""
        vx, vy = self._at(x, y)
        if how == "webdriver":
            actions = ActionBuilder(self.driver)
            actions.pointer_action.move_to_location(vx, vy)
            actions.pointer_action.pointer_down(MouseButton.LEFT)
            actions.pointer_action.pointer_up(MouseButton.LEFT)
            actions.perform()
        elif how == "devtools":
            self.move(x, y)
            for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
                self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                    "type": kind, "x": vx, "y": vy, "button": "left", "buttons": buttons, "clickCount": 1})
        elif how == "touch":
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
            try:
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                            {"type": "touchStart", "touchPoints": [{"x": vx, "y": vy}]})
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
                self.settle()
            finally:
                self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        else:
            raise ValueError(how)
        self.settle()

    def instant_key(self, key):
        """A key typed into the canvas by WebDriver: down and up with no pause between them."""
        self.driver.find_element(By.ID, "splinora-canvas").send_keys(key)
        self.settle()

    def key_down(self, key):
        ActionChains(self.driver).key_down(key).perform()

    def key_up(self, key):
        ActionChains(self.driver).key_up(key).perform()

    def tap(self, key):
        ActionChains(self.driver).key_down(key).pause(0.05).key_up(key).perform()
        self.settle()


class Cropped:
    """A screenshot seen through the canvas: (x, y) in canvas pixels."""

    def __init__(self, picture, left, top, scale_x, scale_y):
        self.picture, self.left, self.top, self.sx, self.sy = picture, left, top, scale_x, scale_y

    def at(self, x, y):
        # The screenshot pixel under the middle of canvas pixel (x, y).
        return self.picture.at(int(self.left + (x + 0.5) * self.sx), int(self.top + (y + 0.5) * self.sy))

    def near(self, x, y, test, reach=1):
        """Whether a pixel within `reach` of canvas pixel (x, y) passes the test."""
        return any(test(self.at(int(round(x)) + dx, int(round(y)) + dy))
                   for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))

    def lit_count(self, x0, y0, x1, y1, test=is_lit):
        return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if test(self.at(x, y)))


# Touch, pen and the page's buttons for the keys.

class Fingers:
    """Touches through DevTools' touch emulation, in viewport CSS pixels. DevTools is given the
    fingers down at every step (a new one touches, the ones named move) and the finger lifted."""

    def __init__(self, page, max_points=5):
        self.page, self.down_at = page, {}
        page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": max_points})

    def close(self):
        self.page.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def _send(self, kind, points):
        self.page.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": finger} for finger, (x, y) in points]})

    def down(self, finger, x, y):
        self.down_at[finger] = (x, y)
        self._send("touchStart", self.down_at.items())

    def move(self, finger, x, y):
        self.down_at[finger] = (x, y)
        self._send("touchMove", self.down_at.items())

    def up(self, finger):
        self._send("touchEnd", [(finger, self.down_at.pop(finger))])

    def tap(self, x, y, finger=0):
        """Down and up at once, as the quickest tap reaches the page: between two frames."""
        self.down(finger, x, y)
        self.up(finger)


def pen(page, kind, x, y, button="none", buttons=0):
    """A pen event through DevTools at viewport CSS pixels: kind is mouseMoved (hovering, or moving
    while down), mousePressed or mouseReleased; the tip is the left button, the barrel the right."""
    page.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
        "type": kind, "x": x, "y": y, "button": button, "buttons": buttons, "clickCount": 1 if kind != "mouseMoved" else 0,
        "pointerType": "pen"})


def controls(page):
    """The labels of the page's buttons for the keys, in their order."""
    return [button.text for button in page.driver.find_elements(By.CSS_SELECTOR, "#splinora-controls button")]


def control(page, label):
    """The page's button with this visible label (exactly one), among the keys', the instruments' and
    the editing ones."""
    found = [button for button in page.driver.find_elements(
                 By.CSS_SELECTOR, "#splinora-controls button, #splinora-instruments button, #splinora-editing button")
             if button.text == label]
    assert len(found) == 1, "%d buttons labelled %r" % (len(found), label)
    return found[0]


def control_centre(page, label):
    """The middle of a button in viewport CSS pixels, scrolled into view first."""
    return page.script("""const b = arguments[0]; b.scrollIntoView({block: 'nearest'});
                          const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];""",
                       control(page, label))


def press_control(page, label):
    """Clicks a button of the page with the mouse, as a person would, and waits for a frame."""
    ActionChains(page.driver).move_to_element(control(page, label)).click().perform()
    page.settle()


# Device pixels: the screen's own, which screenshots have.
def device_edge(css, ratio):
    """The device pixel edge the browser puts a box's CSS edge on: the nearest one."""
    return math.floor(css * ratio + 0.5)


def device_box(box, ratio):
    """A (left, top, width, height) box in CSS pixels as (left, top, right, bottom) device pixel edges."""
    left, top, width, height = box
    return (device_edge(left, ratio), device_edge(top, ratio), device_edge(left + width, ratio),
            device_edge(top + height, ratio))
