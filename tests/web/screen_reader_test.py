"""What the page gives a screen reader, read from Chromium's accessibility tree and the page: the
drawing area is an application named "Drawing area" and described by its curves as they are drawn;
T mirrors the readout in a polite live region that follows t, a few times a second at most while t
plays (counted against the page's own clock), the focus words with it; with the instruments off the
region is empty."""
import re

from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

import scenario

# A Ferguson segment along the top, then the cubic of the instruments scenario (canvas pixels),
# whose readout at t = 0.75 is known from the desktop programs.
FERGUSON = [(100, 60), (140, 60), (300, 60), (340, 60)]  # point, vector's tip, point, vector's tip
CUBIC = [(100, 450), (180, 200), (450, 180), (560, 450)]
PARKED = (700, 300)
AT_075 = "t = 0.75, x = 453.0, y = 298.1; curvature = -0.003901, r = 256.3"


class ScreenReader(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()
        self.page.driver.execute_cdp_cmd("Accessibility.enable", {})

    def ax_node(self, selector):
        """The accessibility tree's node of an element, as a screen reader is given it."""
        driver = self.page.driver
        root = driver.execute_cdp_cmd("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": selector})["nodeId"]
        return driver.execute_cdp_cmd("Accessibility.getPartialAXTree", {"nodeId": node, "fetchRelatives": False})["nodes"][0]

    def canvas_description(self):
        return self.ax_node("#splinora-canvas").get("description", {}).get("value", "")

    def live_text(self):
        return self.page.script("return document.getElementById('splinora-readout-live').textContent")

    def wait_description(self, text):
        try:
            self.page.wait(lambda: self.canvas_description() == text, what="the description " + repr(text))
        except AssertionError:
            self.assertEqual(self.canvas_description(), text)

    def wait_live(self, text):
        self.page.wait(lambda: self.live_text() == text, what="the live region saying " + repr(text))

    def test_the_curves_describe_the_drawing_area_and_the_readout_is_heard_as_t_moves(self):
        canvas = self.ax_node("#splinora-canvas")
        self.assertEqual(canvas["role"]["value"], "application")
        self.assertEqual(canvas["name"]["value"], "Drawing area")
        self.wait_description("no curves")

        self.page.tap("2")
        self.page.tap(" ")
        for spot in FERGUSON[:3]:
            self.page.click(*spot)
        self.wait_description("1 curve: Ferguson of 2 points, being built")
        self.page.click(*FERGUSON[3])
        self.page.click(*PARKED, MouseButton.RIGHT)
        self.wait_description("1 curve: Ferguson of 2 points, finished")
        self.page.tap("1")
        self.page.tap(" ")
        for spot in CUBIC[:3]:
            self.page.click(*spot)
        self.wait_description("2 curves: Ferguson of 2 points, finished; Bezier of degree 3, being built")
        self.page.click(*CUBIC[3], MouseButton.RIGHT)
        self.expect_crosshair_at(*PARKED)
        self.wait_description("2 curves: Ferguson of 2 points, finished; Bezier of degree 3, finished")
        self.assertEqual(self.live_text(), "", "nothing said with the instruments off")

        live = self.ax_node("#splinora-readout-live")
        properties = {p["name"]: p["value"]["value"] for p in live["properties"]}
        self.assertEqual(properties.get("live"), "polite")
        self.assertEqual(properties.get("atomic"), True)
        self.assertEqual(self.page.script(
            "return document.getElementById('splinora-readout-live').getAttribute('aria-live')"), "polite")

        self.page.tap("t")
        self.page.wait(lambda: self.live_text().startswith("t = 0.50, x = ") and "; curvature = " in self.live_text(),
                       what="the readout at t = 0.5 heard")
        for _ in range(5):
            self.page.tap(Keys.ARROW_RIGHT)
        self.wait_live(AT_075)

        # While t plays the readout changes at every frame; the region takes it at most every 500 ms
        # of the page's clock, the one the program reads (a change seen a frame's work after its write).
        self.page.script("""
            const region = document.getElementById('splinora-readout-live');
            const seen = window.splinoraLiveSeen = [];
            window.splinoraLiveWatch = new MutationObserver(() => seen.push([performance.now(), region.textContent]));
            window.splinoraLiveWatch.observe(region, {childList: true, characterData: true, subtree: true});
            window.splinoraLiveFrom = performance.now();""")
        self.page.tap("p")
        self.page.wait(lambda: self.page.script("return window.splinoraLiveSeen.length") >= 6, 30,
                       "six announcements while t plays")
        self.page.tap("p")
        span, seen = self.page.script("""window.splinoraLiveWatch.disconnect();
            return [performance.now() - window.splinoraLiveFrom, window.splinoraLiveSeen];""")
        self.assertLessEqual(len(seen), span / 500 + 2, "%d announcements in %.0f ms" % (len(seen), span))
        texts = [text for _, text in seen]
        # Three decimals while t plays.
        self.assertTrue(all(re.match(r"t = [01]\.\d\d\d, x = ", text) for text in texts), texts)
        self.assertTrue(all(a != b for a, b in zip(texts, texts[1:])), "the same text given twice")

        # The focus words come first; T off leaves them alone, and every curve again is silence.
        self.page.tap("f")
        self.page.tap("f")
        self.page.wait(lambda: self.live_text().startswith("curve 2 of 2, Bezier of degree 3; t = "),
                       what="the focused cubic heard")
        self.page.tap("t")
        self.wait_live("curve 2 of 2, Bezier of degree 3")
        self.page.tap("f")
        self.wait_live("")
        self.page.settle()
        self.assertEqual(self.live_text(), "")
        self.assertEqual(self.canvas_description(),
                         "2 curves: Ferguson of 2 points, finished; Bezier of degree 3, finished")


if __name__ == "__main__":
    scenario.main()
