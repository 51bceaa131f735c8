"""Keeping and sharing a drawing on the page, with real clicks: the buttons save the picture, the
drawing and the SVG as downloads, "Open drawing" adds a file's curves or says why not, and the link
that "Copy link" makes opens the page with the same drawing, and with a lesson (a focused curve, its
construction and basis functions at t = 0.25) the same picture."""
import base64
import io
import os
import random
import tempfile
import zipfile
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

import downloads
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

    @staticmethod
    def differing_but_frame_rate(a, b):
        """The canvas's pixels that differ, but for the status line's frame rate (its first ten cells)."""
        return sum(1 for y in range(600) for x in range(800) if not (y < 17 and x < 112) and a.at(x, y) != b.at(x, y))

    def notice(self):
        return self.page.script("const n = document.getElementById('splinora-notice'); return n.hidden ? null : n.textContent;")

    def test_each_button_downloads_its_own_file_and_s_saves_all_three(self):
        files = downloads.Downloads(self.page)
        self.addCleanup(files.close)
        self.draw_cubic()
        for label, name in (("Save drawing", "splinora-001.splinora"), ("Save SVG", "splinora-002.svg"),
                            ("Save picture", "splinora-003.png")):
            self.press(label)
            self.assertEqual(files.expect(1, label), [name])
        self.assertEqual(files.read("splinora-001.splinora").decode(), CUBIC_TEXT)
        self.assertIn('d="M 121 481 C 261 151 521 171 691 451"', files.read("splinora-002.svg").decode())
        # The picture is the frame as shown: the canvas's own pixels below the status line.
        picture = page.decode_png(files.read("splinora-003.png"))
        self.assertEqual((picture.width, picture.height), (800, 600))
        shown = self.page.shot()
        differing = sum(1 for y in range(16, 576) for x in range(800) if picture.at(x, y) != shown.at(x, y))
        self.assertEqual(differing, 0)
        for t in (0.2, 0.5, 0.8):
            x, y = bezier_at(CUBIC, t)
            self.assertTrue(any(page.is_white(picture.at(round(x) + dx, round(y) + dy))
                                for dx in (-1, 0, 1) for dy in (-1, 0, 1)), "the cubic at t = %g" % t)
        # S from the keyboard saves all three, the next number, as one download.
        self.page.tap("s")
        self.assertEqual(files.expect(1, "S"), ["splinora-004.zip"])
        with zipfile.ZipFile(io.BytesIO(files.read("splinora-004.zip"))) as archive:
            self.assertEqual(archive.namelist(), ["splinora-004" + e for e in (".splinora", ".svg", ".png")])
            self.assertEqual(archive.read("splinora-004.splinora").decode(), CUBIC_TEXT)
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

    def open_link(self, fragment):
        """Opens the page anew at the served address with this fragment, as a link followed."""
        self.page.driver.get("about:blank")
        self.page.driver.get(self.server.url + fragment)

    def test_the_copied_link_is_compressed_says_so_and_opens_the_same_drawing(self):
        self.page.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.server.url.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.draw_cubic()
        before = self.page.wait_shot(self.cubic_shown, what="the cubic")
        self.press("Copy link")
        self.page.wait(lambda: self.notice() == "Link copied: it opens this drawing.", 10, "the note of the copy")
        link = self.page.script("return document.body.dataset.link")
        self.assertEqual(self.page.script("return location.href"), link)
        self.assertEqual(self.page.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))"), link)
        fragment = link.split("#z=", 1)[1]
        self.assertRegex(fragment, r"^[A-Za-z0-9_-]+$")
        packed = base64.urlsafe_b64decode(fragment + "=" * (-len(fragment) % 4))
        self.assertEqual(zlib.decompress(packed, -15).decode(), CUBIC_TEXT)  # raw deflate

        self.page.driver.get("about:blank")
        self.page.driver.get(link)
        self.start_windowed()
        self.expect_crosshair_at(*PARKED)
        after = self.page.wait_shot(lambda shot: self.same_scene(shot, before), what="the same picture")
        self.assertTrue(self.cubic_shown(after))
        self.assertIsNone(self.notice())

    def test_a_link_keeps_the_lesson_and_opens_as_the_picture_it_was(self):
        self.draw_cubic()
        for key in ("f", "t") + (Keys.ARROW_LEFT,) * 5 + ("b",):
            self.page.tap(key)
        lesson_text = CUBIC_TEXT.replace("drawing 1", "drawing 2") + "lesson t 0.25 construction inset focus 1\n"
        self.page.wait(lambda: self.page.script("return UTF8ToString(_webDrawingText())") == lesson_text,
                       what="the drawing with its lesson")
        before = self.page.shot()
        self.press("Copy link")
        link = self.page.wait(lambda: self.page.script("return document.body.dataset.link || null"), 20, "the link")
        fragment = link.split("#z=", 1)[1]
        packed = base64.urlsafe_b64decode(fragment + "=" * (-len(fragment) % 4))
        self.assertEqual(zlib.decompress(packed, -15).decode(), lesson_text)

        self.page.driver.get("about:blank")
        self.page.driver.get(link)
        self.start_windowed()
        self.expect_crosshair_at(*PARKED)
        self.page.wait_shot(lambda shot: self.differing_but_frame_rate(shot, before) == 0,
                            what="the same picture, readout, construction and inset included")
        for label in ("Construction", "Basis functions"):
            self.assertEqual(page.control(self.page, label).get_attribute("aria-pressed"), "true", label)
        self.assertEqual(page.control(self.page, "Presentation").get_attribute("aria-pressed"), "false")

    def test_a_link_of_many_curves_brings_back_the_drawing_byte_for_byte(self):
        # 200 curves of random points in the scene: a link that unpacks in several pieces of 16 KiB.
        chance = random.Random(7)
        text = "splinora drawing 1\n" + "".join(
            "bezier finished " + " ".join("%d %d" % (chance.randint(0, 799), chance.randint(0, 599))
                                          for _ in range(75)) + "\n"
            for _ in range(200))
        fixture = os.path.join(self.folder, "many.splinora")
        with open(fixture, "w") as f:
            f.write(text)
        picker = self.page.driver.find_element(By.ID, "splinora-open-file")
        self.page.script("arguments[0].hidden = false", picker)
        picker.send_keys(fixture)
        self.page.wait_shot(lambda shot: shot.lit_count(0, 40, 799, 570) > 2000, 60, "the curves")
        self.press("Copy link")
        link = self.page.wait(lambda: self.page.script("return document.body.dataset.link || null"), 20, "the link")
        self.assertGreater(len(link.split('#z=', 1)[1]) * 3 // 4, 2 * 16 * 1024)

        self.page.driver.get("about:blank")
        self.page.driver.get(link)
        files = downloads.Downloads(self.page)
        self.addCleanup(files.close)
        self.start_windowed()
        self.page.wait_shot(lambda shot: shot.lit_count(0, 40, 799, 570) > 2000, 60, "the curves of the link")
        self.press("Save drawing")
        self.assertEqual(files.expect(1, "the saved drawing"), ["splinora-001.splinora"])
        self.assertEqual(files.read("splinora-001.splinora").decode(), text)

    def test_a_plain_link_of_the_first_form_still_opens(self):
        self.open_link("#d=" + base64.urlsafe_b64encode(CUBIC_TEXT.encode()).decode().rstrip("="))
        self.start_windowed()
        self.expect_crosshair_at(*PARKED)
        self.page.wait_shot(self.cubic_shown, what="the cubic of the plain link")

    def test_a_link_that_cannot_be_read_says_why_and_the_page_starts_empty(self):
        plain = base64.urlsafe_b64encode(CUBIC_TEXT.encode()).decode().rstrip("=")
        deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
        bomb = deflate.compress(b"\n" * (17 << 20)) + deflate.flush()  # a few KiB that unpack past 16 MiB
        cut = plain[:len(plain) - len(plain) % 4 + 1]
        self.assertEqual(len(cut) % 4, 1)
        cases = [
            ("#d=%", "it holds characters no link of Splinora has"),
            ("#d=not*a*drawing", "it holds characters no link of Splinora has"),
            ("#z=%25", "it holds characters no link of Splinora has"),
            ("#d=" + cut, "it was cut short"),
            ("#d=", "it holds no drawing"),
            ("#z=" + plain, "it is damaged"),  # not deflate at all
            ("#z=" + base64.urlsafe_b64encode(bomb).decode().rstrip("="), "its drawing is larger than 16 MiB"),
        ]
        for fragment, why in cases:
            with self.subTest(link=fragment[:24]):
                self.open_link(fragment)
                self.page.wait(self.notice, 20, "the page's note on the link")
                self.assertEqual(self.notice(),
                                 "This link's drawing cannot be read: " + why + ". The page starts with no drawing.")
                self.start_windowed()
                self.expect_crosshair_at(*PARKED)
                self.assertEqual(self.page.shot().lit_count(0, 40, 799, 570), self.crosshair_pixels())
                self.assertIsNone(self.page.dialog())

    def crosshair_pixels(self):
        """The lit pixels of the crosshair alone, at PARKED."""
        return self.page.shot().lit_count(PARKED[0] - 8, PARKED[1] - 8, PARKED[0] + 8, PARKED[1] + 8)

    def test_copy_link_of_a_point_no_file_holds_says_why_and_keeps_the_address(self):
        self.page.tap(" ")
        self.page.click(100, 400)
        # A click whose point lies beyond a million, where no real pointer gets: a mouse event of the
        # page's own, far to the right of the canvas.
        self.page.script("""
            const canvas = document.getElementById('splinora-canvas'), r = canvas.getBoundingClientRect();
            const at = {clientX: r.left + 1500000, clientY: r.top + 10, bubbles: true};
            canvas.dispatchEvent(new MouseEvent('mousedown', Object.assign({button: 0, buttons: 1}, at)));
            canvas.dispatchEvent(new MouseEvent('mouseup', Object.assign({button: 0, buttons: 0}, at)));""")
        self.page.settle()
        self.page.tap("s")  # S refuses such a drawing too, with the same reason on the bottom row
        self.page.wait_shot(lambda shot: shot.lit_count(0, 577, 799, 590) > 40, what="the save's refusal")
        address = self.page.script("return location.href")
        self.press("Copy link")
        self.page.wait(self.notice, 10, "the page's note")
        self.assertEqual(self.notice(), "No link made: a point lies beyond what a drawing file holds.")
        self.assertEqual(self.page.script("return location.href"), address)
        self.assertIsNone(self.page.script("return document.body.dataset.link || null"))

    def test_a_drawing_too_large_for_a_link_says_so_and_offers_save_drawing(self):
        # Ten Ferguson curves of random points and vectors: about 4.8 MB of text that no deflate packs
        # into a link browsers open.
        chance = random.Random(23)
        lines = ["splinora drawing 1"]
        for _ in range(10):
            points = [chance.randint(-999999, 999999) for _ in range(2 * 15000)]
            vectors = [chance.randint(-999999, 999999) for _ in range(2 * 15000)]
            lines.append("ferguson finished " + " ".join(map(str, points)) + " | " + " ".join(map(str, vectors)))
        text = "\n".join(lines) + "\n"
        fixture = os.path.join(self.folder, "large.splinora")
        with open(fixture, "w") as f:
            f.write(text)
        files = downloads.Downloads(self.page)
        self.addCleanup(files.close)
        picker = self.page.driver.find_element(By.ID, "splinora-open-file")
        self.page.script("arguments[0].hidden = false", picker)
        picker.send_keys(fixture)
        self.page.wait_shot(lambda shot: shot.lit_count(0, 40, 799, 570) > 2000, 60, "the large drawing")
        address = self.page.script("return location.href")
        self.press("Copy link")
        self.page.wait(self.notice, 60, "the page's note")
        self.assertEqual(self.notice(), "No link made: its address would be longer than browsers open (about 2 million "
                                        "characters). Keep the drawing as a file: Save drawing")
        self.assertEqual(self.page.script("return location.href"), address)
        offered = self.page.driver.find_element(By.CSS_SELECTOR, "#splinora-notice button")
        ActionChains(self.page.driver).move_to_element(offered).click().perform()
        self.assertEqual(files.expect(1, "the offered save"), ["splinora-001.splinora"])
        self.assertEqual(files.read("splinora-001.splinora").decode(), text)

if __name__ == "__main__":
    scenario.main()
