"""The operations at t on the page: X splits a cubic at t = 0.5 into two curves whose points lie
between the units, written as version 2 of the drawing file; Ctrl+Z gives the one curve back as
version 1; R raises the degree; the Split at t and Raise degree buttons do the same. A link of version 2 with decimals of every kind opens and is written
again byte for byte, through the page's own shortest decimals (its C++ library has no float
to_chars)."""
import base64

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

import page
import scenario

CONTROL = [(100, 500), (250, 300), (450, 300), (600, 500)]
CUBIC_TEXT = "splinora drawing 1\nbezier finished 100 99 250 299 450 299 600 99\n"
SPLIT_TEXT = ("splinora drawing 2\nbezier finished 100 99 175 199 262.5 249 350 249\n"
              "bezier finished 350 249 437.5 249 525 199 600 99\n")
RAISED_TEXT = ("splinora drawing 2\nbezier finished 100 99 175 199 262.5 249 350 249\n"
               "bezier finished 350 249 415.625 249 481.25 224 543.75 174 600 99\n")
DECIMALS_TEXT = ("splinora drawing 2\n"
                 "bezier finished 0.1 0.2 123.456 0.33333334 -999999.94 1000000 "
                 "0.000000000000000000000000000000000000000000001 7 -0.3 16777 391.25 0.0001\n"
                 "ferguson finished 400 100 600.5 100 | 0 50.125 1999999.9 -80\n")


class Operations(scenario.Scenario):
    def drawing(self):
        return self.page.script("return UTF8ToString(_webDrawingText())")

    def control_z(self):
        ActionChains(self.page.driver).key_down(Keys.CONTROL).key_down("z").pause(0.05).key_up("z") \
            .key_up(Keys.CONTROL).perform()
        self.page.settle()

    def test_x_splits_the_cubic_r_raises_a_half_and_ctrl_z_gives_each_back(self):
        self.start_windowed()
        self.page.tap(" ")
        for spot in CONTROL[:3]:
            self.page.click(*spot)
        self.page.click(*CONTROL[3], button=MouseButton.RIGHT)
        self.page.wait(lambda: self.drawing() == CUBIC_TEXT, what="the cubic")
        self.page.tap("x")
        self.page.wait(lambda: self.drawing() == SPLIT_TEXT, what="the two halves as version 2")
        self.page.tap("r")
        self.page.wait(lambda: self.drawing() == RAISED_TEXT, what="the second half at degree 4")
        self.control_z()
        self.page.wait(lambda: self.drawing() == SPLIT_TEXT, what="Ctrl+Z: the halves again")
        self.control_z()
        self.page.wait(lambda: self.drawing() == CUBIC_TEXT, what="Ctrl+Z: the one cubic, version 1 again")
        # The same by the page's buttons, for a finger or a pointer without a keyboard.
        page.press_control(self.page, "Split at t")
        self.page.wait(lambda: self.drawing() == SPLIT_TEXT, what="Split at t: the two halves")
        page.press_control(self.page, "Raise degree")
        self.page.wait(lambda: self.drawing() == RAISED_TEXT, what="Raise degree: the second half at degree 4")

    def test_a_link_of_decimals_is_written_again_byte_for_byte(self):
        fragment = base64.urlsafe_b64encode(DECIMALS_TEXT.encode()).decode().rstrip("=")
        self.page.driver.get("about:blank")
        self.page.driver.get(self.server.url + "#d=" + fragment)
        self.start_windowed()
        self.page.wait(lambda: self.drawing() == DECIMALS_TEXT, what="the drawing of the link, the same bytes")


if __name__ == "__main__":
    scenario.main()
