"""The program's keys where the user expects them: on the canvas and on the page itself, never in a
text field or another control of a page that holds the program (nor in the page's own buttons,
whose Space presses them); Tab moves the focus, never the program; after a message box the canvas
has the keyboard again."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import page
import scenario
from drawing_test import text_band
from lifecycle_test import FALLBACK_QUESTION, MODE_CAPTION


def ferguson_shown(shot):
    return shot.lit_count(*text_band(0, 31, 33)) > 0  # "Ferguson" is two columns longer than "Bezier"


class KeysBelongToTheFocus(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def focused(self):
        return self.page.script("const f = document.activeElement; return f.id || f.tagName;")

    def curve_begun(self):
        """Whether a curve is waiting for points: two clicks draw its first line (blue for a Bezier,
        red for a Ferguson); K then deletes whatever there was."""
        self.page.click(200, 400)
        self.page.click(500, 250)
        self.page.move(650, 450)
        shot = self.page.shot()
        begun = shot.lit_count(300, 300, 400, 380, lambda c: page.is_blue(c) or page.is_red(c)) > 0
        self.page.tap("k")
        return begun

    def test_fields_and_controls_of_a_holding_page_keep_their_keys(self):
        # What a course page holding the program might have beside it.
        self.page.script("""
            const holder = document.createElement('div');
            holder.id = 'holder';
            holder.innerHTML = '<input id="field"><textarea id="notes"></textarea>' +
                '<select id="choice"><option>1</option><option>2</option></select>' +
                '<div id="editable" contenteditable="true">x</div><button id="theirs" type="button">Theirs</button>';
            document.body.prepend(holder);
            window.theirClicks = 0;
            document.getElementById('theirs').addEventListener('click', () => window.theirClicks++);""")
        for element in ("field", "notes", "choice", "editable", "theirs"):
            with self.subTest(focus=element):
                self.page.script("document.getElementById(arguments[0]).focus()", element)
                ActionChains(self.page.driver).send_keys("2").send_keys(Keys.SPACE).perform()
                self.page.settle()
                self.page.settle()
                self.assertEqual(self.focused(), element)
                self.assertFalse(ferguson_shown(self.page.shot()), "2 reached the program")
                self.assertFalse(self.curve_begun(), "space reached the program")
        self.assertEqual(self.page.script("return window.theirClicks"), 1)
        self.assertEqual(self.page.script("return document.getElementById('field').value"), "2 ")

    def test_space_on_the_pages_button_presses_only_the_button(self):
        page.control(self.page, "Ferguson").send_keys(Keys.SPACE)
        self.page.wait_shot(ferguson_shown, what="Space on the Ferguson button")
        self.assertFalse(self.curve_begun(), "the same Space also began a curve")

    def test_keys_on_the_canvas_and_on_the_page_itself(self):
        for focus in ("canvas", "page"):
            with self.subTest(focus=focus):
                if focus == "page":
                    self.page.script("document.activeElement.blur()")
                self.assertEqual(self.focused(), "splinora-canvas" if focus == "canvas" else "BODY")
                self.page.tap("2")
                self.page.wait_shot(ferguson_shown, what="2 to choose Ferguson")
                self.page.tap("1")
                self.page.wait_shot(lambda s: not ferguson_shown(s), what="1 to choose Bezier")

    def test_tab_is_never_taken(self):
        ActionChains(self.page.driver).send_keys(Keys.TAB).perform()
        self.assertEqual(self.page.script("return document.activeElement.textContent"), "New curve")
        ActionChains(self.page.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.focused(), "splinora-canvas")


class FocusAfterABox(scenario.Scenario):
    headers = {"Permissions-Policy": "fullscreen=()"}  # full screen refused: boxes while the program runs

    def test_the_canvas_has_the_keyboard_after_the_boxes(self):
        self.start_windowed()
        # The Full screen button pressed from the keyboard, so the focus is on it when the boxes open.
        button = page.control(self.page, "Full screen")
        button.send_keys(Keys.ENTER)
        self.expect_dialog(MODE_CAPTION, "The graphics mode is not supported.", ["OK"])
        self.page.answer("OK")
        self.expect_dialog("Chyba", FALLBACK_QUESTION, ["Yes", "No"])
        self.page.answer("Yes")
        self.page.wait_shot(lambda s: s.lit_count(0, 1, 60, 14) > 20, what="the program in the page again")
        self.page.wait(lambda: self.page.script("return document.activeElement.id") == "splinora-canvas", 5,
                       "the canvas to have the focus")
        self.page.tap("2")
        self.page.wait_shot(ferguson_shown, what="a key to reach the program")


if __name__ == "__main__":
    scenario.main()
