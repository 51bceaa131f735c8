// Drawing curves with real clicks: a Bezier curve with its control polygon, a Ferguson curve with its
// chord and tangent lines, finishing with the right button, K, and the F1 switch that empties the
// scene but keeps the type for new curves.
#include <vector>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Positions in desktop pixels, as the pointer is placed; the program stores (x, 599 - y).
struct Spot {
  double x, y;
};

double sceneY(const Spot& s) { return 599 - s.y; }

Spot lerp(Spot a, Spot b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Spot bezierAt(std::vector<Spot> control, double t) {
  for (size_t n = control.size(); n > 1; --n)
    for (size_t i = 0; i + 1 < n; ++i) control[i] = lerp(control[i], control[i + 1], t);
  return control[0];
}

// Cubic Hermite segment with tangent vectors taken as they stand.
Spot hermiteAt(Spot p0, Spot p1, Spot t0, Spot t1, double t) {
  const double h00 = 2 * t * t * t - 3 * t * t + 1, h01 = -2 * t * t * t + 3 * t * t;
  const double h10 = t * t * t - 2 * t * t + t, h11 = t * t * t - t * t;
  return {h00 * p0.x + h01 * p1.x + h10 * t0.x + h11 * t1.x, h00 * p0.y + h01 * p1.y + h10 * t0.y + h11 * t1.y};
}

class Curves : public Scenario {
 protected:
  bool drawnIn(const WindowInfo& w, Spot s, bool (*colour)(Rgb)) const { return colourNear(w, s.x, sceneY(s), colour); }

  void click(const WindowInfo& w, Spot s) { clickAt(w, 1, static_cast<int>(s.x), static_cast<int>(s.y)); }

  // The type text ends at column 30 for "Bezier" and at column 32 for "Ferguson".
  bool typeIsFerguson(const WindowInfo& w) const { return litPixels(w, 347, 586, 384, 598) > 0; }

  void chooseType(const WindowInfo& w, const char* key, bool ferguson) {
    ASSERT_TRUE(session->holdKey(key, [&] { return typeIsFerguson(w) == ferguson; })) << "type key " << key;
  }
};

TEST_F(Curves, BezierShowsItsPolygonUntilFinishedAndKDeletesIt) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  const Spot p0{100, 560}, p1{200, 380}, p2{450, 380}, rubber{550, 560};
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  for (Spot s : {p0, p1, p2}) ASSERT_NO_FATAL_FAILURE(click(w, s));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, static_cast<int>(rubber.x), static_cast<int>(rubber.y)));

  // Unfinished: the curve runs through the three points and the rubber-band point at the pointer,
  // with the control polygon in blue.
  const std::vector<Spot> control{p0, p1, p2, rubber};
  for (double t : {0.3, 0.5, 0.7}) EXPECT_TRUE(drawnIn(w, bezierAt(control, t), isWhite)) << "curve at t = " << t;
  for (size_t i = 0; i + 1 < control.size(); ++i)
    EXPECT_TRUE(drawnIn(w, lerp(control[i], control[i + 1], 0.5), isBlue)) << "polygon edge " << i;

  // The right button finishes it where it stands; the polygon goes and the curve no longer follows.
  ASSERT_NO_FATAL_FAILURE(clickAt(w, 3, static_cast<int>(rubber.x), static_cast<int>(rubber.y)));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 700, 300));
  for (double t : {0.3, 0.5, 0.7}) EXPECT_TRUE(drawnIn(w, bezierAt(control, t), isWhite)) << "finished, t = " << t;
  for (size_t i = 0; i + 1 < control.size(); ++i)
    EXPECT_FALSE(drawnIn(w, lerp(control[i], control[i + 1], 0.5), isBlue)) << "finished, edge " << i;
  const std::vector<Spot> followed{p0, p1, p2, {700, 300}};
  EXPECT_FALSE(drawnIn(w, bezierAt(followed, 0.7), isWhite)) << "a finished curve follows the pointer";

  // K deletes every curve.
  ASSERT_TRUE(session->holdKey("k", [&] { return !drawnIn(w, bezierAt(control, 0.5), isWhite); }));
  for (double t : {0.3, 0.7}) EXPECT_FALSE(drawnIn(w, bezierAt(control, t), isWhite)) << "after K, t = " << t;
}

TEST_F(Curves, FergusonShowsChordAndTangentLinesUntilFinished) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(chooseType(w, "2", true));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  // Point, its tangent's end, the next point, its tangent's end.
  const Spot a{150, 520}, aEnd{250, 420}, b{450, 520}, bEnd{520, 580}, pointer{650, 400};
  ASSERT_NO_FATAL_FAILURE(click(w, a));
  ASSERT_NO_FATAL_FAILURE(click(w, aEnd));
  ASSERT_NO_FATAL_FAILURE(click(w, b));
  ASSERT_NO_FATAL_FAILURE(click(w, bEnd));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, static_cast<int>(pointer.x), static_cast<int>(pointer.y)));

  const Spot ta{aEnd.x - a.x, aEnd.y - a.y}, tb{bEnd.x - b.x, bEnd.y - b.y};
  for (double t : {0.25, 0.5, 0.75}) EXPECT_TRUE(drawnIn(w, hermiteAt(a, b, ta, tb, t), isWhite)) << "t = " << t;
  EXPECT_TRUE(drawnIn(w, lerp(a, b, 0.5), isBlue)) << "chord";
  EXPECT_TRUE(drawnIn(w, lerp(a, aEnd, 0.5), isRed)) << "tangent line of the first point";
  EXPECT_TRUE(drawnIn(w, lerp(b, bEnd, 0.5), isRed)) << "tangent line of the second point";
  EXPECT_TRUE(drawnIn(w, lerp(b, pointer, 0.5), isBlue)) << "line to the next point";

  ASSERT_NO_FATAL_FAILURE(clickAt(w, 3, static_cast<int>(pointer.x), static_cast<int>(pointer.y)));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 700, 250));
  for (double t : {0.25, 0.5, 0.75})
    EXPECT_TRUE(drawnIn(w, hermiteAt(a, b, ta, tb, t), isWhite)) << "finished, t = " << t;
  EXPECT_FALSE(drawnIn(w, lerp(a, b, 0.5), isBlue)) << "finished: no chord";
  EXPECT_FALSE(drawnIn(w, lerp(a, aEnd, 0.5), isRed)) << "finished: no tangent line";
  EXPECT_FALSE(drawnIn(w, lerp(b, bEnd, 0.5), isRed)) << "finished: no tangent line";
  EXPECT_FALSE(drawnIn(w, lerp(b, pointer, 0.5), isBlue)) << "finished: no line to the pointer";
}

TEST_F(Curves, F1EmptiesTheSceneAndKeepsTheTypeForNewCurves) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(exactScreen, w));
  ASSERT_NO_FATAL_FAILURE(chooseType(w, "2", true));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
  const Spot a{200, 400}, aEnd{320, 330};
  ASSERT_NO_FATAL_FAILURE(click(w, a));
  ASSERT_NO_FATAL_FAILURE(click(w, aEnd));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 600, 500));
  ASSERT_TRUE(drawnIn(w, lerp(a, aEnd, 0.5), isRed)) << "the first tangent line";

  WindowInfo full;
  ASSERT_TRUE(session->holdKey("F1", [&] { return session->findWindow(windowTitle, full) && full.id != w.id; }));
  ASSERT_NO_FATAL_FAILURE(waitForFocus(full));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(full, 600, 500));
  EXPECT_FALSE(drawnIn(full, lerp(a, aEnd, 0.5), isRed)) << "the curve outlived the switch";
  EXPECT_TRUE(typeIsFerguson(full));

  // A new curve is a Ferguson curve again: two clicks give a point and its red tangent line.
  ASSERT_NO_FATAL_FAILURE(tapKey(full, "space"));
  const Spot c{250, 450}, cEnd{380, 380};
  ASSERT_NO_FATAL_FAILURE(click(full, c));
  ASSERT_NO_FATAL_FAILURE(click(full, cEnd));
  ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(full, 600, 500));
  EXPECT_TRUE(drawnIn(full, lerp(c, cEnd, 0.5), isRed)) << "the new curve's tangent line";
}

}  // namespace
}  // namespace e2e
