"""Input at the page's edges: presses released within one frame (an instant click, a typed key, a
touch tap) act once, as a held press does; and the pointer beyond the canvas, where the status line
shows positions outside the scene as the desktop program shows desktop positions outside its window."""
import math

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

import page
import scenario
from drawing_test import bezier_at, lerp, text_band


class QuickPresses(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def drawn(self, shot, spot, test=page.is_white):
        return shot.near(spot[0], spot[1], test)

    def test_instant_clicks_each_place_one_point(self):
        # Each kind of instant click builds one curve, of three points and the pointer: a click lost
        # or taken twice gives another curve than the one looked for.
        for how in ("webdriver", "devtools", "touch"):
            with self.subTest(click=how):
                self.page.tap(" ")
                control = [(120, 520), (260, 300), (480, 330), (600, 540)]
                for spot in control[:3]:
                    self.page.instant_click(*spot, how=how)
                self.page.move(*control[3])
                on_curve = [bezier_at(control, t) for t in (0.2, 0.4, 0.6, 0.8)]
                edges = [lerp(control[i], control[i + 1], 0.5) for i in range(3)]
                shot = self.page.wait_shot(
                    lambda s: all(self.drawn(s, p) for p in on_curve) and all(self.drawn(s, e, page.is_blue)
                                                                             for e in edges),
                    what="the curve of three instantly clicked points")
                self.assertFalse(self.drawn(shot, bezier_at(control[1:], 0.5)), "the first click was lost")
                self.page.click(*control[3], button=MouseButton.RIGHT)
                self.page.tap("k")
                self.page.wait_shot(lambda s: not any(self.drawn(s, p) for p in on_curve), what="K to delete it")

    def test_instant_key_taps_act_once(self):
        ferguson_shown = lambda s: s.lit_count(*text_band(0, 31, 33)) > 0  # "Ferguson" is two columns longer
        self.page.instant_key("2")
        self.page.wait_shot(ferguson_shown, what="a typed 2 to choose Ferguson curves")
        self.page.instant_key("1")
        self.page.wait_shot(lambda s: not ferguson_shown(s), what="a typed 1 to choose Bezier curves")

        # A typed space begins one curve: its first point follows the next click, its line the pointer.
        self.page.instant_key(" ")
        self.page.click(200, 400)
        self.page.move(500, 250)
        self.page.wait_shot(lambda s: self.drawn(s, (350, 325), page.is_lit), what="the curve a typed space began")


class PointerBeyondCanvas(scenario.Scenario):
    """The status line's numbers are read glyph by glyph against the digits the page itself draws."""

    # The x text has columns 46 to 49 before "y =" at 50; the y text is the line's last item.
    X_COLUMN, Y_COLUMN = 46, 54

    @staticmethod
    def strip(shot, column):
        # The part of a text cell that only its own glyph covers: glyph quads are 16 pixels wide and
        # 11 apart, so the previous glyph reaches 5 pixels into the cell. Scene x -1 is pixel 0.
        left = 11 * column + 1 + 5
        return tuple(shot.at(x, y) for y in range(0, 16) for x in range(left, left + 6))

    def learn_digits(self):
        """Each digit as the status line draws it, from the pointer at canvas x 0 to 9. Every digit
        must differ from those before it, or the reader could not tell them apart."""
        digits = {}
        for d in range(10):
            self.page.move(d, 300)

            def one_new_digit(shot):
                return (self.strip(shot, self.X_COLUMN) not in digits
                        and not any(page.is_lit(c) for c in self.strip(shot, self.X_COLUMN + 1)))
            shot = self.page.wait_shot(one_new_digit, what="the x text to be the digit %d" % d)
            digits[self.strip(shot, self.X_COLUMN)] = str(d)
        return digits

    def read(self, shot, column, digits, cells=4):
        """The number at a status line column: digits as learnt, '-' for any other glyph, to the
        first empty cell."""
        text = ""
        for c in range(column, column + cells):
            strip = self.strip(shot, c)
            if not any(page.is_lit(p) for p in strip):
                break
            text += digits.get(strip, "-")
        return text

    def test_numbers_beyond_each_side_of_the_canvas(self):
        self.start_windowed()
        digits = self.learn_digits()
        # Canvas pixel (x, y) is scene (x, 599 - y): left of and below the canvas both numbers are
        # negative, right of and above it they pass 799 and 599.
        for (x, y), expected in (((-130, 650), ("-130", "-51")), ((850, -30), ("850", "629")),
                                 ((400, 300), ("400", "299"))):
            with self.subTest(pointer=(x, y)):
                self.page.move(x, y)
                shot = self.page.wait_shot(
                    lambda s: (self.read(s, self.X_COLUMN, digits), self.read(s, self.Y_COLUMN, digits, 5)) == expected,
                    what="the status line to show %s, %s" % expected)

    def test_pointer_already_outside_when_the_canvas_appears(self):
        # The pointer waits above and left of where the canvas will be; the question is answered
        # from the keyboard, so the pointer does not move again before the canvas is there.
        self.expect_dialog("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"])
        left, top = self.page.script(
            "const r = document.getElementById('splinora-stage').getBoundingClientRect(); return [r.left, r.top];")
        x, y = int(left) - 60, int(top) - 20
        actions = ActionBuilder(self.page.driver)
        actions.pointer_action.move_to_location(x, y)
        actions.perform()
        ActionChains(self.page.driver).send_keys(Keys.TAB).send_keys(Keys.ENTER).perform()
        self.page.wait_canvas()
        first = self.page.wait_shot(lambda s: s.lit_count(0, 1, 60, 14) > 20, what="the status line")
        digits = self.learn_digits()
        # The position is read against the canvas as it is shown once it is there (the page puts it
        # on whole pixels, wherever the stage's box fell).
        shown_left, shown_top, shown_width, _ = self.page.canvas_box()
        scale = shown_width / 800.0
        self.assertEqual((self.read(first, self.X_COLUMN, digits), self.read(first, self.Y_COLUMN, digits, 5)),
                         (str(math.floor((x - shown_left) / scale)), str(599 - math.floor((y - shown_top) / scale))))


if __name__ == "__main__":
    scenario.main()
