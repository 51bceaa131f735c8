// Editing by hand and the history with real input: a cubic's control point dragged in edit mode and
// the curve where it must be, Ctrl+Z giving back the picture before the drag pixel for pixel, K and
// an F1 switch undone, and a point picked up with a click and put down with the next.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Positions in desktop pixels, as the pointer is placed; the program stores (x, 599 - y).
struct Spot {
  double x, y;
};

double sceneYOf(const Spot& s) { return 599 - s.y; }

Spot lerp(Spot a, Spot b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Spot bezierAt(std::vector<Spot> control, double t) {
  for (size_t n = control.size(); n > 1; --n)
    for (size_t i = 0; i + 1 < n; ++i) control[i] = lerp(control[i], control[i + 1], t);
  return control[0];
}

// Away from the help screen's first line, which tells that a frame has seen the input.
const Spot p0{100, 500}, p1{250, 300}, p2{450, 300}, p3{600, 500};

class Editing : public Scenario {
 protected:
  bool drawnIn(const WindowInfo& w, Spot s) const { return colourNear(w, s.x, sceneYOf(s), isWhite); }

  // The curve runs through these control points: its points at a few t are drawn.
  bool curveIs(const WindowInfo& w, const std::vector<Spot>& control) const {
    for (double t : {0.25, 0.5, 0.75})
      if (!drawnIn(w, bezierAt(control, t))) return false;
    return true;
  }
  void expectCurve(const WindowInfo& w, const std::vector<Spot>& control, const char* what) {
    EXPECT_TRUE(waitUntil([&] { return curveIs(w, control); }, effectTimeout)) << what;
  }

  void click(const WindowInfo& w, Spot s) { clickAt(w, 1, static_cast<int>(s.x), static_cast<int>(s.y)); }

  // A cubic: three clicks and the right button on the fourth point, then edit mode.
  void drawCubicAndEdit(const WindowInfo& w) {
    ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
    for (Spot s : {p0, p1, p2}) ASSERT_NO_FATAL_FAILURE(click(w, s));
    ASSERT_NO_FATAL_FAILURE(clickAt(w, 3, static_cast<int>(p3.x), static_cast<int>(p3.y)));
    ASSERT_NO_FATAL_FAILURE(tapKey(w, "e"));
    expectCurve(w, {p0, p1, p2, p3}, "the cubic");
  }

  // The scene under the status line, whose frame rate changes from frame to frame.
  Snapshot scene(const WindowInfo& w) const {
    const PixelBox b = pixelBox(w, -1, 0, 799, 583);
    return session->capture(b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1);
  }

  void undo() {
    session->pressKey("Control_L", true);
    session->pressKey("z", true);
  }
  void endUndo() {
    session->pressKey("z", false);
    session->pressKey("Control_L", false);
  }
};

TEST_F(Editing, ADraggedControlPointMovesTheCurveAndCtrlZGivesThePictureBack) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawCubicAndEdit(w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, static_cast<int>(p1.x), static_cast<int>(p1.y)));
  const Snapshot before = scene(w);

  const Spot moved{300, 200};
  session->pressButton(1, true);
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
  session->movePointer(static_cast<int>(moved.x), static_cast<int>(moved.y));
  expectCurve(w, {p0, moved, p2, p3}, "the curve follows the dragged point");
  session->pressButton(1, false);
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 700, 250));
  expectCurve(w, {p0, moved, p2, p3}, "the point stays where it was let go");
  EXPECT_FALSE(curveIs(w, {p0, p1, p2, p3})) << "the curve still runs as before the drag";

  // Ctrl+Z; with the pointer back where it was, once the note has gone, the very same picture.
  undo();
  expectCurve(w, {p0, p1, p2, p3}, "Ctrl+Z: the curve before the drag");
  endUndo();
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, static_cast<int>(p1.x), static_cast<int>(p1.y)));
  EXPECT_TRUE(waitUntil([&] { return samePixels(scene(w), before); }, std::chrono::milliseconds(12000)))
      << "the picture after Ctrl+Z differs from the one before the drag";
}

TEST_F(Editing, CtrlZAfterKAndAfterF1BringsTheCurvesBack) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(exactScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawCubicAndEdit(w));
  ASSERT_TRUE(session->holdKey("k", [&] { return !drawnIn(w, bezierAt({p0, p1, p2, p3}, 0.5)); })) << "K";
  undo();
  expectCurve(w, {p0, p1, p2, p3}, "Ctrl+Z after K");
  endUndo();

  WindowInfo full;
  ASSERT_TRUE(session->holdKey("F1", [&] { return session->findWindow(windowTitle, full) && full.id != w.id; }));
  ASSERT_NO_FATAL_FAILURE(waitForFocus(full));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(full, 700, 250));
  EXPECT_FALSE(curveIs(full, {p0, p1, p2, p3})) << "the curve outlived the switch";
  undo();
  expectCurve(full, {p0, p1, p2, p3}, "Ctrl+Z in the new window");
  endUndo();
}

TEST_F(Editing, AClickPicksAPointUpAndTheNextPutsItDown) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawCubicAndEdit(w));
  ASSERT_NO_FATAL_FAILURE(click(w, p2));
  // A frame sees the release before the pointer moves: the program reads the pointer when it draws and
  // the button from its messages, so a move sent before the release was read would be a drag.
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
  const Spot carried{500, 380};
  session->movePointer(static_cast<int>(carried.x), static_cast<int>(carried.y));
  expectCurve(w, {p0, p1, carried, p3}, "the picked-up point follows the pointer without a button");
  ASSERT_NO_FATAL_FAILURE(click(w, carried));
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 700, 250));
  expectCurve(w, {p0, p1, carried, p3}, "put down where the second click was");
}

// The pictures of the editing section of docs/first-curves.md (tools/make-walkthrough.sh): the cubic in
// edit mode with its handles, and a control point dragged with the construction at t on.
class EditingWalkthrough : public Editing {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("SPLINORA_WALKTHROUGH_DIR");
    if (dir == nullptr || *dir == '\0')
      GTEST_SKIP() << "makes the walkthrough's pictures only when SPLINORA_WALKTHROUGH_DIR names their folder "
                      "(tools/make-walkthrough.sh)";
    pictureDir = dir;
    Scenario::SetUp();
  }
  void TearDown() override {
    if (session) Scenario::TearDown();
  }
  static bool isGreen(Rgb c) { return c.g >= 200 && c.r <= 60 && c.b <= 60; }

  // Saves the window's picture once every sight holds in it; fails there otherwise.
  void keepWhen(const WindowInfo& w, const std::string& name, const std::function<bool(const Snapshot&)>& sights) {
    Snapshot shot;
    const bool held = waitUntil(
        [&] {
          shot = session->capture(w.x, w.y, w.width, w.height);
          return sights(shot);
        },
        effectTimeout);
    ASSERT_TRUE(held) << name << " is not saved: not everything it shows is there";
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    ASSERT_TRUE(shot.writePpm(pictureDir + "/" + name + ".ppm"));
  }
  // At t away from 0.5, where the construction's last level runs along the curve as its tangent.
  bool curveIn(const Snapshot& shot, const WindowInfo& w, const std::vector<Spot>& control) const {
    for (double t : {0.15, 0.3, 0.85}) {
      const Spot p = bezierAt(control, t);
      if (!colourNear(shot, w, p.x, sceneYOf(p), isWhite)) return false;
    }
    return true;
  }
  bool handlesIn(const Snapshot& shot, const WindowInfo& w, const std::vector<Spot>& control) const {
    for (const Spot& p : control)
      if (!colourNear(shot, w, p.x + 3, sceneYOf(p), isGreen)) return false;
    return true;
  }
  std::string pictureDir;
};

TEST_F(EditingWalkthrough, AControlPointDraggedWithTheConstructionOn) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(exactScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawCubicAndEdit(w));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 700, 150));
  const std::vector<Spot> cubic{p0, p1, p2, p3};
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "17-edit-mode", [&](const Snapshot& s) {
    return curveIn(s, w, cubic) && handlesIn(s, w, cubic);
  }));

  ASSERT_NO_FATAL_FAILURE(tapKey(w, "t"));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, static_cast<int>(p1.x), static_cast<int>(p1.y)));
  const Spot moved{330, 170};
  session->pressButton(1, true);
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
  session->movePointer(static_cast<int>(moved.x), static_cast<int>(moved.y));
  const std::vector<Spot> dragged{p0, moved, p2, p3};
  // Level 1 at t = 0.5 joins the middles of the polygon's edges: a point a quarter along its first edge.
  const Spot a = lerp(p0, moved, 0.5), b = lerp(moved, p2, 0.5);
  const Spot level1 = lerp(a, b, 0.25);
  ASSERT_NO_FATAL_FAILURE(keepWhen(w, "18-point-dragged-with-construction", [&](const Snapshot& s) {
    return curveIn(s, w, dragged) && colourNear(s, w, level1.x, sceneYOf(level1), isGreen);
  }));
  session->pressButton(1, false);
  ASSERT_NO_FATAL_FAILURE(frameSeesInput(w));
}

}  // namespace
}  // namespace e2e
