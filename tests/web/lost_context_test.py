"""A drawing surface the browser takes away and gives back (WEBGL_lose_context does what a mobile
browser under memory pressure does): the page says it was lost, and once it is back the program
draws its curves and its text as before and goes on editing them; the contexts the program itself
lets go on every window switch say nothing."""
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

import page
import scenario
from drawing_test import bezier_at, lerp, text_band

NOTE_SHOWN = "const note = document.getElementById('splinora-lost'); return note && !note.hidden;"
NOTE_TEXT = "return document.getElementById('splinora-lost').textContent.trim()"
LOSE = """const canvas = document.getElementById('splinora-canvas');
          window.surface = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
          window.surface.loseContext();"""


class LostSurface(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def drawn(self, shot, spot, test=page.is_white):
        return shot.near(spot[0], spot[1], test)

    def picture(self, shot, area):
        x0, y0, x1, y1 = area
        return [shot.at(x, y) for y in range(y0, y1) for x in range(x0, x1)]

    def test_the_curves_and_text_come_back_with_the_surface(self):
        # A finished curve (the right button ends it at the pointer), and one being built whose
        # last point follows the pointer.
        finished = [(80, 560), (150, 420), (230, 440), (300, 560)]
        building = [(420, 520), (520, 330), (640, 380)]
        pointer = (700, 560)
        self.page.tap(" ")
        for spot in finished[:-1]:
            self.page.click(*spot)
        self.page.click(*finished[-1], button=MouseButton.RIGHT)
        self.page.tap(" ")
        for spot in building:
            self.page.click(*spot)
        self.page.move(*pointer)
        on_finished = [bezier_at(finished, t) for t in (0.25, 0.5, 0.75)]
        on_building = [bezier_at(building + [pointer], t) for t in (0.25, 0.5, 0.75)]
        area = (60, 300, 760, 590)  # both curves, the polygon and the crosshair; not the frame rate
        before = self.page.wait_shot(lambda s: all(self.drawn(s, p) for p in on_finished + on_building),
                                     what="the two curves")
        type_text = self.picture(before, text_band(0, 20, 33))

        self.page.script(LOSE)
        self.page.wait(lambda: self.page.script(NOTE_SHOWN), 10, "the page to say the surface was lost")
        self.assertIn("drawing surface was lost", self.page.script(NOTE_TEXT))
        # The note is over the stage, and readable there.
        self.page.wait_shot(lambda s: s.lit_count(200, 280, 600, 320) > 50, what="the note over the stage")

        self.page.script("window.surface.restoreContext()")
        self.page.wait(lambda: not self.page.script(NOTE_SHOWN), 10, "the note to go with the surface back")
        # The same picture: the curves kept, the program, buffer and font texture made again.
        after = self.page.wait_shot(lambda s: self.picture(s, area) == self.picture(before, area),
                                    what="the curves drawn as before the loss")
        self.assertEqual(self.picture(after, text_band(0, 20, 33)), type_text, "the status line's type text")
        self.assertGreater(after.lit_count(0, 1, 60, 14), 20, "the frame rate")
        self.page.key_down("h")
        self.page.wait_shot(lambda s: s.lit_count(*text_band(3)) > 10, what="the help screen from the font")
        self.page.key_up("h")

        # Editing goes on: the curve being built takes another point, the finished one stays.
        added = (560, 560)
        self.page.click(*pointer)
        self.page.move(*added)
        longer = building + [pointer, added]
        self.page.wait_shot(lambda s: all(self.drawn(s, bezier_at(longer, t)) for t in (0.3, 0.6))
                            and self.drawn(s, lerp(building[-1], pointer, 0.5), page.is_blue)
                            and all(self.drawn(s, p) for p in on_finished),
                            what="a point added after the surface came back")

    def test_window_switches_let_their_surfaces_go_unsaid(self):
        # Every switch deletes the old canvas's context, which the browser reports lost too.
        for switch in ("to full screen", "back to the page"):
            self.page.tap(Keys.F1)
            self.page.wait(lambda: (self.page.fullscreen() is not None) == (switch == "to full screen"), 10,
                           "F1 to switch " + switch)
            self.page.wait_shot(lambda s: s.lit_count(0, 1, 60, 14) > 20, what="the status line " + switch)
            self.page.settle()
            self.assertFalse(self.page.script(NOTE_SHOWN), "the page said a surface was lost " + switch)
        # A surface lost and given back in the new window, too.
        self.page.script(LOSE)
        self.page.wait(lambda: self.page.script(NOTE_SHOWN), 10, "the note for the new window's surface")
        self.page.script("window.surface.restoreContext()")
        self.page.wait(lambda: not self.page.script(NOTE_SHOWN), 10, "the note to go")
        self.page.wait_shot(lambda s: s.lit_count(0, 1, 60, 14) > 20, what="the status line after the loss")


if __name__ == "__main__":
    scenario.main()
