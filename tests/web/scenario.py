"""The base of every web scenario: a server for the built page, a Chromium on it, and clean-up."""
import os
import shutil
import sys
import unittest

import page


class Scenario(unittest.TestCase):
    headers = None  # extra response headers of the server, e.g. a permissions policy
    without = ()    # files left out of the served copy of the page
    browser = {}    # the browser's device scale factor, window and screen (page.chromium_options)

    def setUp(self):
        if not page.page_built():
            self.skipTest("the page is not built in " + (page.PAGE_DIR or "(SPLINORA_WEB_DIR unset)"))
        self.folder, served = page.copy_page(self.without)
        self.prepare(served)
        self.server = page.Server(served, self.headers)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.addCleanup(self.server.close)
        self.page = page.Page(self.server.url, **self.browser)
        self.addCleanup(self.page.close)

    def prepare(self, served):
        """Changes the served copy of the page before the browser opens it; nothing by default."""

    def expect_dialog(self, caption, text, buttons):
        found = self.page.wait_dialog()
        self.assertEqual(found, [caption, text, buttons])

    def start_windowed(self):
        self.expect_dialog("Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"])
        self.page.answer("No")
        self.page.wait_canvas()
        # The status line is drawn once the first frames are in.
        self.page.wait_shot(lambda shot: shot.lit_count(0, 1, 60, 14) > 20, what="the status line")

    def expect_crosshair_at(self, x, y, drawn=page.is_white):
        """Moves the pointer to canvas pixel (x, y) and waits for the crosshair centred under it,
        within one pixel; returns that picture. A canvas shown smaller than its size greys its
        one-pixel lines, so there any lit pixel is taken for the crosshair's."""
        self.page.move(x, y)

        def centred(shot):
            lit = [(px, py) for py in range(y - 8, y + 9) for px in range(x - 8, x + 9)
                   if drawn(shot.at(px, py))]
            if len(lit) < 16:
                return False
            cx = sum(p[0] for p in lit) / len(lit)
            cy = sum(p[1] for p in lit) / len(lit)
            return abs(cx - x) <= 1 and abs(cy - y) <= 1
        return self.page.wait_shot(centred, what="the crosshair at %d, %d" % (x, y))

    def expect_end(self, code):
        self.page.wait(lambda: self.page.exit_code() is not None, 20, "the program to end")
        self.assertEqual(self.page.exit_code(), code)
        self.assertIn("Splinora ended (exit code %d)" % code, self.page.status_text())
        self.assertIsNone(self.page.canvas_box(), "the canvas outlived the program")


def main():
    # Skipped as a whole when the page is not built, so ctest reports a skip and not a pass.
    if not page.page_built():
        print("web scenarios skipped: no page in " + (page.PAGE_DIR or "(SPLINORA_WEB_DIR unset)"))
        sys.exit(page.SKIP)
    unittest.main(verbosity=2)
