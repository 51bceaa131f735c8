"""Keeping and sharing a drawing on the page, with real clicks: the buttons save the picture, the
drawing and the SVG as downloads, "Open drawing" adds a file's curves or says why not, and the link
that "Copy link" makes opens the page with the same drawing."""
import base64
import os
import tempfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.actions.mouse_button import MouseButton

import page
import scenario

# A cubic in canvas pixels (the scene's y is 599 minus the row), and where the pointer rests.
CUBIC = [(120, 480), (260, 150), (520, 170), (690, 450)]
PARKED = (700, 90)
CUBIC_TEXT = "splinora drawing 1\nbezier finished 120 119 260 449 520 429 690 149\n"


def bezier_at(points, t):
    while len(points) > 1:
        points = [(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t) for a, b in zip(points, points[1:])]
    return points[0]


class Share(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def press(self, label):
        button = self.page.driver.find_element(By.XPATH, "//nav[@id='splinora-share']/button[text()='%s']" % label)
        ActionChains(self.page.driver).move_to_element(button).click().perform()

    def draw_cubic(self):
        self.page.tap(" ")
        for spot in CUBIC[:3]:
            self.page.click(*spot)
        self.page.click(*CUBIC[3], MouseButton.RIGHT)
        self.expect_crosshair_at(*PARKED)

    def cubic_shown(self, shot):
        return all(shot.near(*bezier_at(CUBIC, t), page.is_white) for t in (0.2, 0.5, 0.8))

    @staticmethod
    def same_scene(a, b):
        """The scene between the status line and the bottom row, where the save note goes."""
        return all(a.at(x, y) == b.at(x, y) for y in range(16, 576) for x in range(800))

    def downloaded(self):
        return self.page.script("return document.body.dataset.lastDownload || null")

    def saved_text(self, name):
        return self.page.script("return FS.readFile('/Downloads/' + arguments[0], {encoding: 'utf8'})", name)

    def test_each_button_downloads_its_own_file_and_s_saves_all_three(self):
        self.draw_cubic()
        for label, name in (("Save drawing", "splinora-001.splinora"), ("Save SVG", "splinora-002.svg"),
                            ("Save picture", "splinora-003.png")):
            self.press(label)
            self.page.wait(lambda: self.downloaded() == name, 20, "the download of " + name)
        self.assertEqual(self.saved_text("splinora-001.splinora"), CUBIC_TEXT)
        self.assertIn('d="M 121 481 C 261 151 521 171 691 451"', self.saved_text("splinora-002.svg"))
        # The picture is the frame as shown: the canvas's own pixels below the status line.
        png = bytes(self.page.script("return Array.from(FS.readFile('/Downloads/splinora-003.png'))"))
        picture = page.decode_png(png)
        self.assertEqual((picture.width, picture.height), (800, 600))
        shown = self.page.shot()
        differing = sum(1 for y in range(16, 576) for x in range(800) if picture.at(x, y) != shown.at(x, y))
        self.assertEqual(differing, 0)
        for t in (0.2, 0.5, 0.8):
            x, y = bezier_at(CUBIC, t)
            self.assertTrue(any(page.is_white(picture.at(round(x) + dx, round(y) + dy))
                                for dx in (-1, 0, 1) for dy in (-1, 0, 1)), "the cubic at t = %g" % t)
        # S from the keyboard saves as on the desktop: all three, the next number.
        self.page.tap("s")
        self.page.wait(lambda: self.downloaded() is not None and self.downloaded().startswith("splinora-004"), 20,
                       "the downloads of S")
        names = self.page.script("return FS.readdir('/Downloads')")
        for extension in (".splinora", ".svg", ".png"):
            self.assertIn("splinora-004" + extension, names)
        # The note on the bottom row says so.
        self.page.wait_shot(lambda shot: shot.lit_count(0, 577, 300, 590) > 40, what="the save note")

    def test_open_drawing_adds_a_files_curves_and_refuses_a_bad_one_with_its_line(self):
        folder = tempfile.mkdtemp(prefix="splinora-open-")
        good, bad = os.path.join(folder, "cubic.splinora"), os.path.join(folder, "bad.splinora")
        with open(good, "w") as f:
            f.write(CUBIC_TEXT)
        with open(bad, "w") as f:
            f.write("splinora drawing 1\nbezier open 1 2\nbezier open 1 2 3\n")
        picker = self.page.driver.find_element(By.ID, "splinora-open-file")
        self.page.script("arguments[0].hidden = false", picker)  # as the button's click opens it
        picker.send_keys(bad)
        self.expect_dialog("Open drawing", "The drawing was not opened: line 3: an x without its y.", ["OK"])
        self.page.answer("OK")
        picker.send_keys(good)
        self.expect_crosshair_at(*PARKED)
        self.page.wait_shot(self.cubic_shown, what="the opened cubic")

    def test_the_copied_link_opens_the_page_with_the_same_drawing(self):
        self.draw_cubic()
        before = self.page.wait_shot(self.cubic_shown, what="the cubic")
        self.press("Copy link")
        link = self.page.wait(lambda: self.page.script("return document.body.dataset.link || null"), 10, "the link")
        fragment = link.split("#d=", 1)[1]
        self.assertRegex(fragment, r"^[A-Za-z0-9_-]+$")
        self.assertEqual(base64.urlsafe_b64decode(fragment + "=" * (-len(fragment) % 4)).decode(), CUBIC_TEXT)
        self.assertEqual(self.page.script("return location.href"), link)

        self.page.driver.get("about:blank")
        self.page.driver.get(link)
        self.start_windowed()
        self.expect_crosshair_at(*PARKED)
        after = self.page.wait_shot(lambda shot: self.same_scene(shot, before), what="the same picture")
        self.assertTrue(self.cubic_shown(after))


if __name__ == "__main__":
    scenario.main()
