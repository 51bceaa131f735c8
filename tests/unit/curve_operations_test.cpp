// Split at t and degree raise: the polygons against the Bernstein sum of the original curve at many
// t for every degree to 200, then X and R through the frame and the keys, each one step that
// Ctrl+Z takes back to the bit, and every refusal leaving the drawing as it was, memory refused too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drawing/drawing_curves.h"
#include "editing/editing_keys.h"
#include "editor/curve.h"
#include "editor/frame.h"
#include "history/curve_history.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "instruments/de_casteljau.h"
#include "operations/bezier_operations.h"
#include "operations/curve_operations.h"
#include "overlay/bottom_note.h"
#include "sharing/open_drawing.h"
#include "tests/support/editor_state.h"
#include "tests/support/seeded_random.h"

namespace {

std::vector<ScenePoint> seededPolygon(uint64_t& state, int count) {
  std::vector<ScenePoint> p;
  for (int k = 0; k < count; ++k)
    p.push_back({static_cast<float>(nextSeededRandom(state) % 1600) - 400.0f,
                 static_cast<float>(nextSeededRandom(state) % 1200) - 300.0f, 0.0f});
  return p;
}

// The curve of a polygon at t by its Bernstein sum, not by de Casteljau's steps.
PlanePoint curveAt(const std::vector<ScenePoint>& p, double t) {
  return bernsteinSum(static_cast<int>(p.size()) - 1, t, [&](int k) {
    return PlanePoint{p[static_cast<size_t>(k)].x, p[static_cast<size_t>(k)].y};
  });
}

// Control points rounded to floats of at most 1200 in size move the curve by a few 1e-5.
constexpr double tolerance = 5e-4;

void expectNear(const PlanePoint& a, const PlanePoint& b, double at) {
  EXPECT_NEAR(a.x, b.x, tolerance) << "at " << at;
  EXPECT_NEAR(a.y, b.y, tolerance) << "at " << at;
}

bool sameBits(const ScenePoint& a, const ScenePoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(BezierOperations, TheSplitHalvesFollowTheCurveForEveryDegreeTo200) {
  uint64_t state = 2501;
  for (int degree = 1; degree <= 200; ++degree) {
    SCOPED_TRACE(degree);
    const std::vector<ScenePoint> p = seededPolygon(state, degree + 1);
    const int count = degree + 1;
    for (double t : {0.5, 0.25, 0.83, 0.01}) {
      std::vector<ScenePoint> first(static_cast<size_t>(count)), second(static_cast<size_t>(count));
      ASSERT_TRUE(splitBezierPolygon(count, p.data(), t, first.data(), second.data()));
      // The ends stay where they were, and the halves meet at one float point.
      EXPECT_TRUE(sameBits(first[0], p[0]));
      EXPECT_TRUE(sameBits(second[static_cast<size_t>(degree)], p[static_cast<size_t>(degree)]));
      EXPECT_TRUE(sameBits(first[static_cast<size_t>(degree)], second[0]));
      for (int k = 0; k <= 20; ++k) {
        const double u = k / 20.0;
        expectNear(curveAt(first, u), curveAt(p, u * t), u);
        expectNear(curveAt(second, u), curveAt(p, t + u * (1.0 - t)), u);
      }
    }
  }
}

TEST(BezierOperations, TheRaisedPolygonIsTheSameCurveForEveryDegreeTo200) {
  uint64_t state = 2502;
  for (int degree = 1; degree <= 200; ++degree) {
    SCOPED_TRACE(degree);
    const std::vector<ScenePoint> p = seededPolygon(state, degree + 1);
    std::vector<ScenePoint> raised(p.size() + 1);
    raiseBezierPolygon(degree + 1, p.data(), raised.data());
    EXPECT_TRUE(sameBits(raised.front(), p.front()));
    EXPECT_TRUE(sameBits(raised.back(), p.back()));
    for (int k = 0; k <= 40; ++k) expectNear(curveAt(raised, k / 40.0), curveAt(p, k / 40.0), k / 40.0);
  }
}

TEST(BezierOperations, RaisingAgainAndAgainClosesThePolygonOnTheCurve) {
  // Each raise keeps the curve; the polygon's points come ever nearer to it (here: its middle point).
  std::vector<ScenePoint> p = {{100, 100, 0}, {250, 500, 0}, {520, 480, 0}, {700, 140, 0}};
  double before = 1e9;
  for (int raise = 0; raise < 60; ++raise) {
    std::vector<ScenePoint> raised(p.size() + 1);
    raiseBezierPolygon(static_cast<int>(p.size()), p.data(), raised.data());
    p = raised;
    const ScenePoint& middle = p[p.size() / 2];
    const PlanePoint on = curveAt(p, 0.5);
    const double off = std::hypot(middle.x - on.x, middle.y - on.y);
    if (p.size() % 2 == 1) {  // an odd count has a middle point, the one for t = 0.5
      EXPECT_LT(off, before);
      before = off;
    }
  }
  EXPECT_LT(before, 20.0);
}

// A drawing through the program with its history, as the main loop runs it.
class CurveOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    frameEditingStep = [] {
      stepEditingKeys();
      stepCurveOperations();
    };
    startCurveHistory();
  }
  void TearDown() override {
    stopCurveHistory();
    frameEditingStep = nullptr;
    resetEditorState();
  }

  static void pass() {
    beginFrameInput();
    drawFrame();
    releaseTappedKeys();
  }
  static void press(int code) {
    setKeyState(static_cast<uint64_t>(code), true);
    setKeyState(static_cast<uint64_t>(code), false);
    pass();
  }
  static void pressWithControl(int code) {
    setKeyState(vk::Control, true);
    press(code);
    setKeyState(vk::Control, false);
  }
  static void open(const std::string& text) { ASSERT_TRUE(openDrawingText(text.data(), text.size())); }

  static std::string drawingText() {
    Drawing drawing;
    EXPECT_TRUE(drawingFromCurves(drawing));
    return writeDrawingText(drawing);
  }
  static std::vector<ScenePoint> pointsOf(int32_t slot) {
    const Curve& c = *curves[slot];
    return std::vector<ScenePoint>(c.points, c.points + bezierControlCount(c));
  }
  static bool samePoints(const std::vector<ScenePoint>& a, const std::vector<ScenePoint>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ScenePoint)) == 0;
  }
};

const std::string cubic = "splinora drawing 1\nbezier finished 120 100 250 500 520 480 700 140\n";

TEST_F(CurveOperations, XSplitsTheCurveBegunLastAndCtrlZGivesItBackToTheBit) {
  open("splinora drawing 1\nbezier finished 10 10 50 90 90 10\nbezier finished 120 100 250 500 520 480 700 140\n");
  const std::string before = drawingText();
  const std::vector<ScenePoint> original = pointsOf(1);
  press(vk::X);  // t starts at 0.5
  ASSERT_EQ(curveCount, 3);
  EXPECT_STREQ(bottomNoteText(), "Split at t = 0.50 into two curves of degree 3");
  for (int32_t slot : {1, 2}) {
    EXPECT_EQ(curves[slot]->type, Bezier);
    EXPECT_TRUE(curves[slot]->finished);
    EXPECT_EQ(bezierControlCount(*curves[slot]), 4);
  }
  // The first half in the curve's own place, the second after the last; they meet at the point at t.
  EXPECT_TRUE(sameBits(curves[1]->points[0], original[0]));
  EXPECT_TRUE(sameBits(curves[2]->points[3], original[3]));
  EXPECT_TRUE(sameBits(curves[1]->points[3], curves[2]->points[0]));
  EXPECT_EQ(curves[1]->points[3].x, 391.25f);  // (120 + 3 250 + 3 520 + 700) / 8
  // Between the units now, so the drawing is saved as version 2.
  EXPECT_EQ(drawingText().compare(0, 19, "splinora drawing 2\n"), 0);

  pressWithControl(vk::Z);
  EXPECT_STREQ(bottomNoteText(), "Undone: split at t");
  ASSERT_EQ(curveCount, 2);
  EXPECT_TRUE(samePoints(pointsOf(1), original));
  EXPECT_EQ(drawingText(), before);
  pressWithControl(vk::Y);
  EXPECT_EQ(curveCount, 3);
}

// With a curve focused, X and R act on it and not on the curve begun last, and a split keeps the
// focus on the part from 0 to t, in the curve's own place.
TEST_F(CurveOperations, XAndRActOnTheFocusedCurve) {
  resetInstruments();
  open("splinora drawing 1\nbezier finished 10 10 50 90 90 10\n" + cubic.substr(19));
  const std::vector<ScenePoint> last = pointsOf(1);
  stepCurveFocus(false);  // every curve, then the first
  ASSERT_EQ(operatedCurve(), 0);
  press(vk::R);
  EXPECT_EQ(bezierControlCount(*curves[0]), 4);
  EXPECT_TRUE(samePoints(pointsOf(1), last));
  press(vk::X);
  ASSERT_EQ(curveCount, 3);
  EXPECT_EQ(currentCurveFocus().slot, 0);
  EXPECT_EQ(bezierControlCount(*curves[2]), 4);
  EXPECT_TRUE(samePoints(pointsOf(1), last));
  EXPECT_TRUE(sameBits(curves[0]->points[3], curves[2]->points[0]));
  // Back to every curve: the curve begun last again, the second half.
  stepCurveFocus(true);
  EXPECT_EQ(operatedCurve(), 2);
  resetInstruments();
}

TEST_F(CurveOperations, REachPressOneDegreeMoreAndCtrlZTakesEachBack) {
  open(cubic);
  const std::string before = drawingText();
  const std::vector<ScenePoint> original = pointsOf(0);
  press(vk::R);
  EXPECT_EQ(bezierControlCount(*curves[0]), 5);
  EXPECT_STREQ(bottomNoteText(), "Degree raised to 4, the same curve");
  const std::vector<ScenePoint> once = pointsOf(0);
  press(vk::R);
  EXPECT_EQ(bezierControlCount(*curves[0]), 6);
  EXPECT_TRUE(curves[0]->finished);
  EXPECT_EQ(curveCount, 1);
  pressWithControl(vk::Z);
  EXPECT_TRUE(samePoints(pointsOf(0), once));
  pressWithControl(vk::Z);
  EXPECT_TRUE(samePoints(pointsOf(0), original));
  EXPECT_EQ(drawingText(), before);
  EXPECT_EQ(undoableSteps(), 1);  // the opening of the drawing
}

TEST_F(CurveOperations, WhatCannotBeSplitOrRaisedSaysWhyAndChangesNothing) {
  const struct {
    const char* name;
    std::string drawing;
    double t;
    int key;
    const char* note;
  } cases[] = {
      {"no curve", "", 0.5, vk::X, "Not split: there is no curve"},
      {"a Ferguson curve", "ferguson finished 100 100 300 100 | 50 50 0 80\n", 0.5, vk::X,
       "Not split: X and R are for Bezier curves"},
      {"a Ferguson curve raised", "ferguson finished 100 100 300 100 | 50 50 0 80\n", 0.5, vk::R,
       "Degree not raised: X and R are for Bezier curves"},
      {"an open curve", "bezier open 100 100 200 200\n", 0.5, vk::X,
       "Not split: finish the curve first"},
      {"an open curve raised", "bezier open 100 100 200 200\n", 0.5, vk::R,
       "Degree not raised: finish the curve first"},
      {"an empty curve", "bezier finished\n", 0.5, vk::R, "Degree not raised: the curve has no points"},
      {"t at 0", "bezier finished 100 100 200 200\n", 0.0, vk::X,
       "Not split: at t = 0 or 1 one half would be a single point"},
      {"t at 1", "bezier finished 100 100 200 200\n", 1.0, vk::X,
       "Not split: at t = 0 or 1 one half would be a single point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearCurveHistory();
    deleteAllCurves();
    if (!c.drawing.empty()) open("splinora drawing 1\n" + c.drawing);
    instrumentState.t = c.t;
    const std::string before = drawingText();
    const int32_t steps = undoableSteps();
    press(c.key);
    EXPECT_STREQ(bottomNoteText(), c.note);
    EXPECT_EQ(drawingText(), before);
    EXPECT_EQ(undoableSteps(), steps);
  }
}

TEST_F(CurveOperations, AtTheCurveLimitASplitIsRefused) {
  std::string text = "splinora drawing 1\n";
  for (int k = 0; k < maxCurves; ++k) text += "bezier finished 1 2 30 40\n";
  open(text);
  press(vk::X);
  EXPECT_EQ(curveCount, maxCurves);
  EXPECT_STREQ(bottomNoteText(), "Not split: the drawing has 200 curves already");
  press(vk::R);  // a raise adds no curve
  EXPECT_EQ(bezierControlCount(*curves[maxCurves - 1]), 3);
}

TEST_F(CurveOperations, MemoryRefusedAtAnyPointLeavesTheDrawingOrKeepsTheChangeUndoneNever) {
  // Each allocation of the operation refused in turn: either nothing changed and the note says so,
  // or the change was made and only the history paid (it was emptied and says so).
  for (int key : {vk::X, vk::R}) {
    for (int n = 0;; ++n) {
      SCOPED_TRACE(std::to_string(key) + " refusing allocation " + std::to_string(n));
      clearCurveHistory();
      deleteAllCurves();
      open(cubic);
      const std::string before = drawingText();
      failingAllocation::failAfter(n);
      press(key);
      failingAllocation::allowAll();
      const bool changed = drawingText() != before;
      if (!changed) {
        EXPECT_NE(std::strstr(bottomNoteText(), "not enough memory"), nullptr) << bottomNoteText();
        continue;
      }
      if (lastChangeUnrecorded()) {
        EXPECT_STREQ(bottomNoteText(), "This change cannot be undone: not enough memory");
        continue;
      }
      // Nothing refused: the sweep has passed every allocation.
      pressWithControl(vk::Z);
      EXPECT_EQ(drawingText(), before);
      break;
    }
  }
}

}  // namespace
