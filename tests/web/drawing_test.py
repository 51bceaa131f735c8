"""Drawing in the page with real input, judged from screenshots in canvas pixels: the crosshair under
the pointer, a Bezier and a Ferguson curve with their guide colours, finished by the right button
and deleted by K, the type text following 2, and the help screen while H is held."""
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

import page
import scenario


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def bezier_at(control, t):
    points = list(control)
    while len(points) > 1:
        points = [lerp(points[i], points[i + 1], t) for i in range(len(points) - 1)]
    return points[0]


def hermite_at(p0, p1, t0, t1, t):
    h00, h01 = 2 * t**3 - 3 * t**2 + 1, -2 * t**3 + 3 * t**2
    h10, h11 = t**3 - 2 * t**2 + t, t**3 - t**2
    return tuple(h00 * p0[i] + h01 * p1[i] + h10 * t0[i] + h11 * t1[i] for i in range(2))


# Text cells are 11 x 16 pixels; row r's glyphs fill pixel rows 16r .. 16r + 15 of the canvas.
def text_band(row, first_column=0, end_column=72):
    return (11 * first_column, 16 * row + 1, 11 * end_column, 16 * row + 14)


class Drawing(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def click(self, spot, button=MouseButton.LEFT):
        self.page.click(int(spot[0]), int(spot[1]), button)

    def drawn(self, shot, spot, test):
        return shot.near(spot[0], spot[1], test)

    def ferguson_type_shown(self, shot):
        # "Type of curve: Bezier" ends at column 31, "... Ferguson" at column 33.
        return shot.lit_count(*text_band(0, 31, 33)) > 0

    def test_crosshair_sits_under_the_pointer(self):
        for x, y in ((400, 300), (123, 457), (12, 590), (790, 40)):
            with self.subTest(pointer=(x, y)):
                shot = self.expect_crosshair_at(x, y)
                # Arms of five pixels each way, and nothing beyond them.
                for dx, dy in ((5, 0), (-5, 0), (0, 5), (0, -5)):
                    self.assertTrue(self.drawn(shot, (x + dx * 0.8, y + dy * 0.8), page.is_white))
                    self.assertFalse(self.drawn(shot, (x + dx * 1.8, y + dy * 1.8), page.is_white))

    def test_bezier_shows_its_polygon_until_finished_and_k_deletes_it(self):
        p0, p1, p2, rubber = (100, 560), (200, 380), (450, 380), (550, 560)
        self.page.tap(" ")
        for spot in (p0, p1, p2):
            self.click(spot)
        self.page.move(*rubber)
        control = [p0, p1, p2, rubber]
        on_curve = [bezier_at(control, t) for t in (0.3, 0.5, 0.7)]
        edges = [lerp(control[i], control[i + 1], 0.5) for i in range(3)]
        shot = self.page.wait_shot(lambda s: all(self.drawn(s, p, page.is_white) for p in on_curve),
                                   what="the unfinished curve")
        for i, edge in enumerate(edges):
            self.assertTrue(self.drawn(shot, edge, page.is_blue), "polygon edge %d" % i)

        # The right button finishes it where it stands: no polygon, and it no longer follows.
        self.click(rubber, MouseButton.RIGHT)
        self.page.move(700, 300)
        shot = self.page.wait_shot(lambda s: not any(self.drawn(s, e, page.is_blue) for e in edges),
                                   what="the polygon to go")
        for spot in on_curve:
            self.assertTrue(self.drawn(shot, spot, page.is_white))
        self.assertFalse(self.drawn(shot, bezier_at([p0, p1, p2, (700, 300)], 0.7), page.is_white))

        self.page.tap("k")
        self.page.wait_shot(lambda s: not any(self.drawn(s, p, page.is_white) for p in on_curve),
                            what="K to delete the curve")

    def test_ferguson_shows_chord_and_tangent_lines_until_finished(self):
        bezier_shot = self.page.shot()
        self.assertFalse(self.ferguson_type_shown(bezier_shot))
        self.page.tap("2")
        self.page.wait_shot(self.ferguson_type_shown, what="the type text to say Ferguson")
        self.page.tap(" ")
        # A point, its tangent's end, the next point, its tangent's end.
        a, a_end, b, b_end, pointer = (150, 520), (250, 420), (450, 520), (520, 580), (650, 400)
        for spot in (a, a_end, b, b_end):
            self.click(spot)
        self.page.move(*pointer)
        ta, tb = (a_end[0] - a[0], a_end[1] - a[1]), (b_end[0] - b[0], b_end[1] - b[1])
        on_curve = [hermite_at(a, b, ta, tb, t) for t in (0.25, 0.5, 0.75)]
        shot = self.page.wait_shot(lambda s: all(self.drawn(s, p, page.is_white) for p in on_curve),
                                   what="the Ferguson segment")
        self.assertTrue(self.drawn(shot, lerp(a, b, 0.5), page.is_blue), "chord")
        self.assertTrue(self.drawn(shot, lerp(a, a_end, 0.5), page.is_red), "first tangent line")
        self.assertTrue(self.drawn(shot, lerp(b, b_end, 0.5), page.is_red), "second tangent line")
        self.assertTrue(self.drawn(shot, lerp(b, pointer, 0.5), page.is_blue), "line to the next point")

        self.click(pointer, MouseButton.RIGHT)
        self.page.move(700, 250)
        shot = self.page.wait_shot(lambda s: not self.drawn(s, lerp(a, a_end, 0.5), page.is_red),
                                   what="the guide lines to go")
        for spot in on_curve:
            self.assertTrue(self.drawn(shot, spot, page.is_white))
        for spot in (lerp(a, b, 0.5), lerp(b, pointer, 0.5)):
            self.assertFalse(self.drawn(shot, spot, page.is_blue))
        self.assertFalse(self.drawn(shot, lerp(b, b_end, 0.5), page.is_red))

    def test_help_screen_while_h_is_held(self):
        self.page.move(30, 560)  # away from the help text
        help_area = (100, 47, 740, 320)
        self.assertEqual(self.page.shot().lit_count(*help_area), 0)
        self.page.key_down("h")
        shot = self.page.wait_shot(lambda s: s.lit_count(*text_band(3)) > 10, what="the help screen")
        self.page.key_up("h")
        for row in (3, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19):
            self.assertGreater(shot.lit_count(*text_band(row, 10, 66)), 10, "help row %d" % row)
        for row in (5, 7):
            self.assertEqual(shot.lit_count(*text_band(row)), 0, "row %d is empty" % row)
        # The lines start in their columns: the control lines at 15, their heading at 14.
        self.assertEqual(shot.lit_count(*text_band(8, 0, 15)), 0)
        self.assertGreater(shot.lit_count(*text_band(8, 15, 16)), 0)
        self.assertGreater(shot.lit_count(*text_band(6, 14, 15)), 0)
        self.page.wait_shot(lambda s: s.lit_count(*help_area) == 0, what="the help screen to go")

    def test_space_and_f1_reach_the_program_not_the_browser(self):
        # Space and F1 have browser defaults (scrolling, help); the page keeps them for the program.
        self.page.script("document.body.style.height = '3000px'")
        self.page.tap(" ")
        self.page.tap(Keys.F1)
        self.page.wait(self.page.fullscreen, 10, "F1 to switch to full screen")
        self.assertEqual(self.page.script("return window.scrollY"), 0)


if __name__ == "__main__":
    scenario.main()
