"""The frame-work timer: off unless the page's address asks for it (?timing or timing=1). Off, the
page defines and records nothing and makes the same WebGL calls; on, it counts the frames the
program draws and starts again when told to. No figure of time is judged, only counts."""
import page
import scenario

# Every WebGL call the page makes between two animation frames (one pass of the program), by name,
# recorded by wrapping the context's methods before the page's scripts run.
RECORD_WEBGL = """
  const proto = WebGLRenderingContext.prototype;
  window.webglCalls = null;
  for (const name of Object.getOwnPropertyNames(proto)) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof d.value !== 'function' || name === 'constructor') continue;
    const original = d.value;
    proto[name] = function (...args) {
      if (window.webglCalls) window.webglCalls.push(name);
      return original.apply(this, args);
    };
  }
"""
ONE_PASS = """
  const done = arguments[arguments.length - 1];
  requestAnimationFrame(() => {
    window.webglCalls = [];
    requestAnimationFrame(() => {
      const calls = window.webglCalls;
      window.webglCalls = null;
      done(calls);
    });
  });
"""
FIGURES = "return typeof splinoraFrameWork === 'function' ? splinoraFrameWork() : null"
DEFINED = ("return [typeof splinoraFrameWork, typeof Module.splinoraFrameWorkTally]")

# A curve being built, so that the frame draws lines, text and the crosshair.
CLICKS = [(120, 500), (300, 200), (500, 480)]
POINTER = (650, 300)
CURVES = (100, 150, 700, 560)  # the curve, its polygon and the crosshair; not the frame rate


class FrameWorkTimer(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_WEBGL})

    def open(self, query):
        self.page.driver.get(self.server.url + query)
        self.start_windowed()
        self.page.tap(" ")
        for spot in CLICKS:
            self.page.click(*spot)
        self.page.move(*POINTER)
        self.page.settle()
        shot = self.page.wait_shot(lambda s: s.near(*POINTER, page.is_white), what="the crosshair")
        x0, y0, x1, y1 = CURVES
        picture = [shot.at(x, y) for y in range(y0, y1) for x in range(x0, x1)]
        return picture, self.page.driver.execute_async_script(ONE_PASS)

    def test_off_unless_asked_and_the_same_drawing_either_way(self):
        pictures, calls = {}, {}
        for query in ("", "?timing=0", "?timings", "?timing=yes", "?timing", "?timing=1"):
            with self.subTest(query=query):
                pictures[query], calls[query] = self.open(query)
                self.assertIn("drawElements", calls[query])
                on = query in ("?timing", "?timing=1")
                self.assertEqual(self.page.script(DEFINED), ["function", "object"] if on else ["undefined"] * 2)
        for query in pictures:
            with self.subTest(query=query):
                self.assertEqual(pictures[query], pictures[""], "the drawing with " + query)
                self.assertEqual(calls[query], calls[""], "the WebGL calls of a frame with " + query)

    def test_on_it_counts_the_drawn_frames_and_starts_again(self):
        self.open("?timing")
        first = self.page.wait(lambda: (lambda f: f if f["frames"] >= 3 else None)(self.page.script(FIGURES)),
                               what="three frames counted")
        self.assertEqual(len(first["recentMs"]), first["frames"])
        self.assertEqual(len(first["recentHandOverMs"]), first["frames"])
        self.assertTrue(all(ms >= 0 for ms in first["recentMs"] + first["recentHandOverMs"]))
        self.page.script("splinoraFrameWork.reset()")
        again = self.page.script(FIGURES)
        self.assertLess(again["frames"], first["frames"])
        self.assertEqual(len(again["recentMs"]), again["frames"])
        later = self.page.wait(lambda: (lambda f: f if f["frames"] > again["frames"] + 2 else None)(
            self.page.script(FIGURES)), what="frames counted after the reset")
        self.assertEqual(len(later["recentMs"]), later["frames"])


if __name__ == "__main__":
    scenario.main()
