"""The page's life: the start-up question answered either way, a refused full screen, a missing font,
full screen left by the browser, the page opened from a file, and Escape ending the program with
its exit code and an offer to start again that has the focus."""
import os
import struct

from selenium.webdriver.common.keys import Keys

import page
import scenario

MODE_CAPTION = "Chyba pri inicializacii grafickeho rezimu"
FALLBACK_QUESTION = "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?"


class Question(scenario.Scenario):
    def test_no_gives_the_canvas_in_the_page(self):
        self.start_windowed()
        self.assertIsNone(self.page.fullscreen())
        self.assertEqual(self.page.canvas_box()[2:], [800, 600])
        self.assertEqual(self.page.script("return document.activeElement.id"), "splinora-canvas")

    def test_yes_puts_the_stage_in_full_screen(self):
        self.expect_dialog("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"])
        self.page.answer("Yes")
        self.page.wait(self.page.fullscreen, 10, "full screen")
        self.assertEqual(self.page.fullscreen(), "splinora-stage")
        self.assertIsNone(self.page.dialog(), "full screen was granted, yet a box is open")
        # The 800 x 600 scene fills the screen at its own shape, with the crosshair under the
        # pointer there too.
        self.page.wait_shot(lambda shot: shot.lit_count(0, 1, 60, 14) > 20, what="the status line")
        screen = self.page.script("return [window.innerWidth, window.innerHeight]")
        left, top, width, height = self.page.canvas_box()
        self.assertAlmostEqual(width / height, 800 / 600, places=2)
        self.assertTrue(abs(width - screen[0]) < 1 or abs(height - screen[1]) < 1, (width, height, screen))
        self.expect_crosshair_at(250, 420, page.is_lit)


class RefusedFullScreen(scenario.Scenario):
    # The server forbids full screen, as a page in a frame without the permission has it.
    headers = {"Permissions-Policy": "fullscreen=()"}

    def refuse(self, answer):
        self.expect_dialog("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"])
        self.page.answer("Yes")
        self.expect_dialog(MODE_CAPTION, "The graphics mode is not supported.", ["OK"])
        self.page.answer("OK")
        self.expect_dialog("Chyba", FALLBACK_QUESTION, ["Yes", "No"])
        self.page.answer(answer)

    def test_yes_goes_on_in_the_page(self):
        self.refuse("Yes")
        self.page.wait_canvas()
        self.assertIsNone(self.page.fullscreen())
        self.page.wait_shot(lambda shot: shot.lit_count(0, 1, 60, 14) > 20, what="the status line")

    def test_no_closes_the_program(self):
        self.refuse("No")
        self.expect_dialog("ERROR", "Program se uzavrie.", ["OK"])
        self.page.answer("OK")
        self.expect_end(0)


class MissingFont(scenario.Scenario):
    without = ("data/font.bmp",)

    def test_each_message_in_order_then_the_end(self):
        self.expect_dialog("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"])
        self.page.answer("No")
        # The font's message (its Windows-1250 letters shown as such), then the set-up's.
        for caption, text in (("data/font.bmp", "Chyba na\u010d\u00edtania obr\u00e1zka."),
                              ("ERROR", "Chyba pri inicializ\u00e1cii.")):
            self.expect_dialog(caption, text, ["OK"])
            self.page.answer("OK")
        self.expect_end(0)


class OddSizedFont(scenario.Scenario):
    """A font picture whose sides are not powers of two, which the desktop program draws: WebGL 1
    samples such a texture only with edge clamping, where the desktop's default is to repeat."""

    def prepare(self, served):
        width, height = 100, 75  # rows of 300 bytes: no fill bytes
        pixels = bytes([200]) * (width * height * 3)  # every cell a light square
        header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
        with open(os.path.join(served, "data", "font.bmp"), "wb") as font:
            font.write(header + info + pixels)

    def test_the_status_line_shows(self):
        self.start_windowed()  # waits for lit text in the status line


class HeldF1(scenario.Scenario):
    def press(self, repeat):
        # A key event as the keyboard sends it while the key is held: the same down, marked a repeat.
        self.page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "rawKeyDown", "key": "F1", "code": "F1", "windowsVirtualKeyCode": 112, "autoRepeat": repeat})
        self.page.settle()

    def test_each_repeat_switches_the_mode_once_more(self):
        self.start_windowed()
        self.press(False)
        self.page.wait(self.page.fullscreen, 10, "the first F1 to switch to full screen")
        self.press(True)
        self.page.wait(lambda: self.page.fullscreen() is None and self.page.canvas_box(), 10,
                       "the repeat to switch back to the page")
        self.assertEqual(self.page.canvas_box()[2:], [800, 600])


class BrowserLeavesFullScreen(scenario.Scenario):
    def test_the_next_f1_goes_back_to_full_screen(self):
        self.start_windowed()
        self.page.tap(Keys.F1)
        self.page.wait(self.page.fullscreen, 10, "F1 to switch to full screen")
        # The browser's own Escape cannot be pressed headless; its API leaves full screen the same way.
        self.page.script("document.exitFullscreen()")
        self.page.wait(lambda: self.page.fullscreen() is None, 10, "the browser to leave full screen")
        self.page.wait(lambda: (self.page.canvas_box() or [0, 0, 0, 0])[2:] == [800, 600], 10,
                       "the canvas back in the page")
        self.expect_crosshair_at(300, 300)
        self.page.tap(Keys.F1)
        self.page.wait(self.page.fullscreen, 10, "one F1 to go back to full screen")
        self.page.wait_shot(lambda shot: shot.lit_count(0, 1, 60, 14) > 20, what="the status line in full screen")


class HeldH(scenario.Scenario):
    def test_help_screen_stays_through_f1_both_ways(self):
        self.start_windowed()
        self.page.move(30, 560)  # away from the help text
        help_shown = lambda shot: shot.lit_count(100, 47, 740, 320) > 500
        self.page.key_down("h")
        self.page.wait_shot(help_shown, what="the help screen")
        for switch in ("to full screen", "back to the page"):
            with self.subTest(switch=switch):
                self.page.tap(Keys.F1)
                self.page.wait(lambda: (self.page.fullscreen() is not None) == (switch == "to full screen"), 10,
                               "F1 to switch " + switch)
                self.page.wait_shot(help_shown, what="the help screen after the switch " + switch)
        self.page.key_up("h")
        self.page.wait_shot(lambda shot: shot.lit_count(100, 47, 740, 320) == 0, what="the help screen to go")


class EndingInFullScreen(scenario.Scenario):
    def test_escape_gives_its_code_whatever_comes_while_full_screen_is_left(self):
        self.start_windowed()
        self.page.tap(Keys.F1)
        self.page.wait(self.page.fullscreen, 10, "F1 to switch to full screen")
        # The browser takes its time to leave full screen; the pointer moves over the canvas then.
        # On the desktop such a move comes after the loop has taken its last message.
        self.page.script("""const leave = document.exitFullscreen.bind(document);
                            document.exitFullscreen = () => new Promise(done => setTimeout(done, 1500)).then(leave);""")
        left, top, width, height = self.page.canvas_box()
        self.page.key_down(Keys.ESCAPE)
        # The ending has begun once the pointer is shown again over the stage.
        self.page.wait(lambda: self.page.script(
            "return !document.getElementById('splinora-stage').classList.contains('pointer-hidden')"), 10,
            "the program to begin ending")
        for step in range(5):
            self.page.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": "mouseMoved", "x": int(left + width / 2) + step, "y": int(top + height / 2)})
        self.expect_end(27)


class OpenedFromFile(scenario.Scenario):
    def test_the_page_says_it_must_be_served(self):
        self.page.driver.get("file://" + os.path.join(self.folder, "page", "index.html"))
        text = self.page.wait(self.page.status_text, 10, "the page's note")
        self.assertIn("must be served over HTTP", text)
        self.assertIn("tools/run.sh --web", text)
        self.assertIsNone(self.page.dialog(), "the program started from a file")


class Ending(scenario.Scenario):
    def test_escape_ends_with_its_key_code_and_offers_to_start_again(self):
        self.start_windowed()
        self.page.tap(Keys.ESCAPE)
        # The last message before the end is Escape's own, whose code is 27.
        self.expect_end(27)
        # The offer has the keyboard: Enter or space takes it.
        self.assertEqual(self.page.script("return document.activeElement.textContent"), "Start again")
        self.page.driver.find_element("xpath", "//button[text()='Start again']").click()
        self.expect_dialog("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"])


if __name__ == "__main__":
    scenario.main()
