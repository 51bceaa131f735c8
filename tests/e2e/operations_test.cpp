// The operations at t with real input: a cubic split by X at t = 0.5 into two curves where one was
// (their handles in edit mode at the halves' control points, the curve's pixels where they were),
// Ctrl+Z giving the one curve back, and R raising its degree once with the curve unchanged.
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

// Away from the help screen's first line, which tells that a frame has seen the input.
const Spot p0{100, 500}, p1{250, 300}, p2{450, 300}, p3{600, 500};

class Operations : public Scenario {
 protected:
  static bool isGreen(Rgb c) { return c.g >= 200 && c.r <= 60 && c.b <= 60; }

  bool curveDrawn(const WindowInfo& w) const {
    for (double t : {0.15, 0.3, 0.7, 0.85}) {
      const Spot a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
      const Spot d = lerp(a, b, t), e = lerp(b, c, t), p = lerp(d, e, t);
      if (!colourNear(w, p.x, sceneYOf(p), isWhite)) return false;
    }
    return true;
  }
  // A handle's square in edit mode: its right side, three units off the point.
  bool handleAt(const WindowInfo& w, Spot s) const { return colourNear(w, s.x + 3, sceneYOf(s), isGreen); }
  bool handlesAt(const WindowInfo& w, const std::vector<Spot>& spots) const {
    for (const Spot& s : spots)
      if (!handleAt(w, s)) return false;
    return true;
  }
  bool noHandleAt(const WindowInfo& w, const std::vector<Spot>& spots) const {
    for (const Spot& s : spots)
      if (handleAt(w, s)) return false;
    return true;
  }

  // A cubic: three clicks and the right button on the fourth point, then edit mode for its handles.
  void drawCubicAndEdit(const WindowInfo& w) {
    ASSERT_NO_FATAL_FAILURE(tapKey(w, "space"));
    for (Spot s : {p0, p1, p2})
      ASSERT_NO_FATAL_FAILURE(clickAt(w, 1, static_cast<int>(s.x), static_cast<int>(s.y)));
    ASSERT_NO_FATAL_FAILURE(clickAt(w, 3, static_cast<int>(p3.x), static_cast<int>(p3.y)));
    ASSERT_NO_FATAL_FAILURE(tapKey(w, "e"));
    ASSERT_NO_FATAL_FAILURE(movePointerAmidCurves(w, 700, 150));
    EXPECT_TRUE(waitUntil([&] { return curveDrawn(w) && handlesAt(w, {p0, p1, p2, p3}); }, effectTimeout))
        << "the cubic with its handles";
  }

  void undo(const WindowInfo& w) {
    session->pressKey("Control_L", true);
    ASSERT_NO_FATAL_FAILURE(tapKey(w, "z"));
    session->pressKey("Control_L", false);
  }
};

TEST_F(Operations, XSplitsTheCubicInTwoWhereItWasAndCtrlZGivesTheOneBack) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawCubicAndEdit(w));

  // At t = 0.5 the halves' inner control points: the middles of the polygon's edges and of those.
  const Spot a = lerp(p0, p1, 0.5), b = lerp(p1, p2, 0.5), c = lerp(p2, p3, 0.5);
  const Spot d = lerp(a, b, 0.5), e = lerp(b, c, 0.5), middle = lerp(d, e, 0.5);
  const std::vector<Spot> halves{a, d, middle, e, c};
  EXPECT_TRUE(noHandleAt(w, halves));

  ASSERT_NO_FATAL_FAILURE(tapKey(w, "x"));
  EXPECT_TRUE(waitUntil([&] { return handlesAt(w, halves) && handlesAt(w, {p0, p3}); }, effectTimeout))
      << "no handles at the two halves' control points";
  EXPECT_TRUE(noHandleAt(w, {p1, p2})) << "the one curve's inner points are still handles";
  EXPECT_TRUE(curveDrawn(w)) << "the halves do not run where the curve ran";

  ASSERT_NO_FATAL_FAILURE(undo(w));
  EXPECT_TRUE(waitUntil([&] { return handlesAt(w, {p0, p1, p2, p3}) && noHandleAt(w, halves); }, effectTimeout))
      << "Ctrl+Z did not give the one curve back";
  EXPECT_TRUE(curveDrawn(w));
}

TEST_F(Operations, RRaisesTheDegreeOnceAndTheCurveStays) {
  WindowInfo w;
  ASSERT_NO_FATAL_FAILURE(startWindowed(largeScreen, w));
  ASSERT_NO_FATAL_FAILURE(drawCubicAndEdit(w));
  ASSERT_NO_FATAL_FAILURE(tapKey(w, "r"));
  // Degree 4: point i lies i/4 of the way from old point i back to old point i - 1.
  const std::vector<Spot> raised{p0, lerp(p1, p0, 0.25), lerp(p2, p1, 0.5), lerp(p3, p2, 0.75), p3};
  EXPECT_TRUE(waitUntil([&] { return handlesAt(w, raised); }, effectTimeout)) << "no handles of the raised polygon";
  EXPECT_TRUE(noHandleAt(w, {p1, p2}));
  EXPECT_TRUE(curveDrawn(w)) << "the raised curve does not run where the cubic ran";
}

}  // namespace
}  // namespace e2e
