"""Frame rates of the page in headless Chromium: the empty scene, then the heavy scene (100 Ferguson
curves of 20 points with 19 tangent vectors and 100 Bezier curves of 20 points plus the rubber band,
all unfinished), built with real input as a person would. Not a test: it prints figures.

    SPLINORA_WEB_DIR=build/web /usr/bin/python3 tests/web/measure_frame_rate.py [--uncapped] [seconds]

--uncapped starts Chromium without vsync and frame-rate limit, so the frame rate is what the page
can draw rather than the display's 60 Hz.
"""
import random
import sys
import time

from selenium.webdriver.common.actions.mouse_button import MouseButton

import page

COUNT_FRAMES = """
  const seconds = arguments[0], done = arguments[arguments.length - 1];
  let frames = 0;
  const start = performance.now();
  const tick = now => {
    if (now - start < seconds * 1000) { frames++; requestAnimationFrame(tick); }
    else done(frames * 1000 / (now - start));
  };
  requestAnimationFrame(tick);
"""


def frame_rate(p, seconds):
    p.move(400, 300)
    time.sleep(0.5)
    return p.driver.execute_async_script(COUNT_FRAMES, seconds)


def tap(p, key):
    p.tap(key)  # each tap waits for a frame of its own, however heavy the scene


def click_somewhere(p, rng):
    p.click(rng.randrange(40, 760), rng.randrange(80, 560), MouseButton.LEFT)


def build_heavy_scene(p):
    """The heavy scene with key taps and clicks at seeded random places."""
    rng = random.Random(7)
    tap(p, "2")
    for _ in range(100):
        tap(p, " ")
    for _ in range(19):
        click_somewhere(p, rng)
    tap(p, "1")
    for _ in range(100):
        tap(p, " ")
    for _ in range(20):
        click_somewhere(p, rng)


def uncap_chromium():
    """Chromium from now on starts without vsync and frame-rate limit."""
    original = page.chromium_options

    def options(profile, **browser):
        o = original(profile, **browser)
        o.add_argument("--disable-gpu-vsync")
        o.add_argument("--disable-frame-rate-limit")
        return o
    page.chromium_options = options


def main():
    uncapped = "--uncapped" in sys.argv
    numbers = [a for a in sys.argv[1:] if not a.startswith("--")]
    seconds = float(numbers[0]) if numbers else 5.0
    if not page.page_built():
        sys.exit("no page in " + page.PAGE_DIR)
    if uncapped:
        uncap_chromium()
    server = page.Server(page.PAGE_DIR)
    p = page.Page(server.url)
    try:
        p.wait_dialog()
        p.answer("No")
        p.wait_canvas()
        empty = frame_rate(p, seconds)
        build_heavy_scene(p)
        heavy = frame_rate(p, seconds)
        mode = "uncapped" if uncapped else "60 Hz display"
        print("%s: empty scene %.1f frames/s, heavy scene %.1f frames/s (%.1f ms a frame)"
              % (mode, empty, heavy, 1000.0 / heavy))
    finally:
        p.close()
        server.close()


if __name__ == "__main__":
    main()
