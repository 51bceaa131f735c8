"""The scene shown as large as the window allows and sharp, judged at the screen's device pixels: at
a device pixel ratio of 2 every canvas pixel is 2 x 2 device pixels of one colour; a window narrower
than the scene shows all of it, following the window as it changes; a phone shows it across its
width upright and centred on its side, and full screen fills a larger screen, none smoothing a
colour; and everywhere the crosshair under the pointer."""
import math

from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

import page
import scenario

WHITE, BLUE, BLACK = (255, 255, 255), (0, 0, 255), (0, 0, 0)


def scene_colour(c):
    """A colour the scene draws outside its text, unmixed."""
    return c in (WHITE, BLUE, BLACK)


def runs(values):
    """The runs of consecutive integers in a sorted list, as (first, length)."""
    found = []
    for v in values:
        if found and found[-1][0] + found[-1][1] == v:
            found[-1][1] += 1
        else:
            found.append([v, 1])
    return [tuple(r) for r in found]


class Fitted(scenario.Scenario):
    """Draws a Bezier with a level polygon edge and judges the picture at device pixels."""

    # Control points in canvas pixels: the edge from p1 to p2 is level, the pointer rests at the last.
    P0, P1, P2, POINTER = (150, 450), (250, 200), (550, 200), (650, 450)

    def viewport(self):
        return self.page.script("return [document.documentElement.clientWidth, document.documentElement.clientHeight]")

    def css_of(self, x, y):
        """The CSS position of the middle of canvas pixel (x, y), in whole CSS pixels."""
        left, top, width, height = self.page.canvas_box()
        return int(left + (x + 0.5) * width / 800), int(top + (y + 0.5) * height / 600)

    def point_at(self, css_x, css_y):
        actions = ActionBuilder(self.page.driver)
        actions.pointer_action.move_to_location(css_x, css_y)
        actions.perform()
        self.page.settle()

    def draw_curve(self):
        self.page.tap(" ")
        for spot in (self.P0, self.P1, self.P2):
            self.page.click(*spot)
        self.page.move(*self.POINTER)
        middle = ((self.P1[0] + self.P2[0]) // 2, self.P1[1])
        return self.page.wait_shot(lambda s: s.near(middle[0], middle[1], page.is_blue), what="the level polygon edge")

    def expect_crosshair_under(self, css_x, css_y, drawn=page.is_white):
        """Puts the pointer at a CSS position and waits for the crosshair's arms on the canvas pixel
        shown in the device pixel there, or on the next one: an arm lies on a pixel edge, which
        gives it the pixel on one side, as on the desktop. Nothing else may be drawn near it: a
        curve being built ends at the pointer."""
        self.point_at(css_x, css_y)
        ratio = self.page.device_ratio()
        px, py = int(css_x * ratio), int(css_y * ratio)  # the pointer's device pixel
        found = []

        def under(shot):
            # The canvas pixel a device pixel shows (smoothed, mostly shows).
            def column(d):
                return math.floor((d + 0.5 - shot.left) / shot.sx)

            def row(d):
                return math.floor((d + 0.5 - shot.top) / shot.sy)
            reach = int(8 * shot.sy)
            level = runs([y for y in range(py - reach, py + reach)
                          if drawn(shot.picture.at(px + int(3 * shot.sx), y))])
            upright = runs([x for x in range(px - reach, px + reach)
                            if drawn(shot.picture.at(x, py + int(3 * shot.sy)))])
            if len(level) != 1 or len(upright) != 1:
                return False
            found[:] = [column(upright[0][0] + upright[0][1] // 2) - column(px),
                        row(level[0][0] + level[0][1] // 2) - row(py)]
            return found[0] in (0, 1) and found[1] in (0, 1)
        try:
            self.page.wait_shot(under, 10, "the crosshair under the pointer at %d, %d" % (css_x, css_y))
        except AssertionError:
            raise AssertionError("the crosshair's arms are %s canvas pixels from the pointer's at %d, %d"
                                 % (found or "not", css_x, css_y))

    def unmixed_count(self, shot, first_row=20):
        """Device pixels of the drawing area (below the status line) that are no colour the scene
        draws there: what smoothing would make of its lines."""
        bad = 0
        for y in range(int(shot.top + first_row * shot.sy), int(shot.top + 600 * shot.sy)):
            for x in range(int(shot.left), int(shot.left + 800 * shot.sx)):
                if not scene_colour(shot.picture.at(x, y)):
                    bad += 1
        return bad

    def line_widths(self, shot, colour, column=None, row=None, around=None, reach=8):
        """The lengths, in device pixels, of the runs of one colour across a line: down a device
        column near canvas row `around`, or along a device row near canvas column `around`."""
        if column is not None:
            x = int(shot.left + (column + 0.5) * shot.sx)
            centre = shot.top + around * shot.sy
            span = range(int(centre - reach * shot.sy), int(centre + reach * shot.sy))
            return [n for _, n in runs([y for y in span if shot.picture.at(x, y) == colour])]
        y = int(shot.top + (row + 0.5) * shot.sy)
        centre = shot.left + around * shot.sx
        span = range(int(centre - reach * shot.sx), int(centre + reach * shot.sx))
        return [n for _, n in runs([x for x in span if shot.picture.at(x, y) == colour])]


class TwoDevicePixels(Fitted):
    browser = {"scale_factor": 2}

    def test_each_canvas_pixel_is_two_by_two_device_pixels_of_its_colour(self):
        self.start_windowed()
        self.assertEqual(self.page.canvas_box()[2:], [800, 600])
        for spot in (self.POINTER, (123, 457)):
            self.expect_crosshair_under(*self.css_of(*spot))
        shot = self.draw_curve()
        self.assertEqual((shot.sx, shot.sy), (2, 2))
        left, top = int(shot.left), int(shot.top)
        # Every pair of device rows of a canvas row is the same, and so is every pair of pixels.
        split = 0
        for y in range(600):
            upper = bytes(shot.picture.rows[top + 2 * y][left * 3:(left + 1600) * 3])
            lower = bytes(shot.picture.rows[top + 2 * y + 1][left * 3:(left + 1600) * 3])
            if upper != lower or any(upper[k::6] != upper[k + 3::6] for k in range(3)):
                split += 1
        self.assertEqual(split, 0, "canvas rows whose pixels are not 2 x 2 blocks of one colour")
        # A one-pixel line is two device pixels across, of its own colour: the level polygon edge,
        # and the crosshair's arms.
        x, y = self.POINTER
        self.assertEqual(self.line_widths(shot, BLUE, column=400, around=self.P1[1]), [2])
        self.assertEqual(self.line_widths(shot, WHITE, column=x + 3, around=y), [2])
        self.assertEqual(self.line_widths(shot, WHITE, row=y + 3, around=x), [2])


class NarrowWindow(Fitted):
    browser = {"window_size": (640, 860)}

    def test_the_whole_scene_in_view_following_the_window(self):
        self.start_windowed()  # the status line's start, the frame rate, is in view
        # Tall enough that the page below the scene (the key hints, the rows of buttons) needs no
        # scrollbar, whose width would change the width to fit.
        for window in ((640, 1100), (1100, 860), (500, 1000), (900, 500)):
            with self.subTest(window=window):
                self.page.driver.set_window_size(*window)
                # The largest that fits: the window's width (up to the scene's own), or the height
                # that leaves everything above the key hints in view, to the pixel.
                hints = "return document.querySelector('footer').getBoundingClientRect().top"

                def largest():
                    width, height = self.viewport()
                    return (0 <= min(width, 800) - self.page.canvas_box()[2] < 1
                            or 0 <= height - self.page.script(hints) < 1)
                self.page.wait(largest, 10, "the scene as large as a window of %d x %d allows" % window)
                width, height = self.viewport()
                left, top, shown_width, shown_height = self.page.canvas_box()
                self.assertLess(abs(shown_width / 4 - shown_height / 3), 1, "not 4:3 to the pixel")
                self.assertGreaterEqual(left, 0)
                self.assertGreaterEqual(top, self.page.script(
                    "return document.querySelector('header').getBoundingClientRect().bottom"))
                self.assertLessEqual(left + shown_width, width)
                self.assertLessEqual(self.page.script(hints), height + 0.5)
                self.assertLessEqual(self.page.script("return document.documentElement.scrollWidth"), width,
                                     "the page scrolls sideways")
                if window == (640, 1100):
                    # Smaller than its pixels the scene is smoothed, its lines grey: any lit pixel counts.
                    for spot in ((400, 300), (12, 590), (790, 40), (123, 457)):
                        self.expect_crosshair_under(*self.css_of(*spot), page.is_lit)


class Phone(Fitted):
    """A phone's screen through DevTools: 390 x 844 CSS pixels of 3 x 3 device pixels each, upright
    (the scene across the screen) and on its side (the scene centred, as high as the room)."""

    def test_the_scene_fitted_with_no_colour_smoothed(self):
        for width, height in ((390, 844), (844, 390)):
            with self.subTest(screen=(width, height)):
                self.page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
                self.page.driver.get(self.server.url)
                self.start_windowed()
                left, top, shown_width, shown_height = self.page.canvas_box()
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(left + shown_width, width)
                self.assertLessEqual(top + shown_height, height)
                if width < height:
                    self.assertEqual((left, shown_width), (0, width))
                for spot in (self.POINTER, (300, 500), (40, 100)):
                    self.expect_crosshair_under(*self.css_of(*spot))
                shot = self.draw_curve()
                self.assertEqual(self.unmixed_count(shot), 0, "device pixels of mixed colours")
                # Between one and two device pixels per canvas pixel: a one-pixel line is one or two.
                self.assertIn(self.line_widths(shot, BLUE, column=400, around=self.P1[1]), ([1], [2]))


class FullScreenOnALargerScreen(Fitted):
    browser = {"scale_factor": 2, "screen": (2400, 1600)}

    def test_the_scene_fills_the_screen_with_no_colour_smoothed(self):
        self.start_windowed()
        self.page.tap(Keys.F1)
        self.page.wait(self.page.fullscreen, 10, "full screen")
        self.page.wait_shot(lambda s: s.lit_count(0, 1, 60, 14) > 20, what="the status line in full screen")
        width, height = self.page.script("return [innerWidth, innerHeight]")
        left, top, shown_width, shown_height = self.page.canvas_box()
        self.assertAlmostEqual(shown_width / shown_height, 4 / 3, places=2)
        self.assertTrue(abs(shown_width - width) < 1 or abs(shown_height - height) < 1,
                        (shown_width, shown_height, width, height))
        for spot in (self.POINTER, (90, 560)):
            self.expect_crosshair_under(*self.css_of(*spot))
        shot = self.draw_curve()
        self.assertGreater(shot.sx, 2)
        self.assertEqual(self.unmixed_count(shot), 0, "device pixels of mixed colours")
        self.assertIn(self.line_widths(shot, BLUE, column=400, around=self.P1[1]),
                      ([int(shot.sx)], [int(shot.sx) + 1]))


if __name__ == "__main__":
    scenario.main()
