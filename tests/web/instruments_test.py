"""The instruments at t on the page, with real keys and clicks, judged from screenshots in canvas
pixels: a cubic drawn by clicks, T shows the de Casteljau levels where they must be and the readout
reads t, the point, the curvature and the radius in plain numbers, Right five times moves them to
t = 0.75, T again gives back the picture from before T."""
import os
import struct

from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

import page
import scenario


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def levels_at(control, t):
    """The de Casteljau levels at t, level 0 the control points; canvas pixels, as the construction is
    the same in any affine frame."""
    levels = [list(control)]
    while len(levels[-1]) > 1:
        last = levels[-1]
        levels.append([lerp(last[i], last[i + 1], t) for i in range(len(last) - 1)])
    return levels


def is_green(c):
    return c[1] > 150 and c[0] < 90 and c[2] < 90


def is_yellow(c):
    return c[0] > 150 and c[1] > 150 and c[2] < 90


class Glyphs:
    """The glyphs of the page's own font (data/font.bmp): 16 x 16 cells of 16 x 16 texels, grey levels
    with row 0 at the top of the picture."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        offset, = struct.unpack_from("<I", data, 10)
        width, height = struct.unpack_from("<ii", data, 18)
        assert data[:2] == b"BM" and width == 256 and height == 256, "the font is not the 256 x 256 picture"
        # Rows bottom first, 3 bytes a pixel, red last.
        self.grey = [[data[offset + (255 - y) * 768 + x * 3 + 2] for x in range(256)] for y in range(256)]

    def texel(self, c, i, j):
        """Texel (i, j) of the glyph the program prints for character c in glyph set 1."""
        cell = ord(c) + 96
        return self.grey[cell // 16 * 16 + j][cell % 16 * 16 + i]


def read_row(shot, glyphs, row):
    """A text row as printed, glyph by glyph: each cell against every glyph of the font, as drawn over
    black with the glyph before it reaching five pixels into the cell; trailing spaces dropped."""
    text, before = "", " "
    for column in range(72):
        seen = [[shot.at(11 * column + 1 + i, 16 * row + j)[0] for i in range(11)] for j in range(16)]
        best, best_score = "?", None
        for code in range(32, 127):
            c = chr(code)
            score = 0
            for j in range(16):
                for i in range(11):
                    g = glyphs.texel(c, i, j) / 255.0
                    p = glyphs.texel(before, i + 11, j) / 255.0 if i < 5 else 0.0
                    d = seen[j][i] - round(255 * (g + p * (1 - g)))
                    score += d * d
            if best_score is None or score < best_score:
                best, best_score = c, score
        text += best
        before = best
    return text.rstrip(" ")


def row_of(pieces):
    """The text a row shows with these pieces at their columns."""
    text = ""
    for column, piece in pieces:
        text = text.ljust(column) + piece
    return text


# A cubic below the help screen's first row and above the readout row, and where the pointer rests.
CUBIC = [(100, 450), (180, 200), (450, 180), (560, 450)]
PARKED = (700, 100)


class Instruments(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def square_at(self, shot, point):
        """The white square round the point at t: three of its corners lit (the curve crosses a side)."""
        corners = [(point[0] + dx, point[1] + dy) for dx, dy in ((-4, -4), (4, -4), (4, 4), (-4, 4))]
        return sum(1 for c in corners if shot.near(c[0], c[1], page.is_white)) >= 3

    def levels_shown(self, shot, t):
        # Looked at 0.4 of the way along a line: at t = 0.5 its middle is the next level's point, whose
        # dot is in that level's colour, and the steps of t never put a point there.
        level = levels_at(CUBIC, t)
        return (shot.near(*lerp(CUBIC[0], CUBIC[1], 0.4), page.is_blue) and
                shot.near(*lerp(CUBIC[2], CUBIC[3], 0.4), page.is_blue) and
                shot.near(*lerp(level[1][0], level[1][1], 0.4), is_green) and
                shot.near(*lerp(level[1][1], level[1][2], 0.4), is_green) and
                shot.near(*lerp(level[2][0], level[2][1], 0.25), is_yellow) and
                self.square_at(shot, level[3][0]))

    @staticmethod
    def readout_shown(shot):
        # Text row 35, canvas rows 560 to 575: "t =" in its first three columns.
        return shot.lit_count(0, 561, 33, 574) > 20

    @staticmethod
    def same_scene(a, b):
        """Every canvas pixel below the status line, whose frame rate changes from frame to frame."""
        return all(a.at(x, y) == b.at(x, y) for y in range(16, 600) for x in range(800))

    def test_t_shows_the_levels_right_moves_them_and_t_again_gives_the_picture_back(self):
        self.page.tap(" ")
        for spot in CUBIC[:3]:
            self.page.click(*spot)
        self.page.click(*CUBIC[3], MouseButton.RIGHT)
        self.expect_crosshair_at(*PARKED)
        top = levels_at(CUBIC, 0.5)[3][0]
        before = self.page.wait_shot(lambda s: s.near(*top, page.is_white), what="the finished cubic")
        self.assertFalse(before.near(*lerp(CUBIC[0], CUBIC[1], 0.5), page.is_blue), "a finished curve has no polygon")

        glyphs = Glyphs(os.path.join(page.PAGE_DIR, "data", "font.bmp"))
        self.page.tap("t")
        shot = self.page.wait_shot(lambda s: self.levels_shown(s, 0.5), what="the construction at t = 0.5")
        self.assertTrue(self.readout_shown(shot), "the readout line")
        self.assertEqual(read_row(shot, glyphs, 35)[:8], "t = 0.50")

        for _ in range(5):
            self.page.tap(Keys.ARROW_RIGHT)
        shot = self.page.wait_shot(lambda s: self.levels_shown(s, 0.75), what="the construction at t = 0.75")
        old = levels_at(CUBIC, 0.5)
        self.assertFalse(shot.near(*lerp(old[1][0], old[1][1], 0.5), is_green), "level 1 stayed at t = 0.5")
        self.assertFalse(shot.near(*lerp(old[2][0], old[2][1], 0.25), is_yellow), "level 2 stayed at t = 0.5")
        self.assertFalse(self.square_at(shot, old[3][0]), "the square stayed at t = 0.5")
        # At t = 0.75 the cubic is at scene (452.96875, 298.0625) (scene y = 599 - canvas y), its
        # curvature -0.0039012 (it turns right as t grows), radius 256.33: as on the desktop programs.
        self.assertEqual(read_row(shot, glyphs, 35), row_of([(0, "t = 0.75"), (12, "x = 453.0"), (28, "y = 298.1")]))
        self.assertEqual(read_row(shot, glyphs, 36), row_of([(0, "curvature = -0.003901"), (29, "r = 256.3")]))

        self.page.tap("t")
        self.page.wait_shot(lambda s: self.same_scene(s, before), what="the picture from before T")

    def test_the_instruments_buttons_step_t_and_the_arrows_scroll_nothing(self):
        self.page.tap(" ")
        for spot in CUBIC[:3]:
            self.page.click(*spot)
        self.page.click(*CUBIC[3], MouseButton.RIGHT)
        self.expect_crosshair_at(*PARKED)

        page.press_control(self.page, "Construction")
        self.page.wait_shot(lambda s: self.levels_shown(s, 0.5), what="the construction at t = 0.5")
        for _ in range(5):
            page.press_control(self.page, "t \u2212 0.05")
        self.page.wait_shot(lambda s: self.levels_shown(s, 0.25), what="the construction at t = 0.25")
        # The fine steps are the arrow with Shift held: five of them make 0.3, not 0.5.
        for _ in range(5):
            page.press_control(self.page, "t + 0.01")
        shot = self.page.wait_shot(lambda s: self.levels_shown(s, 0.3), what="the construction at t = 0.3")
        self.assertFalse(self.square_at(shot, levels_at(CUBIC, 0.5)[3][0]), "the fine steps moved t by 0.05")

        # A page wider than the window, which the arrows would scroll if the browser had them.
        self.page.script("""const wide = document.createElement('div');
                            wide.style.cssText = 'position: absolute; left: 0; top: 0; width: 3000px; height: 1px';
                            document.body.appendChild(wide); window.scrollTo(0, 0);
                            document.getElementById('splinora-canvas').focus({preventScroll: true});""")
        self.page.tap(Keys.ARROW_RIGHT)
        self.page.tap(Keys.ARROW_LEFT)
        self.assertEqual(self.page.script("return window.scrollX"), 0, "an arrow scrolled the page")


# Two cubics side by side, above the inset in the lower right corner, in canvas pixels.
LEFT = [(60, 340), (120, 100), (280, 80), (340, 340)]
RIGHT = [(420, 340), (480, 100), (640, 80), (740, 340)]


def is_inset_grey(c):
    return c[0] == c[1] == c[2] and 100 <= c[0] <= 160


class Lesson(scenario.Scenario):
    """The lesson's buttons: Next curve focuses the first of two curves, the construction is drawn on
    it alone and Previous curve goes back to every curve; Basis functions shows the inset and says so
    with aria-pressed; Presentation draws the inset's frame two pixels wide, which WebGL's own lines
    cannot, above the readout's text, which is twice as tall."""

    def setUp(self):
        super().setUp()
        self.start_windowed()

    def draw(self, control):
        self.page.tap(" ")
        for spot in control[:3]:
            self.page.click(*spot)
        self.page.click(*control[3], MouseButton.RIGHT)

    @staticmethod
    def construction_on(shot, control):
        level = levels_at(control, 0.5)
        return shot.near(*lerp(level[1][0], level[1][1], 0.4), is_green)

    def pressed(self, label):
        return page.control(self.page, label).get_attribute("aria-pressed")

    @staticmethod
    def lit_height(shot, x0, y0, x1, y1):
        rows = [y for y in range(y0, y1 + 1) if shot.lit_count(x0, y, x1, y) > 0]
        return rows[-1] - rows[0] + 1 if rows else 0

    def test_next_curve_focuses_one_basis_functions_and_presentation_show_the_inset_wide(self):
        self.draw(LEFT)
        self.draw(RIGHT)
        self.expect_crosshair_at(*PARKED)
        page.press_control(self.page, "Next curve")
        page.press_control(self.page, "Construction")
        self.page.wait_shot(lambda s: self.construction_on(s, LEFT) and not self.construction_on(s, RIGHT),
                            what="the construction on the first curve alone")
        page.press_control(self.page, "Previous curve")
        self.page.wait_shot(lambda s: self.construction_on(s, LEFT) and self.construction_on(s, RIGHT),
                            what="the construction on every curve again")
        page.press_control(self.page, "Construction")

        self.assertEqual(self.pressed("Basis functions"), "false")
        page.press_control(self.page, "Basis functions")
        # The frame's left side at scene x 572, canvas x 573; counted across a row of its height, at
        # scene y 150 and, in presentation mode, y 360, where the inset stands above the larger text.
        frame_width = lambda s, y=449: s.lit_count(566, y, 580, y, is_inset_grey)
        shot = self.page.wait_shot(lambda s: frame_width(s) >= 1, what="the inset")
        self.page.wait(lambda: self.pressed("Basis functions") == "true", what="Basis functions pressed")
        thin = frame_width(shot)
        # "t =" of the readout on text row 35 (scene y 24 to 40), and at twice the size on rows 25 and
        # 26 (scene y 168 to 200).
        t_height = self.lit_height(shot, 1, 560, 34, 575)
        self.assertGreater(t_height, 8)
        self.assertEqual(self.pressed("Presentation"), "false")
        page.press_control(self.page, "Presentation")
        wide = self.page.wait_shot(lambda s: frame_width(s, 239) >= thin + 1 and frame_width(s) == 0,
                                   what="the inset's frame wider, above the larger text")
        self.assertEqual(self.lit_height(wide, 1, 400, 67, 431), 2 * t_height)
        self.assertEqual(wide.lit_count(1, 560, 34, 575), 0)
        self.page.wait(lambda: self.pressed("Presentation") == "true", what="Presentation pressed")
        page.press_control(self.page, "Presentation")
        page.press_control(self.page, "Basis functions")
        self.page.wait_shot(lambda s: frame_width(s) == 0, what="the inset gone")


if __name__ == "__main__":
    scenario.main()
