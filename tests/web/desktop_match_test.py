"""The page draws what the desktop program draws: the same input as the desktop walkthrough, and the
pictures compared with the Linux program's (real OpenGL 1.1 in Mesa) pixel by pixel. Every lit,
blue or red pixel of either has one of its kind within one pixel in the other."""
import os

from selenium.webdriver.common.actions.mouse_button import MouseButton

import page
import scenario

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
KINDS = (("lit", page.is_lit), ("blue", page.is_blue), ("red", page.is_red))


def pixels_of(picture, test):
    # The frame rate's cells differ from run to run.
    return {(x, y) for y in range(600) for x in range(800)
            if not (y < 16 and x < 110) and test(picture.at(x, y))}


def unmatched(these, those):
    """The pixels of `these` with none of `those` within one pixel."""
    return sorted(p for p in these
                  if not any((p[0] + dx, p[1] + dy) in those for dx in (-1, 0, 1) for dy in (-1, 0, 1)))


class DesktopMatch(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def click(self, x, y, button=MouseButton.LEFT):
        self.page.click(x, y, button)

    def expect_like(self, fixture, shot):
        with open(os.path.join(FIXTURES, fixture), "rb") as f:
            desktop = page.decode_png(f.read())
        for kind, test in KINDS:
            ours, theirs = pixels_of(shot, test), pixels_of(desktop, test)
            self.assertEqual(unmatched(ours, theirs)[:10], [], "%s pixels only the page has (%s)" % (kind, fixture))
            self.assertEqual(unmatched(theirs, ours)[:10], [], "%s pixels only the desktop has (%s)" % (kind, fixture))

    def test_a_cubic_a_ferguson_segment_and_the_help_screen(self):
        self.page.move(400, 300)
        self.page.tap(" ")
        for spot in ((60, 330), (120, 100), (300, 100)):
            self.click(*spot)
        self.page.move(360, 330)
        self.click(360, 330, MouseButton.RIGHT)
        self.page.tap("2")
        self.page.tap(" ")
        for spot in ((440, 330), (500, 130), (660, 330)):
            self.click(*spot)
        self.page.move(720, 530)
        # The segment waiting for its second tangent vector: chord in blue, tangent vectors in red.
        shot = self.page.wait_shot(lambda s: s.near(690, 430, page.is_red), what="the second tangent vector")
        self.expect_like("linux_ferguson_segment.png", shot)

        self.click(720, 530)
        self.click(760, 200)
        self.click(760, 200, MouseButton.RIGHT)
        self.page.tap("1")
        self.page.tap(" ")
        self.click(50, 470)
        self.click(130, 590)
        self.page.tap(" ")
        self.click(260, 430)
        self.click(400, 590)
        self.page.move(520, 450)
        self.click(520, 450, MouseButton.RIGHT)
        self.page.move(600, 560)
        self.page.key_down("h")
        shot = self.page.wait_shot(lambda s: s.lit_count(110, 305, 520, 318) > 100, what="the help screen")
        self.page.key_up("h")
        self.expect_like("linux_help_screen.png", shot)


if __name__ == "__main__":
    scenario.main()
