"""Print on the page, with real clicks: the button beside the save buttons takes the frame after the
press into the printout's picture (the scene with its readout, as the canvas shows it) and calls the
browser's own printing; under print media only that picture is shown, on one page, no button or
header; on the screen the page is as before."""
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.actions.mouse_button import MouseButton

import base64

import page
import scenario

CUBIC = [(120, 480), (260, 150), (520, 170), (690, 450)]
PARKED = (700, 90)


class Print(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()
        # The browser's printing is watched, not replaced: each call of window.print() fires beforeprint.
        self.page.script("window.splinoraPrints = 0; addEventListener('beforeprint', () => window.splinoraPrints++);")

    def emulate(self, media):
        self.page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": media})

    def shown(self, selector):
        """Whether each element the selector finds is laid out (has a box), in document order."""
        return self.page.script("""return Array.from(document.querySelectorAll(arguments[0]))
                                     .map(e => e.getClientRects().length > 0);""", selector)

    def test_print_prints_the_scene_and_its_readout_alone_on_one_page(self):
        self.page.tap(" ")
        for spot in CUBIC[:3]:
            self.page.click(*spot)
        self.page.click(*CUBIC[3], MouseButton.RIGHT)
        self.expect_crosshair_at(*PARKED)
        self.page.tap("t")  # the construction and its readout: t = 0.50 on the last rows
        self.page.wait_shot(lambda s: s.lit_count(0, 560, 200, 576) > 30, what="the readout")
        buttons = self.page.driver.find_elements(By.XPATH, "//nav[@id='splinora-share']/button")
        self.assertEqual([b.text for b in buttons],
                         ["Save picture", "Save drawing", "Save SVG", "Print", "Open drawing", "Copy link"])
        ActionChains(self.page.driver).move_to_element(buttons[3]).click().perform()
        self.page.wait(lambda: self.page.script("return window.splinoraPrints") == 1, 20, "the browser's printing")

        source = self.page.script("return document.getElementById('splinora-print-picture').src")
        self.assertTrue(source.startswith("data:image/png;base64,"), source[:40])
        printed = page.decode_png(base64.b64decode(source.split(",", 1)[1]))
        self.assertEqual((printed.width, printed.height), (800, 600))
        # The frame as the canvas showed it, readout included (the status line's frame rate aside).
        shown = self.page.shot()
        differing = sum(1 for y in range(16, 592) for x in range(800) if printed.at(x, y) != shown.at(x, y))
        self.assertEqual(differing, 0)
        self.assertGreater(sum(1 for y in range(560, 576) for x in range(200) if page.is_lit(printed.at(x, y))), 30)

        self.emulate("print")
        self.addCleanup(self.emulate, "")
        self.assertFalse(any(self.shown("button")), "a button printed")
        self.assertFalse(any(self.shown("header, footer, #splinora-stage, #splinora-notice, nav, [role=group]")))
        self.assertEqual(self.shown("#splinora-print-picture"), [True])
        # One page: the picture at its shape, within the page's width.
        width, height, page_width, page_height = self.page.script("""
            const r = document.getElementById('splinora-print-picture').getBoundingClientRect();
            return [r.width, r.height, document.documentElement.scrollWidth, document.documentElement.scrollHeight];""")
        self.assertGreater(width, 300)
        self.assertAlmostEqual(height / width, 0.75, places=2)
        self.assertLessEqual(width, page_width)

        # On the screen again, the page as it was: the buttons there and no printout.
        self.emulate("screen")
        self.assertEqual(self.shown("#splinora-printout"), [False])
        self.assertTrue(all(self.shown("nav button")))


if __name__ == "__main__":
    scenario.main()
