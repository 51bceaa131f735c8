"""A pen on the page: hovering moves the crosshair, the tip's touch is the left button and the barrel
button the right one, pressed while hovering or while the tip is down; the mouse events a browser
makes of a pen's input count nothing twice."""
import page
import scenario
from drawing_test import bezier_at, lerp


class Pen(scenario.Scenario):
    def setUp(self):
        super().setUp()
        self.start_windowed()

    def at(self, spot):
        return self.page._at(int(spot[0]), int(spot[1]))

    def hover(self, spot):
        page.pen(self.page, "mouseMoved", *self.at(spot))
        self.page.settle()

    def tip(self, spot):
        # The tip touches and lifts between two frames, the quickest a pen reaches the page.
        x, y = self.at(spot)
        page.pen(self.page, "mousePressed", x, y, "left", 1)
        page.pen(self.page, "mouseReleased", x, y, "left", 0)
        self.page.settle()

    def drawn(self, shot, spot, test=page.is_white):
        return shot.near(spot[0], spot[1], test)

    def test_hover_moves_the_crosshair(self):
        for spot in ((400, 300), (123, 457)):
            with self.subTest(spot=spot):
                self.hover(spot)
                x, y = spot
                self.page.wait_shot(lambda s: all(self.drawn(s, (x + dx, y + dy))
                                                  for dx, dy in ((4, 0), (-4, 0), (0, 4), (0, -4))),
                                    what="the crosshair under the pen at %d, %d" % spot)

    def test_tip_places_points_and_the_barrel_button_finishes(self):
        control = [(120, 520), (260, 300), (480, 330), (600, 540)]
        on_curve = [bezier_at(control, t) for t in (0.2, 0.4, 0.6, 0.8)]
        edges = [lerp(control[i], control[i + 1], 0.5) for i in range(3)]

        def barrel_while_hovering(x, y):
            page.pen(self.page, "mousePressed", x, y, "right", 2)
            page.pen(self.page, "mouseReleased", x, y, "right", 0)

        def barrel_while_touching(x, y):
            # The tip is down (a left click, which a frame must see first), then the barrel button
            # is pressed and let go before the tip lifts.
            page.pen(self.page, "mousePressed", x, y, "left", 1)
            self.page.settle()
            page.pen(self.page, "mousePressed", x, y, "right", 3)
            page.pen(self.page, "mouseReleased", x, y, "right", 1)
            page.pen(self.page, "mouseReleased", x, y, "left", 0)

        for finish, last in ((barrel_while_hovering, control), (barrel_while_touching, control + [control[3]])):
            with self.subTest(finish=finish.__name__):
                self.page.tap(" ")
                for spot in control[:3]:
                    self.hover(spot)
                    self.tip(spot)
                self.hover(control[3])
                self.page.wait_shot(lambda s: all(self.drawn(s, p) for p in on_curve)
                                    and all(self.drawn(s, e, page.is_blue) for e in edges),
                                    what="the cubic of three touches of the tip, with its polygon")
                finish(*self.at(control[3]))
                self.page.settle()
                # Touching before the barrel adds the fourth point once more, then finishes.
                expected = [bezier_at(last, t) for t in (0.2, 0.4, 0.6, 0.8)]
                self.page.wait_shot(lambda s: all(self.drawn(s, p) for p in expected)
                                    and not any(self.drawn(s, e, page.is_blue) for e in edges),
                                    what="the curve finished by the barrel button")
                self.page.tap("k")
                self.page.wait_shot(lambda s: not any(self.drawn(s, p) for p in expected), what="K to delete it")


if __name__ == "__main__":
    scenario.main()
