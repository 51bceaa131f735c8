"""Shift and an arrow as one quick chord on the page, each stroke a WebDriver key action with no pause
after the one before (the page may draw a frame between any two, or none): whichever comes first and
whichever is let go first, a Shift down at some moment of the arrow's press steps t by 0.01. t is
judged from the readout against the readouts the page itself shows at 0.51 and 0.55, reached with
slow presses."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import scenario

SHIFT, RIGHT, LEFT = Keys.SHIFT, Keys.ARROW_RIGHT, Keys.ARROW_LEFT


def readout(shot):
    """The readout's two rows along the bottom (text rows 35 and 36); t is on the upper one."""
    return [shot.at(x, y) for y in range(560, 592) for x in range(0, 220)]


class Chords(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()
        self.page.move(700, 300)
        self.page.tap("t")  # the construction on: the readout shows t
        self.page.wait_shot(lambda s: s.lit_count(0, 561, 40, 574) > 20, what="the readout")

    def now(self):
        return readout(self.page.shot())

    def slow_step(self, arrow, with_shift):
        """An arrow pressed for a while, with Shift held around it when asked, as a slow hand does."""
        before = self.now()
        if with_shift:
            self.page.key_down(SHIFT)
            self.page.settle()
        self.page.tap(arrow)
        if with_shift:
            self.page.key_up(SHIFT)
        return readout(self.page.wait_shot(lambda s: readout(s) != before, what="t to move"))

    def strokes(self, sequence):
        """("+", key) down, ("-", key) up, all in one action list with no pause; "frame" ends the list
        and waits for frames, as a few milliseconds between two strokes would."""
        chain = ActionChains(self.page.driver)
        for stroke in sequence:
            if stroke == "frame":
                chain.perform()
                self.page.settle()
                chain = ActionChains(self.page.driver)
            elif stroke[0] == "+":
                chain.key_down(stroke[1])
            else:
                chain.key_up(stroke[1])
        chain.perform()
        self.page.settle()
        self.page.settle()

    def test_shift_at_any_moment_of_the_arrows_press_steps_by_a_hundredth(self):
        at_half = self.now()
        coarse = self.slow_step(RIGHT, False)
        self.assertTrue(self.slow_step(LEFT, False) == at_half, "Left did not take t back to 0.5")
        fine = self.slow_step(RIGHT, True)
        self.assertTrue(fine != coarse, "the fine and the coarse step read the same")
        self.assertTrue(self.slow_step(LEFT, True) == at_half, "Shift and Left did not take t back to 0.5")

        names = {SHIFT: "Shift", RIGHT: "Right"}
        cases = [
            ([("+", SHIFT), ("+", RIGHT), ("-", RIGHT), ("-", SHIFT)], True),
            ([("+", SHIFT), ("+", RIGHT), ("-", SHIFT), ("-", RIGHT)], True),  # Shift let go first
            ([("+", RIGHT), ("+", SHIFT), ("-", SHIFT), ("-", RIGHT)], True),  # Shift within the arrow's press
            ([("+", RIGHT), ("+", SHIFT), ("-", RIGHT), ("-", SHIFT)], True),  # the arrow first
            # A frame saw Shift, which was let go before any frame saw the arrow.
            ([("+", SHIFT), "frame", ("+", RIGHT), ("-", SHIFT), ("-", RIGHT)], True),
            ([("+", SHIFT), "frame", ("+", RIGHT), ("-", RIGHT), ("-", SHIFT)], True),
            # A frame stepped with the arrow before Shift came.
            ([("+", RIGHT), "frame", ("+", SHIFT), ("-", SHIFT), ("-", RIGHT)], True),
            ([("+", RIGHT), "frame", ("+", SHIFT), ("-", RIGHT), ("-", SHIFT)], True),
            ([("+", RIGHT), ("-", RIGHT)], False),
            ([("+", RIGHT), ("-", RIGHT), "frame", ("+", SHIFT), ("-", SHIFT)], False),  # Shift after the press
        ]
        for sequence, fine_step in cases:
            named = " ".join(s if s == "frame" else s[0] + names[s[1]] for s in sequence)
            with self.subTest(strokes=named):
                self.assertTrue(self.now() == at_half, "t is not at 0.5 before the chord")
                self.strokes(sequence)
                got = self.now()
                self.assertTrue(got in (fine, coarse), "t reads neither 0.51 nor 0.55")
                self.slow_step(LEFT, got == fine)  # back to 0.5 first, so one wrong step fails one case
                self.assertEqual("0.51" if got == fine else "0.55", "0.51" if fine_step else "0.55")


if __name__ == "__main__":
    scenario.main()
