"""A key that answers the page's dialog is the dialog's: Escape that closes the "Open drawing" box and
is still held, repeating, after the box has gone does not end the program; the next Escape does."""
import os
import tempfile

from selenium.webdriver.common.by import By

import scenario


class BoxEscape(scenario.Scenario):
    def escape(self, kind, repeat=False):
        # A key event as the keyboard sends it; while the key is held, the same down marked a repeat.
        self.page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": kind, "key": "Escape", "code": "Escape", "windowsVirtualKeyCode": 27, "autoRepeat": repeat})

    def test_a_held_escape_closes_the_refusal_and_its_repeats_are_not_the_programs(self):
        self.start_windowed()
        folder = tempfile.mkdtemp(prefix="splinora-box-escape-")
        bad = os.path.join(folder, "bad.splinora")
        with open(bad, "w") as f:
            f.write("not a drawing\n")
        picker = self.page.driver.find_element(By.ID, "splinora-open-file")
        self.page.script("arguments[0].hidden = false", picker)  # as the button's click opens it
        picker.send_keys(bad)
        self.page.wait_dialog()
        self.escape("rawKeyDown")
        self.page.wait(lambda: self.page.dialog() is None, 10, "Escape to close the box")
        for _ in range(5):
            self.escape("rawKeyDown", repeat=True)
        self.escape("keyUp")
        self.page.settle()  # a frame has seen the repeats
        self.assertIsNone(self.page.exit_code(), "the Escape that closed the box ended the program")
        self.expect_crosshair_at(400, 300)  # and the program goes on drawing
        self.page.tap("\ue00c")  # Escape
        self.expect_end(27)


if __name__ == "__main__":
    scenario.main()
