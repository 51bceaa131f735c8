"""The page's buttons for the keys, each by its label: one press and release of its key (Finish ending
the curves at their placed points; Help holding H until pressed again), Bezier, Ferguson and Help
showing what the program has, Full screen asked for within the click, End ending with Escape's
code; pressed with a pointer they leave the focus on the canvas, and Tab reaches each one with its
focus shown."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import page
import scenario
from drawing_test import bezier_at, lerp, text_band

LABELS = ["New curve", "Bezier", "Ferguson", "Finish", "Take back", "Delete all", "Help", "Full screen", "End"]
HELP_AREA = (100, 47, 740, 320)


class Controls(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def drawn(self, shot, spot, test=page.is_white):
        return shot.near(spot[0], spot[1], test)

    def ferguson_shown(self, shot):
        return shot.lit_count(*text_band(0, 31, 33)) > 0  # "Ferguson" is two columns longer than "Bezier"

    def pressed(self, label):
        return page.control(self.page, label).get_attribute("aria-pressed")

    def focused(self):
        return self.page.script("const f = document.activeElement; return f.id || f.textContent;")

    def test_the_buttons_and_the_key_hints(self):
        self.assertEqual(page.controls(self.page), LABELS)
        self.assertEqual(self.page.script("""return Array.from(document.querySelectorAll('#splinora-controls button'))
                                             .map(b => b.type + (b.disabled ? ' disabled' : ''));"""),
                         ["button"] * len(LABELS))
        self.assertIn("Hold H for help.", self.page.script("return document.querySelector('footer').textContent"))
        # A fine pointer: at least 24 CSS pixels high (a coarse one's 44 are the touch scenario's).
        heights = self.page.script("""return Array.from(document.querySelectorAll('#splinora-controls button'))
                                      .map(b => b.getBoundingClientRect().height);""")
        self.assertTrue(all(h >= 24 for h in heights), heights)

    def test_type_buttons_choose_and_show_the_type_also_chosen_by_keys(self):
        for how, choice in (("button", "Ferguson"), ("button", "Bezier"), ("key", "2"), ("key", "1")):
            with self.subTest(how=how, choice=choice):
                if how == "button":
                    page.press_control(self.page, choice)
                else:
                    self.page.tap(choice)
                ferguson = choice in ("Ferguson", "2")
                self.page.wait_shot(lambda s: self.ferguson_shown(s) == ferguson, what="the type text")
                self.page.wait(lambda: (self.pressed("Bezier"), self.pressed("Ferguson"))
                               == (("false", "true") if ferguson else ("true", "false")), 5, "the buttons to show it")
                # A press with the mouse leaves the keyboard with the canvas.
                self.assertEqual(self.focused(), "splinora-canvas")

    def test_new_curve_finish_and_delete_all(self):
        p0, p1, p2, p3 = (150, 480), (350, 180), (560, 420), (700, 150)
        page.press_control(self.page, "New curve")
        for spot in (p0, p1, p2):
            self.page.click(*spot)
        self.page.move(*p3)
        cubic = [bezier_at([p0, p1, p2, p3], t) for t in (0.25, 0.5, 0.75)]
        self.page.wait_shot(lambda s: all(self.drawn(s, q) for q in cubic)
                            and self.drawn(s, lerp(p0, p1, 0.5), page.is_blue), what="the curve the button began")
        # Finish from the keyboard, so the pointer stays on the canvas: the curve ends at its last placed
        # point all the same, not at the crosshair.
        page.control(self.page, "Finish").send_keys(Keys.ENTER)
        self.page.settle()
        quadratic = [bezier_at([p0, p1, p2], t) for t in (0.25, 0.5, 0.75)]
        self.page.wait_shot(lambda s: all(self.drawn(s, q) for q in quadratic)
                            and not self.drawn(s, lerp(p0, p1, 0.5), page.is_blue), what="the curve finished")
        self.assertFalse(self.drawn(self.page.shot(), cubic[1]), "the crosshair taken as the last point")
        page.press_control(self.page, "Delete all")
        self.page.wait_shot(lambda s: not any(self.drawn(s, q) for q in quadratic), what="Delete all")

    def test_help_stays_until_pressed_again(self):
        self.page.move(30, 560)
        page.press_control(self.page, "Help")
        self.page.wait_shot(lambda s: s.lit_count(*HELP_AREA) > 500, what="the help screen")
        self.assertEqual(self.pressed("Help"), "true")
        for _ in range(5):  # many frames later, still there
            self.page.settle()
        self.assertGreater(self.page.shot().lit_count(*HELP_AREA), 500)
        page.press_control(self.page, "Help")
        self.page.wait_shot(lambda s: s.lit_count(*HELP_AREA) == 0, what="the help screen to go")
        self.page.wait(lambda: self.pressed("Help") == "false", 5, "Help to show it is off")
        # H held on the keyboard shows on the button too.
        self.page.key_down("h")
        self.page.wait(lambda: self.pressed("Help") == "true", 5, "Help to show the held H")
        self.page.key_up("h")
        self.page.wait(lambda: self.pressed("Help") == "false", 5, "Help to show H let go")

    def test_full_screen_within_the_click_and_back(self):
        # A script of the page is refused full screen once the last gesture (the answer to the
        # question) has run out: only a person's gesture is granted it.
        self.page.wait(lambda: not self.page.script("return navigator.userActivation.isActive"), 20,
                       "the question's click to run out")
        refused = self.page.driver.execute_async_script("""const done = arguments[0];
            document.getElementById('splinora-stage').requestFullscreen().then(() => done(false), () => done(true));""")
        self.assertTrue(refused)
        page.press_control(self.page, "Full screen")
        self.page.wait(self.page.fullscreen, 10, "the button to switch to full screen")
        self.assertEqual(self.page.fullscreen(), "splinora-stage")
        self.page.wait_shot(lambda s: s.lit_count(0, 1, 60, 14) > 20, what="the status line in full screen")
        self.page.tap(Keys.F1)
        self.page.wait(lambda: self.page.fullscreen() is None and self.page.canvas_box(), 10, "F1 back to the page")

    def test_end_ends_with_escapes_code(self):
        page.press_control(self.page, "End")
        self.expect_end(27)
        self.assertEqual(self.page.script("""return Array.from(document.querySelectorAll('#splinora-controls button'))
                                             .filter(b => !b.disabled).length;"""), 0)

    def test_tab_reaches_every_button_and_shows_where_it_is(self):
        self.assertEqual(self.focused(), "splinora-canvas")
        for label in LABELS:
            with self.subTest(label=label):
                ActionChains(self.page.driver).send_keys(Keys.TAB).perform()
                self.assertEqual(self.focused(), label)
                outline = self.page.script("""const s = getComputedStyle(document.activeElement);
                    return [document.activeElement.matches(':focus-visible'), s.outlineStyle, parseFloat(s.outlineWidth)];""")
                self.assertTrue(outline[0] and outline[1] != "none" and outline[2] >= 2, outline)
        # Space and Return press the focused button as any button's.
        page.control(self.page, "Ferguson").send_keys(Keys.SPACE)
        self.page.wait_shot(self.ferguson_shown, what="Space on Ferguson")
        page.control(self.page, "Bezier").send_keys(Keys.ENTER)
        self.page.wait_shot(lambda s: not self.ferguson_shown(s), what="Return on Bezier")


if __name__ == "__main__":
    scenario.main()
