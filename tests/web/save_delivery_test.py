"""Every save on the page reaches the browser, counted in Chromium's real download folder: S hands
over one zip of its three files, each button its one file, over rounds of keys and buttons mixed
(two buttons pressed together, S beside a button); the in-memory folder the program saves into is
emptied after each; the bottom row says what the browser was given."""
import io
import re
import zipfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.actions.mouse_button import MouseButton

import downloads
import page
import scenario

CUBIC = [(120, 480), (260, 150), (520, 170), (690, 450)]
PARKED = (700, 90)
CUBIC_TEXT = "splinora drawing 1\nbezier finished 120 119 260 449 520 429 690 149\n"
NAME = re.compile(r"^splinora-(\d{3})\.(zip|png|svg|splinora)$")


class SaveDelivery(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.downloads = downloads.Downloads(self.page)
        self.addCleanup(self.downloads.close)
        self.start_windowed()
        self.page.tap(" ")
        for spot in CUBIC[:3]:
            self.page.click(*spot)
        self.page.click(*CUBIC[3], MouseButton.RIGHT)
        self.expect_crosshair_at(*PARKED)

    def button(self, label):
        return self.page.driver.find_element(By.XPATH, "//nav[@id='splinora-share']/button[text()='%s']" % label)

    def press(self, *labels):
        """Clicks the buttons one right after another, with no pause between them."""
        chain = ActionChains(self.page.driver)
        for label in labels:
            chain.move_to_element(self.button(label)).click()
        chain.perform()

    def check_zip(self, name):
        stem = name[:-len(".zip")]
        with zipfile.ZipFile(io.BytesIO(self.downloads.read(name))) as archive:
            self.assertEqual(archive.namelist(), [stem + ".splinora", stem + ".svg", stem + ".png"])
            self.assertIsNone(archive.testzip())  # every CRC-32 right
            self.assertEqual(archive.read(stem + ".splinora").decode(), CUBIC_TEXT)
            self.assertIn('d="M 121 481 C 261 151 521 171 691 451"', archive.read(stem + ".svg").decode())
            picture = page.decode_png(archive.read(stem + ".png"))
            self.assertEqual((picture.width, picture.height), (800, 600))

    def check_file(self, name):
        data = self.downloads.read(name)
        if name.endswith(".splinora"):
            self.assertEqual(data.decode(), CUBIC_TEXT)
        elif name.endswith(".svg"):
            self.assertIn('d="M 121 481 C 261 151 521 171 691 451"', data.decode())
        else:
            self.assertEqual(page.decode_png(data).width, 800)

    def note_ends_at(self, column):
        """Waits for a bottom-row note whose last lit glyph is in the given text column."""
        def ends_there(shot):
            lit = [x for x in range(800) for y in range(577, 591) if page.is_lit(shot.at(x, y))]
            return lit and max(lit) // 11 == column
        self.page.wait_shot(ends_there, what="a note ending in column %d" % column)

    def test_every_save_downloads_exactly_its_own_files_round_after_round(self):
        # (what is done, the extensions of the downloads it gives, or None for a keyboard S)
        rounds = [
            (lambda: self.page.tap("s"), ["zip"]),
            (lambda: self.press("Save picture"), ["png"]),
            (lambda: self.page.tap("s"), ["zip"]),
            (lambda: self.press("Save drawing"), ["splinora"]),
            (lambda: self.press("Save SVG"), ["svg"]),
            (lambda: self.page.tap("s"), ["zip"]),
            (lambda: self.press("Save picture", "Save SVG"), ["png", "svg"]),
            (lambda: self.press("Save drawing", "Save drawing", "Save picture"), ["png", "splinora", "splinora"]),
            (lambda: (self.page.key_down("s"), self.press("Save SVG"), self.page.key_up("s")), ["svg", "zip"]),
            (lambda: self.page.tap("s"), ["zip"]),
        ]
        numbers = []
        for index, (act, extensions) in enumerate(rounds):
            with self.subTest(round=index):
                act()
                new = self.downloads.expect(len(extensions), "round %d" % index)
                found = [NAME.match(name) for name in new]
                self.assertTrue(all(found), new)
                self.assertEqual(sorted(m.group(2) for m in found), extensions)
                for name in new:
                    self.check_zip(name) if name.endswith(".zip") else self.check_file(name)
                numbers += [int(m.group(1)) for m in found]
        # Each save its own number, one after another.
        self.assertEqual(sorted(numbers), list(range(1, len(numbers) + 1)))
        # What the program saved is gone from memory: an empty name per number is all that stays.
        sizes = self.page.script("""return FS.readdir('/Downloads').filter(n => n[0] != '.')
                                    .map(n => FS.stat('/Downloads/' + n).size);""")
        self.assertEqual(sum(sizes), 0)
        self.assertLessEqual(len(sizes), len(numbers))

    def test_the_picture_is_deflated_again_by_the_browser_and_without_its_worker_kept_as_written(self):
        self.press("Save picture")
        smaller = self.downloads.read(self.downloads.expect(1, "the picture")[0])
        # A browser without the worker's means: the program's own file goes out as it was written.
        self.page.script("splinoraPngWorker = null;")
        self.press("Save picture")
        written = self.downloads.read(self.downloads.expect(1, "the picture as written")[0])
        # The same scene between the status line, whose frame rate differs from save to save, and the
        # bottom row, which shows the first save's note in the second picture.
        a, b = page.decode_png(smaller), page.decode_png(written)
        self.assertEqual((a.width, a.height), (b.width, b.height))
        self.assertEqual(a.rows[16:576], b.rows[16:576])
        self.assertLess(len(smaller), len(written) * 0.7)

    def test_the_note_says_what_the_browser_was_given(self):
        self.page.tap("s")
        self.downloads.expect(1, "S")
        # "Saved splinora-001 .splinora .svg .png as one download, splinora-001.zip": the whole row.
        self.note_ends_at(71)
        self.press("Save picture")
        self.downloads.expect(1, "the picture")
        self.note_ends_at(len("Saved splinora-002.png as a download") - 1)

    def test_numbers_begin_again_after_the_last_and_never_run_out(self):
        # The folder as 998 saves leave it: an empty name for each number.
        self.page.script("for (let n = 1; n <= 998; ++n) "
                         "FS.writeFile('/Downloads/splinora-' + String(n).padStart(3, '0') + '.splinora', '');")
        self.page.tap("s")
        self.assertEqual(self.downloads.expect(1, "the 999th save"), ["splinora-999.zip"])
        self.page.tap("s")
        self.assertEqual(self.downloads.expect(1, "the next save"), ["splinora-001.zip"])
        self.check_zip("splinora-001.zip")


if __name__ == "__main__":
    scenario.main()
