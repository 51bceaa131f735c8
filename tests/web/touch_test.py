"""The page by touch alone: a tap places a point, a drag only moves the pointer (the rubber band and
the crosshair follow the finger), a second finger's tap is the right button, the page's buttons
answer taps; the canvas keeps its touches while the page beside it scrolls; and a phone held
upright gets buttons large enough for a finger."""
import os

import page
import scenario
from drawing_test import bezier_at, lerp

# Where a scenario may leave its pictures for a person to look at (unset: nowhere).
PICTURES = os.environ.get("SPLINORA_WEB_PICTURES", "")


class Touch(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()
        self.fingers = page.Fingers(self.page)
        self.addCleanup(self.fingers.close)

    def at(self, spot):
        return self.page._at(int(spot[0]), int(spot[1]))

    def tap(self, spot):
        self.fingers.tap(*self.at(spot))
        self.page.settle()

    def tap_control(self, label):
        self.fingers.tap(*page.control_centre(self.page, label))
        self.page.settle()

    def drawn(self, shot, spot, test=page.is_white):
        return shot.near(spot[0], spot[1], test)

    def keep(self, shot_name):
        if PICTURES:
            with open(os.path.join(PICTURES, shot_name), "wb") as picture:
                picture.write(self.page.driver.get_screenshot_as_png())

    def test_cubic_bezier_by_touch_alone(self):
        control = [(120, 520), (260, 300), (480, 330), (600, 540)]
        self.tap_control("New curve")
        for spot in control[:3]:
            self.tap(spot)

        # A drag to the fourth point from elsewhere: the rubber band and the crosshair follow the
        # finger all the way, and nothing is placed, neither where it touched nor where it lifts.
        start = (330, 470)
        self.fingers.down(0, *self.at(start))
        self.page.settle()
        for t in (0.25, 0.5, 0.75, 1.0):
            spot = lerp(start, control[3], t)
            self.fingers.move(0, *self.at(spot))
            self.page.settle()
            x, y = int(spot[0]), int(spot[1])
            self.page.wait_shot(
                lambda s: all(self.drawn(s, (x + dx, y + dy)) for dx, dy in ((4, 0), (-4, 0), (0, 4), (0, -4)))
                and self.drawn(s, lerp(control[2], (x, y), 0.5), page.is_blue),
                what="the crosshair and the rubber band under the finger at %d, %d" % (x, y))
        self.keep("touch-dragging.png")
        self.fingers.up(0)
        self.page.settle()

        on_curve = [bezier_at(control, t) for t in (0.2, 0.4, 0.6, 0.8)]
        edges = [lerp(control[i], control[i + 1], 0.5) for i in range(3)]
        self.page.wait_shot(lambda s: all(self.drawn(s, p) for p in on_curve) and all(self.drawn(s, e, page.is_blue)
                                                                                     for e in edges),
                            what="the cubic of three taps and a drag, with its polygon")
        # "Finish" ends the curve at its last placed point, the third tap: the drag placed none, so
        # the curve is the quadratic of the three taps, without its polygon.
        self.tap_control("Finish")
        placed = control[:3]
        finished = [bezier_at(placed, t) for t in (0.2, 0.4, 0.6, 0.8)]
        shot = self.page.wait_shot(lambda s: all(self.drawn(s, p) for p in finished)
                                   and not any(self.drawn(s, e, page.is_blue) for e in edges[:2]),
                                   what="the curve of the three taps finished by the button")
        self.keep("touch-finished.png")
        # A tap taken twice (by its touch and again by the mouse events the browser makes of it), or a
        # drag taken for a tap, would have given a curve through other points.
        self.assertFalse(self.drawn(shot, on_curve[1]), "the drag's end taken for a point")
        self.assertFalse(self.drawn(shot, bezier_at([control[0], control[0], control[1], control[1], control[2],
                                                     control[2]], 0.3)), "taps taken twice")

    def test_second_finger_tap_is_the_right_button(self):
        # Two points placed, the first finger down on the third spot, a second finger taps far
        # away: the curve is finished with the third spot as its end (a quadratic), whichever finger
        # lifts first. The first finger's lift is no click of its own, the second finger moves
        # nothing.
        p0, p1, p2, far = (100, 500), (300, 150), (560, 480), (720, 120)
        quadratic = [bezier_at([p0, p1, p2], t) for t in (0.25, 0.5, 0.75)]
        doubled_end = bezier_at([p0, p1, p2, p2], 0.5)
        for first_lifts_first in (False, True):
            with self.subTest(first_lifts_first=first_lifts_first):
                self.tap_control("New curve")
                self.tap(p0)
                self.tap(p1)
                self.fingers.down(0, *self.at(p2))
                self.page.settle()
                self.fingers.down(1, *self.at(far))
                self.page.settle()
                for finger in ((0, 1) if first_lifts_first else (1, 0)):
                    self.fingers.up(finger)
                    self.page.settle()
                shot = self.page.wait_shot(
                    lambda s: all(self.drawn(s, q) for q in quadratic)
                    and not self.drawn(s, lerp(p0, p1, 0.5), page.is_blue),
                    what="the curve finished by the second finger")
                self.assertFalse(self.drawn(shot, doubled_end), "the first finger's lift placed a point")
                self.assertFalse(self.drawn(shot, lerp(p2, far, 0.5)), "the second finger moved the pointer")
                self.tap_control("Delete all")
                self.page.wait_shot(lambda s: not any(self.drawn(s, q) for q in quadratic),
                                    what="Delete all to clear the curve")

    def test_a_mouse_after_a_touch_is_a_mouse_again(self):
        # The mouse events the browser makes up after a touch are not the mouse's: the next real
        # click, with no move between, must count again.
        p0, p1, p2 = (150, 450), (400, 120), (650, 450)
        self.tap_control("New curve")
        self.tap(p0)
        self.page.click(*p1)
        self.tap(p2)
        self.page.move(400, 560)
        self.page.wait_shot(lambda s: all(self.drawn(s, bezier_at([p0, p1, p2, (400, 560)], t))
                                          for t in (0.25, 0.5, 0.75)),
                            what="the curve of a tap, a click and a tap")

    def test_touches_beside_the_canvas_scroll_the_page_and_on_it_do_not(self):
        # A page taller than the window, so that there is something to scroll.
        self.page.script("document.body.style.minHeight = '3000px'")
        styles = self.page.script("""return ['splinora-canvas', 'splinora-controls'].map(
            id => getComputedStyle(document.getElementById(id)).touchAction).concat(
            [getComputedStyle(document.body).touchAction]);""")
        self.assertEqual(styles, ["none", "auto", "auto"])
        for where, scrolls in (((400, 300), False), ((-60, 300), True)):
            with self.subTest(where=where):
                self.page.script("window.scrollTo(0, 0)")
                x, y = self.at(where)
                self.fingers.down(0, x, y)
                for step in range(1, 6):
                    self.fingers.move(0, x, y - 30 * step)
                self.fingers.up(0)
                self.page.settle()
                self.page.settle()
                scrolled = self.page.script("return window.scrollY") > 0
                self.assertEqual(scrolled, scrolls)


class Phone(scenario.Scenario):
    """A phone held upright (390 x 844 CSS pixels, three device pixels to one, touch)."""

    def setUp(self):
        super().setUp()
        self.page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.fingers = page.Fingers(self.page)
        self.addCleanup(self.fingers.close)
        self.page.driver.refresh()  # the page reads the pointer's kind as it loads

    def test_buttons_fit_a_finger(self):
        self.assertTrue(self.page.script("return matchMedia('(pointer: coarse)').matches"))
        self.expect_dialog("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"])
        no = self.page.script("""const b = Array.from(document.querySelectorAll('#splinora-box button'))
                                     .find(b => b.textContent == 'No').getBoundingClientRect();
                                 return [b.left + b.width / 2, b.top + b.height / 2];""")
        self.fingers.tap(*no)
        self.page.wait_canvas()
        self.page.wait(lambda: not self.page.script("return document.getElementById('splinora-controls').querySelector('button').disabled"),
                       10, "the buttons to work")
        heights = self.page.script("""return Array.from(document.querySelectorAll('#splinora-controls button, ' +
                                                                   '#splinora-instruments button'))
                                      .map(b => b.getBoundingClientRect().height);""")
        self.assertEqual(len(heights), 9 + 12)  # the keys' buttons and the instruments' (the lesson's among them)
        self.assertTrue(all(h >= 44 for h in heights), heights)
        if PICTURES:
            with open(os.path.join(PICTURES, "phone-portrait.png"), "wb") as picture:
                picture.write(self.page.driver.get_screenshot_as_png())


if __name__ == "__main__":
    scenario.main()
