"""The page's buttons as a finger and a mouse use them: Finish ends every curve at its last placed
point (four taps and Finish are a cubic through the fourth tap; a mouse's Finish adds no point under
the button), Take back takes the last click back, Instrument keys holds I like Help holds H, the
Construction, Curvature and Play t buttons show what the program has however it was switched, and a
fine step of t from its button leaves a Shift held on the keyboard held. The curves are judged from
the drawing text the program writes (what S saves), t from the readout the program shows."""
from selenium.webdriver.common.keys import Keys

import page
import scenario
from chord_test import readout

HELP_AREA = (100, 47, 740, 320)  # where a help screen's lines are


class Buttons(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()
        self.fingers = None

    def finger(self):
        """Touch from now on (the browser then makes mouse events of its own, so taps alone follow)."""
        if self.fingers is None:
            self.fingers = page.Fingers(self.page)
            self.addCleanup(self.fingers.close)
        return self.fingers

    def drawing(self):
        """The curve lines of the drawing the program would save now."""
        text = self.page.script("return UTF8ToString(_webDrawingText())")
        lines = text.split("\n")
        self.assertEqual(lines[0], "splinora drawing 1")
        return [line for line in lines[1:] if line]

    def tap(self, spot):
        self.finger().tap(*self.page._at(*spot))
        self.page.settle()

    def tap_control(self, label):
        self.finger().tap(*page.control_centre(self.page, label))
        self.page.settle()

    def pressed(self, label):
        return page.control(self.page, label).get_attribute("aria-pressed")

    def wait_pressed(self, label, value, what):
        self.page.wait(lambda: self.pressed(label) == value, 5, "%s to show %s (%s)" % (label, value, what))

    @staticmethod
    def scene(spot):
        """A canvas pixel as the drawing file's scene units, y upwards."""
        return "%d %d" % (spot[0], 599 - spot[1])

    def test_four_taps_and_finish_are_a_cubic_ending_at_the_fourth_tap(self):
        taps = [(120, 480), (260, 200), (480, 230), (600, 470)]
        self.tap_control("New curve")
        for spot in taps:
            self.tap(spot)
        placed = self.page.wait(lambda: [line for line in self.drawing() if len(line.split()) == 2 + 2 * len(taps)],
                                10, "the four taps as placed points")[0].split()[2:]
        last = [int(v) for v in placed[-2:]]
        self.assertLessEqual(max(abs(last[0] - taps[-1][0]), abs(last[1] - (599 - taps[-1][1]))), 1,
                             "the fourth point is not under the fourth tap")
        self.tap_control("Finish")
        self.page.wait(lambda: "finished" in self.drawing()[0], 10, "Finish")
        self.assertEqual(self.drawing(), ["bezier finished " + " ".join(placed)],
                         "not the cubic of the four taps")

    def test_a_mouse_click_on_finish_adds_no_point_and_finishes_every_curve(self):
        # A Bezier curve of three clicks and a Ferguson curve whose last point waits for its vector.
        page.press_control(self.page, "New curve")
        page.press_control(self.page, "Ferguson")
        page.press_control(self.page, "New curve")
        bezier_clicks = [(150, 450), (350, 150), (560, 420)]
        for spot in bezier_clicks:
            self.page.click(*spot)  # placed on both curves: points of the one, point, vector, point of the other
        vector = "%d %d" % (bezier_clicks[1][0] - bezier_clicks[0][0], bezier_clicks[0][1] - bezier_clicks[1][1])
        self.page.wait(lambda: self.drawing() == [
            "bezier open " + " ".join(self.scene(s) for s in bezier_clicks),
            "ferguson open %s %s | %s" % (self.scene(bezier_clicks[0]), self.scene(bezier_clicks[2]), vector)], 10,
            "the clicks")
        page.press_control(self.page, "Finish")  # the pointer is on the button, below the canvas
        self.page.wait(lambda: all("finished" in line for line in self.drawing()), 10, "Finish")
        self.assertEqual(self.drawing(), [
            "bezier finished " + " ".join(self.scene(s) for s in bezier_clicks),
            "ferguson finished " + self.scene(bezier_clicks[0]) + " | " + vector])

    def test_take_back_takes_the_last_click_back(self):
        page.press_control(self.page, "New curve")
        clicks = [(150, 450), (350, 150), (560, 420)]
        for spot in clicks:
            self.page.click(*spot)
        self.page.wait(lambda: self.drawing() == ["bezier open " + " ".join(self.scene(s) for s in clicks)], 10,
                       "the clicks")
        page.press_control(self.page, "Take back")
        self.page.wait(lambda: self.drawing() == ["bezier open " + " ".join(self.scene(s) for s in clicks[:2])], 10,
                       "the last click taken back")
        self.assertEqual(self.page.script("return document.activeElement.id"), "splinora-canvas")
        self.tap_control("Take back")
        self.tap_control("Take back")
        self.tap_control("Take back")  # nothing left: harmless
        self.page.wait(lambda: self.drawing() == ["bezier open"], 10, "every click taken back")

    def test_instrument_keys_hold_i_until_pressed_again(self):
        self.page.move(700, 300)
        self.assertEqual(self.pressed("Instrument keys"), "false")
        page.press_control(self.page, "Instrument keys")
        self.page.wait_shot(lambda s: s.lit_count(*HELP_AREA) > 500, what="the instruments' help screen")
        self.assertEqual(self.pressed("Instrument keys"), "true")
        for _ in range(5):  # many frames later, still there
            self.page.settle()
        self.assertGreater(self.page.shot().lit_count(*HELP_AREA), 500)
        self.tap_control("Instrument keys")
        self.page.wait_shot(lambda s: s.lit_count(*HELP_AREA) == 0, what="the help screen to go")
        self.wait_pressed("Instrument keys", "false", "the button pressed again")
        self.page.key_down("i")
        self.wait_pressed("Instrument keys", "true", "I held on the keyboard")
        self.page.key_up("i")
        self.wait_pressed("Instrument keys", "false", "I let go")

    def test_the_instrument_buttons_show_what_the_program_has(self):
        for label, key in (("Construction", "t"), ("Curvature", "c"), ("Play t", "p")):
            with self.subTest(label=label):
                self.assertEqual(self.pressed(label), "false")
                self.page.tap(key)
                self.wait_pressed(label, "true", "its key")
                page.press_control(self.page, label)
                self.wait_pressed(label, "false", "the button")
                self.tap_control(label)
                self.wait_pressed(label, "true", "the button tapped")
                self.page.tap(key)
                self.wait_pressed(label, "false", "its key again")
        # The sweep paused by an arrow shows on Play t, which nobody pressed.
        page.press_control(self.page, "Play t")
        self.wait_pressed("Play t", "true", "the sweep playing")
        self.page.tap(Keys.ARROW_LEFT)
        self.wait_pressed("Play t", "false", "the arrow's pause")

    def test_a_fine_step_button_leaves_a_held_shift_held(self):
        self.page.move(700, 300)
        page.press_control(self.page, "Construction")
        self.page.wait_shot(lambda s: s.lit_count(0, 561, 40, 574) > 20, what="the readout")
        at_half = readout(self.page.shot())
        # The readout at 0.52, by the button alone, and back.
        page.press_control(self.page, "t + 0.01")
        page.press_control(self.page, "t + 0.01")
        at_52 = readout(self.page.wait_shot(lambda s: readout(s) != at_half, what="t to move"))
        page.press_control(self.page, "t \u2212 0.01")
        page.press_control(self.page, "t \u2212 0.01")
        self.page.wait_shot(lambda s: readout(s) == at_half, what="t back at 0.5")

        # Shift held on the keyboard: the button's step, then Right with the same Shift still down.
        self.page.key_down(Keys.SHIFT)
        self.page.settle()
        page.press_control(self.page, "t + 0.01")
        self.page.tap(Keys.ARROW_RIGHT)
        self.page.key_up(Keys.SHIFT)
        self.page.settle()
        self.page.settle()
        self.assertTrue(readout(self.page.shot()) == at_52, "the button let the keyboard's Shift go: t is not 0.52")


if __name__ == "__main__":
    scenario.main()
