"""Editing by hand and the history on the page: a cubic's control point dragged by mouse, by finger and
by pen, the curve where it must be; Ctrl+Z gives back the picture before the drag pixel for pixel; a
point picked up with a tap and put down with the next; Delete all undone with the Undo button, Undo
and Redo disabled while there is nothing to take, and Edit points pressed while edit mode is on."""
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import page
import scenario
from drawing_test import bezier_at

CONTROL = [(100, 500), (250, 300), (450, 300), (600, 500)]


class Editing(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def at(self, spot):
        return self.page._at(int(spot[0]), int(spot[1]))

    def curve_is(self, shot, control):
        return all(shot.near(*bezier_at(control, t), page.is_white) for t in (0.25, 0.5, 0.75))

    def expect_curve(self, control, what):
        return self.page.wait_shot(lambda s: self.curve_is(s, control), what=what)

    def button(self, label):
        return page.control(self.page, label)

    def draw_cubic_and_edit(self):
        self.page.tap(" ")
        for spot in CONTROL[:3]:
            self.page.click(*spot)
        self.page.click(*CONTROL[3], button=MouseButton.RIGHT)
        self.page.tap("e")
        self.page.wait(lambda: self.button("Edit points").get_attribute("aria-pressed") == "true",
                       what="Edit points pressed")
        self.expect_curve(CONTROL, "the cubic")

    def scene(self, shot):
        # The scene under the status line, whose frame rate changes from frame to frame.
        return [shot.at(x, y) for y in range(17, 600, 2) for x in range(0, 800, 2)]

    def mouse(self, kind, spot=None):
        actions = ActionBuilder(self.page.driver)
        if spot is not None:
            actions.pointer_action.move_to_location(*self.at(spot))
        if kind == "down":
            actions.pointer_action.pointer_down(MouseButton.LEFT)
        if kind == "up":
            actions.pointer_action.pointer_up(MouseButton.LEFT)
        actions.perform()
        self.page.settle()

    def control_z(self, shift=False):
        chain = ActionChains(self.page.driver).key_down(Keys.CONTROL)
        if shift:
            chain = chain.key_down(Keys.SHIFT)
        chain = chain.key_down("z").pause(0.05).key_up("z")
        if shift:
            chain = chain.key_up(Keys.SHIFT)
        chain.key_up(Keys.CONTROL).perform()
        self.page.settle()

    def test_a_dragged_point_and_ctrl_z_to_the_same_picture(self):
        self.draw_cubic_and_edit()
        # The handle covers some of the crosshair there: the picture is taken once it stands still.
        self.page.move(*CONTROL[1])
        self.page.settle()
        before = self.scene(self.page.shot())
        moved = (300, 200)
        self.mouse("down", CONTROL[1])
        self.mouse("move", (275, 250))
        self.mouse("move", moved)
        self.expect_curve([CONTROL[0], moved] + CONTROL[2:], "the curve follows the dragged point")
        self.mouse("up")
        self.mouse("move", (700, 250))
        shot = self.expect_curve([CONTROL[0], moved] + CONTROL[2:], "the point stays where it was let go")
        self.assertFalse(self.curve_is(shot, CONTROL))

        self.control_z()
        self.expect_curve(CONTROL, "Ctrl+Z: the curve before the drag")
        self.page.move(*CONTROL[1])
        self.page.wait_shot(lambda s: self.scene(s) == before, timeout=15,
                            what="the picture before the drag, once the note has gone")
        self.control_z(shift=True)
        self.expect_curve([CONTROL[0], moved] + CONTROL[2:], "Ctrl+Shift+Z: the drag again")

    def test_undo_and_redo_buttons_and_delete_all(self):
        self.assertTrue(self.button("Undo").get_property("disabled"))
        self.assertTrue(self.button("Redo").get_property("disabled"))
        self.draw_cubic_and_edit()
        self.page.wait(lambda: not self.button("Undo").get_property("disabled"), what="Undo enabled")
        page.press_control(self.page, "Delete all")
        self.page.wait_shot(lambda s: not s.near(*bezier_at(CONTROL, 0.5), page.is_white), what="the curve deleted")
        page.press_control(self.page, "Undo")
        self.expect_curve(CONTROL, "Undo: the curve back")
        self.page.wait(lambda: not self.button("Redo").get_property("disabled"), what="Redo enabled")
        page.press_control(self.page, "Redo")
        self.page.wait_shot(lambda s: not s.near(*bezier_at(CONTROL, 0.5), page.is_white), what="Redo: deleted again")
        for _ in range(6):  # the delete, the finish, three clicks, the new curve
            page.press_control(self.page, "Undo")
        self.page.wait(lambda: self.button("Undo").get_property("disabled"), what="Undo disabled at the start")
        page.press_control(self.page, "Edit points")
        self.page.wait(lambda: self.button("Edit points").get_attribute("aria-pressed") == "false",
                       what="Edit points no longer pressed")

    def test_drag_and_pick_and_put_by_touch(self):
        fingers = page.Fingers(self.page)
        self.addCleanup(fingers.close)
        self.draw_cubic_and_edit()
        moved = (300, 200)
        fingers.down(0, *self.at(CONTROL[1]))
        self.page.settle()
        fingers.move(0, *self.at((275, 250)))
        self.page.settle()
        fingers.move(0, *self.at(moved))
        self.page.settle()
        fingers.up(0)
        self.page.settle()
        control = [CONTROL[0], moved] + CONTROL[2:]
        self.expect_curve(control, "the point dragged by a finger")

        # A tap picks the point up, the next tap puts it down where it touches.
        fingers.tap(*self.at(CONTROL[2]))
        self.page.settle()
        put = (480, 360)
        fingers.tap(*self.at(put))
        self.page.settle()
        fingers.down(0, *self.at((700, 250)))
        self.page.settle()
        fingers.up(0)
        self.page.settle()
        self.expect_curve([control[0], control[1], put, control[3]], "picked up and put down by taps")

        # The Undo and Redo buttons by touch: the pick-and-put taken back, then done again.
        fingers.tap(*page.control_centre(self.page, "Undo"))
        self.page.settle()
        self.expect_curve(control, "Undo tapped: the point back where it was picked up")
        fingers.tap(*page.control_centre(self.page, "Redo"))
        self.page.settle()
        self.expect_curve([control[0], control[1], put, control[3]], "Redo tapped: put down again")

    def test_drag_by_pen(self):
        self.draw_cubic_and_edit()
        moved = (320, 220)
        x, y = self.at(CONTROL[1])
        page.pen(self.page, "mouseMoved", x, y)
        page.pen(self.page, "mousePressed", x, y, "left", 1)
        self.page.settle()
        mx, my = self.at(moved)
        page.pen(self.page, "mouseMoved", mx, my, "left", 1)
        self.page.settle()
        page.pen(self.page, "mouseReleased", mx, my, "left", 0)
        self.page.settle()
        self.expect_curve([CONTROL[0], moved] + CONTROL[2:], "the point dragged by a pen")


if __name__ == "__main__":
    scenario.main()
