"""The page on a course page: ?start=window and ?start=fullscreen answer the start-up question in
advance (full screen after one click, which the browser requires, or told refused where a frame
may not have it), anything else leaves the question; and the page in a frame of another site, where
the scene fits the frame, follows it when it is resized, and takes the pointer and the keys."""
import os
import shutil
import tempfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

import page
import scenario

QUESTION = ["Start FullScreen?", "Would You Like To Run In Fullscreen Mode?", ["Yes", "No"]]
PROMPT_SHOWN = "const p = document.getElementById('splinora-start'); return p && !p.hidden;"


def status_line(shot):
    return shot.lit_count(0, 1, 60, 14) > 20


class StartAnswered(scenario.Scenario):
    def open(self, query):
        self.page.driver.get(self.server.url + "index.html" + query)

    def click_start(self):
        self.page.wait(lambda: self.page.script(PROMPT_SHOWN), 20, "the prompt to start in full screen")
        self.assertEqual(self.page.script("return document.activeElement.textContent"), "Start")
        self.assertIsNone(self.page.dialog(), "the question was asked")
        self.page.driver.find_element(By.XPATH, "//div[@id='splinora-start']//button[text()='Start']").click()

    def test_window_starts_in_the_page_without_the_question(self):
        self.open("?start=window")
        self.page.wait_canvas()
        self.assertIsNone(self.page.dialog())
        self.assertIsNone(self.page.fullscreen())
        self.page.wait_shot(status_line, what="the status line")

    def test_fullscreen_starts_in_full_screen_after_one_click(self):
        self.open("?start=fullscreen")
        self.click_start()
        self.page.wait(self.page.fullscreen, 10, "full screen")
        self.assertEqual(self.page.fullscreen(), "splinora-stage")
        self.assertFalse(self.page.script(PROMPT_SHOWN))
        self.page.wait_shot(status_line, what="the status line in full screen")
        width, height = self.page.script("return [innerWidth, innerHeight]")
        shown_width, shown_height = self.page.canvas_box()[2:]
        self.assertTrue(abs(shown_width - width) < 1 or abs(shown_height - height) < 1)
        self.assertIsNone(self.page.dialog())

    def test_other_answers_leave_the_question(self):
        for query in ("?start=maybe", "?start=", "?begin=window"):
            with self.subTest(query=query):
                self.open(query)
                self.assertEqual(self.page.wait_dialog(), QUESTION)
                self.assertFalse(self.page.script(PROMPT_SHOWN))


class InAFrame(scenario.Scenario):
    """The page in an iframe of a host page served from another origin, as a course page has it."""

    def host(self, query, allow=True, size=(640, 660)):
        folder = tempfile.mkdtemp(prefix="splinora-host-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "course.html"), "w") as html:
            html.write("""<!doctype html><html><head><meta charset="utf-8"><title>A course</title></head>
<body style="margin: 0; background: #fff"><p style="margin: 8px">Draw the curve of the example.</p>
<iframe id="splinora" src="%sindex.html%s" width="%d" height="%d" %s style="border: 0"></iframe>
<p><input id="answer" aria-label="answer"></p></body></html>""" % (self.server.url, query, size[0], size[1],
                                                                   'allow="fullscreen"' if allow else ""))
        host = page.Server(folder)
        self.addCleanup(host.close)
        self.page.driver.get(host.url + "course.html")
        self.frame = self.page.driver.find_element(By.ID, "splinora")
        self.page.driver.switch_to.frame(self.frame)

    def frame_origin(self):
        """The frame's top-left in the host page's viewport, in CSS pixels."""
        self.page.driver.switch_to.default_content()
        left, top = self.page.script("const r = document.getElementById('splinora').getBoundingClientRect();"
                                     "return [r.left, r.top];")
        self.page.driver.switch_to.frame(self.frame)
        return left, top

    def frame_shot(self):
        """The canvas as shown in the frame, cut from a screenshot of the host page."""
        ratio = self.page.device_ratio()
        fx, fy = self.frame_origin()
        left, top, right, bottom = page.device_box(self.page.wait_canvas(), ratio)
        picture = page.decode_png(self.page.driver.get_screenshot_as_png())
        return page.Cropped(picture, left + fx * ratio, top + fy * ratio,
                            (right - left) / 800.0, (bottom - top) / 600.0)

    def click_canvas(self, x, y):
        """A click at canvas pixel (x, y), placed from the canvas itself (its middle is the origin)."""
        canvas = self.page.driver.find_element(By.ID, "splinora-canvas")
        left, top, width, height = self.page.canvas_box()
        dx = int((x + 0.5) * width / 800 - width / 2)
        dy = int((y + 0.5) * height / 600 - height / 2)
        ActionChains(self.page.driver).move_to_element_with_offset(canvas, dx, dy).click().perform()
        self.page.settle()

    def test_the_scene_fits_the_frame_takes_input_and_follows_its_size(self):
        self.host("?start=window")
        self.page.wait_canvas()
        self.assertIsNone(self.page.dialog())
        self.assertEqual(self.page.script("return window.parent !== window"), True)
        width, height = self.page.script("return [document.documentElement.clientWidth,"
                                         " document.documentElement.clientHeight]")
        left, top, shown_width, shown_height = self.page.canvas_box()
        self.assertEqual((left, shown_width), (0, width))  # the frame's whole width
        self.assertLessEqual(top + shown_height, height)

        # Keys typed into the canvas and clicks on it reach the program in the frame.
        self.page.driver.find_element(By.ID, "splinora-canvas").send_keys(" ")
        self.page.settle()
        spots = [(120, 480), (300, 250), (520, 300)]
        for spot in spots:
            self.click_canvas(*spot)
        self.page.wait(lambda: status_line(self.frame_shot()), 10, "the status line in the frame")
        edges = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(spots, spots[1:])]
        self.page.wait(lambda: all(self.frame_shot().near(x, y, page.is_lit) for x, y in edges), 10,
                       "the polygon where the frame was clicked")

        # The course page makes the frame larger, then smaller: the scene follows it.
        for size, expected in (((900, 900), 800), ((480, 900), 480)):
            with self.subTest(frame=size):
                self.page.driver.switch_to.default_content()
                self.page.script("const f = document.getElementById('splinora'); f.width = arguments[0];"
                                 " f.height = arguments[1];", *size)
                self.page.driver.switch_to.frame(self.frame)
                self.page.wait(lambda: abs(self.page.canvas_box()[2] - expected) < 0.01, 10,
                               "the scene %d wide in a frame of %d x %d" % ((expected,) + size))
                self.page.wait(lambda: all(self.frame_shot().near(x, y, page.is_lit) for x, y in edges), 10,
                               "the polygon in the resized frame")

    def test_fullscreen_in_a_frame(self):
        # Allowed: one click on the prompt in the frame gives the stage the screen.
        self.host("?start=fullscreen")
        self.page.wait(lambda: self.page.script(PROMPT_SHOWN), 20, "the prompt in the frame")
        self.assertIsNone(self.page.dialog())
        self.page.driver.find_element(By.XPATH, "//div[@id='splinora-start']//button[text()='Start']").click()
        self.page.wait(self.page.fullscreen, 10, "full screen from the frame")
        self.assertEqual(self.page.fullscreen(), "splinora-stage")
        self.page.wait(lambda: status_line(self.page.shot()), 10, "the status line in full screen")

    def test_fullscreen_in_a_frame_without_the_permission(self):
        # Not allowed: no prompt, but the refused mode as the program tells it, then the page.
        self.host("?start=fullscreen", allow=False)
        self.assertEqual(self.page.wait_dialog(),
                         ["Chyba pri inicializacii grafickeho rezimu", "The graphics mode is not supported.", ["OK"]])
        self.assertFalse(self.page.script(PROMPT_SHOWN))
        self.page.answer("OK")
        fallback = "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?"
        self.assertEqual(self.page.wait_dialog(), ["Chyba", fallback, ["Yes", "No"]])
        self.page.answer("Yes")
        self.page.wait_canvas()
        self.assertIsNone(self.page.fullscreen())
        self.page.wait(lambda: status_line(self.frame_shot()), 10, "the status line in the frame")


if __name__ == "__main__":
    scenario.main()
