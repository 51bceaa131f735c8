// A lesson on one curve: the focus cycle over the curves (creation order, "every curve" in it, a
// Ferguson curve's segments, curves deleted and undone while one is focused), the readout's first
// words, the construction on the focused curve alone, the basis functions against an independent
// evaluation, the inset drawn and gone again, and presentation mode's widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "editing/editing_keys.h"
#include "editing/hand_editing.h"
#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "editor/frame.h"
#include "history/curve_history.h"
#include "instruments/basis_functions.h"
#include "instruments/basis_inset.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "instruments/palette.h"
#include "instruments/readout.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "tests/support/editor_state.h"
#include "tests/support/instruments_frame_test.h"
#include "tests/support/curve_records.h"
#include "tests/support/seeded_random.h"

namespace {

void addCurve(CurveType type, const std::vector<ScenePoint>& points, const std::vector<ScenePoint>& tangents,
              bool finished) {
  addCurveRecord(type, points, tangents, finished);
}

std::vector<ScenePoint> row(int count, float y) {
  std::vector<ScenePoint> p;
  for (int k = 0; k < count; ++k) p.push_back({100.0f + 60.0f * static_cast<float>(k), y + 40.0f * static_cast<float>(k % 2), 0.0f});
  return p;
}

// A finished Ferguson curve of `segments` segments.
void addFerguson(int segments, float y) {
  addCurve(Ferguson, row(segments + 1, y), std::vector<ScenePoint>(static_cast<size_t>(segments + 1), {30.0f, 0.0f, 0.0f}),
           true);
}

// The texts printed in a text row since the last reset.
std::vector<std::string> printedInRow(int wantedRow) {
  std::vector<std::string> out;
  float y = 0;
  for (const GlCall& c : recordingGl::calls()) {
    if (c.op == GlOp::Translatef) y = c.f[1];
    if (c.op == GlOp::CallLists && (584 - static_cast<int>(y)) / 16 == wantedRow)
      out.emplace_back(c.bytes.begin(), c.bytes.end());
  }
  return out;
}

std::vector<DrawBatch> batchesOf(GLenum mode) {
  std::vector<DrawBatch> out;
  for (const DrawBatch& b : recordingGl::batches())
    if (b.mode == mode) out.push_back(b);
  return out;
}

bool focusNamesACurve() {
  const CurveFocus f = currentCurveFocus();
  if (f.slot == -1) return f.segment == 0;
  return f.slot < curveCount && curves[f.slot] != nullptr && f.segment >= 0;
}

class Lesson : public InstrumentsFrameTest {
 protected:
  static void tap(int code, bool shift = false) {
    if (shift) setKeyState(vk::Shift, true);
    setKeyState(static_cast<uint64_t>(code), true);
    setKeyState(static_cast<uint64_t>(code), false);
    if (shift) setKeyState(vk::Shift, false);
  }
};

TEST_F(Lesson, FAndShiftFCycleInCreationOrderThroughEverySegmentAndEveryCurve) {
  addCurve(Bezier, row(4, 100), {}, true);
  curves[curveCount++] = nullptr;  // a record that could not be allocated is no stop
  addFerguson(3, 300);
  addCurve(Bezier, row(3, 450), {}, true);
  struct Stop {
    int32_t slot, segment;
  };
  const std::vector<Stop> forwards = {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {-1, 0}, {0, 0}};
  EXPECT_EQ(currentCurveFocus().slot, -1) << "every curve at start";
  for (size_t k = 0; k < forwards.size(); ++k) {
    tap(vk::F);
    frame();
    EXPECT_EQ(currentCurveFocus().slot, forwards[k].slot) << "F number " << k + 1;
    EXPECT_EQ(currentCurveFocus().segment, forwards[k].segment) << "F number " << k + 1;
    EXPECT_EQ(keys.down[vk::F], 0);
  }
  const std::vector<Stop> backwards = {{-1, 0}, {3, 0}, {2, 2}, {2, 1}, {2, 0}, {0, 0}, {-1, 0}};
  for (size_t k = 0; k < backwards.size(); ++k) {
    tap(vk::F, true);
    frame();
    EXPECT_EQ(currentCurveFocus().slot, backwards[k].slot) << "Shift+F number " << k + 1;
    EXPECT_EQ(currentCurveFocus().segment, backwards[k].segment) << "Shift+F number " << k + 1;
  }
  // No curve at all: F stays on every curve.
  resetEditorState();
  frameInstrumentsStep = stepInstruments;
  tap(vk::F);
  frame();
  EXPECT_EQ(currentCurveFocus().slot, -1);
}

TEST_F(Lesson, TheReadoutBeginsWithTheFocusedCurve) {
  addCurve(Bezier, row(4, 100), {}, true);
  addFerguson(3, 200);
  addCurve(Bezier, row(7, 300), {}, true);  // degree 6
  addCurve(Ferguson, row(1, 400), {}, false);
  addCurve(Bezier, {}, {}, true);
  struct Case {
    int presses;
    bool backwards;
    const char* words;
  };
  const std::vector<Case> cases = {
      {1, false, "curve 1 of 5, Bezier of degree 3"},
      {3, false, "curve 2 of 5, Ferguson, segment 2 of 3"},
      {5, false, "curve 3 of 5, Bezier of degree 6"},
      {6, false, "curve 4 of 5, Ferguson, no segment"},
      {1, true, "curve 5 of 5, Bezier, no points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    resetCurveFocus();
    for (int k = 0; k < c.presses; ++k) stepCurveFocus(c.backwards);
    for (bool construction : {false, true}) {
      instrumentState.construction = construction;
      frame();
      const std::vector<std::string> words = printedInRow(readoutFocusRow);
      ASSERT_EQ(words.size(), 1u);
      EXPECT_EQ(words[0], c.words);
      EXPECT_LE(11 * static_cast<int>(words[0].size()) + 5, 800);
    }
  }
  // Every curve: no words, and with the instruments off nothing of the lesson is drawn.
  resetCurveFocus();
  instrumentState.construction = false;
  frame();
  EXPECT_TRUE(printedInRow(readoutFocusRow).empty());
  EXPECT_TRUE(batchesOf(GL_QUADS).empty());
}

TEST_F(Lesson, TheConstructionIsDrawnOnTheFocusedCurveAlone) {
  const std::vector<ScenePoint> first = {{100, 100, 0}, {150, 300, 0}, {250, 300, 0}, {300, 100, 0}};
  const std::vector<ScenePoint> second = {{400, 100, 0}, {450, 400, 0}, {650, 400, 0}, {700, 100, 0}};
  addCurve(Bezier, first, {}, true);
  addCurve(Bezier, second, {}, true);
  instrumentState.construction = true;
  instrumentState.t = 0.5;
  // The level-1 strips (green): one per curve drawn with its construction.
  const auto levelOneStarts = [] {
    std::vector<float> xs;
    for (const DrawBatch& b : batchesOf(GL_LINE_STRIP))
      if (b.colours[0].x == 0.0f && b.colours[0].y == 1.0f && b.colours[0].z == 0.0f) xs.push_back(b.vertices[0].x);
    return xs;
  };
  frame();
  EXPECT_EQ(levelOneStarts(), (std::vector<float>{125.0f, 425.0f}));
  tap(vk::F);
  frame();
  tap(vk::F);
  frame();
  EXPECT_EQ(currentCurveFocus().slot, 1);
  EXPECT_EQ(levelOneStarts(), (std::vector<float>{425.0f}));
  // Its handles are marked: a square of the focus colour round each of its four points.
  size_t marks = 0;
  for (const DrawBatch& b : batchesOf(GL_LINES))
    if (b.colours[0].x == focusColour.red && b.colours[0].y == focusColour.green && b.colours[0].z == focusColour.blue)
      marks += b.vertices.size();
  EXPECT_EQ(marks, 4u * 8u);
  EXPECT_EQ(printedInRow(readoutFocusRow), (std::vector<std::string>{"curve 2 of 2, Bezier of degree 3"}));
}

// The focus never names a missing curve, whatever the curves go through: curves begun, clicked,
// finished, undone, redone and all deleted by K while one is focused, through the real frame and
// history.
TEST_F(Lesson, TheFocusNeverNamesAMissingCurve) {
  frameEditingStep = stepEditingKeys;
  frameHandlesStep = [] { drawEditMode(false); };
  curveChangeComing = putDownHeldPoint;
  resetHandEditing();
  startCurveHistory();
  uint64_t state = 25;
  int undos = 0, deletions = 0, focusedAtChange = 0;
  for (int step = 0; step < 3000; ++step) {
    const uint64_t r = nextSeededRandom(state) % 100;
    fakePlatform::setPointer(static_cast<int32_t>(nextSeededRandom(state) % 800),
                             static_cast<int32_t>(nextSeededRandom(state) % 600));
    const bool focused = currentCurveFocus().slot >= 0;
    if (r < 10) tap(vk::Space);
    else if (r < 14) tap(vk::Two);
    else if (r < 17) tap(vk::One);
    else if (r < 40) tap(vk::LeftButton);
    else if (r < 46) tap(vk::RightButton);
    else if (r < 60) tap(vk::F, r % 3 == 0);
    else if (r < 75) {
      setKeyState(vk::Control, true);
      tap(r % 2 == 0 ? vk::Z : vk::Y);
      setKeyState(vk::Control, false);
      undos += r % 2 == 0;
      focusedAtChange += focused;
    } else if (r < 77) {
      tap(vk::K);
      ++deletions;
      focusedAtChange += focused;
    } else if (r < 80) {
      tap(vk::Back);
    } else if (r < 82) {
      instrumentState.construction = !instrumentState.construction;
    }
    frame();
    ASSERT_TRUE(focusNamesACurve()) << "step " << step;
    const CurveFocus f = currentCurveFocus();
    if (f.slot >= 0 && curves[f.slot]->type == Ferguson) {
      const int32_t segments = fergusonSegmentCount(*curves[f.slot]);
      ASSERT_LT(f.segment, segments > 0 ? segments : 1) << "step " << step;
    }
  }
  EXPECT_GT(undos, 100);
  EXPECT_GT(deletions, 20);
  EXPECT_GT(focusedAtChange, 50);
  stopCurveHistory();
  resetHandEditing();
  frameEditingStep = nullptr;
  frameHandlesStep = nullptr;
  curveChangeComing = nullptr;
  undoAsked = redoAsked = false;
}

// The weight of k is the curve of degree d over the numbers e_k (1 at k, 0 elsewhere), worked out by
// de Casteljau's steps in long double: no binomial and no power.
long double weightByDeCasteljau(int degree, int k, long double t) {
  std::vector<long double> level(static_cast<size_t>(degree + 1), 0.0L);
  level[static_cast<size_t>(k)] = 1.0L;
  for (int size = degree + 1; size > 1; --size)
    for (int i = 0; i + 1 < size; ++i)
      level[static_cast<size_t>(i)] = (1 - t) * level[static_cast<size_t>(i)] + t * level[static_cast<size_t>(i + 1)];
  return level[0];
}

TEST(BasisFunctions, BernsteinWeightsAreTheDeCasteljauWeightsAndSumToOne) {
  for (int degree : {1, 2, 3, 6, 12, 24, 25, 60, 133, 200}) {
    for (int j = 0; j <= 40; ++j) {
      const double t = j / 40.0;
      double sum = 0.0;
      for (int k = 0; k <= degree; ++k) {
        const double w = bernsteinWeight(degree, k, t);
        const long double want = weightByDeCasteljau(degree, k, t);
        // Relative to the weight where it is large, absolute where it is all but zero.
        EXPECT_NEAR(w, static_cast<double>(want), 1e-12 * std::fmax(1.0, static_cast<double>(want)))
            << "degree " << degree << " k " << k << " t " << t;
        EXPECT_GE(w, 0.0);
        sum += w;
      }
      EXPECT_NEAR(sum, 1.0, 1e-12) << "degree " << degree << " t " << t;
    }
    EXPECT_EQ(bernsteinWeight(degree, 0, 0.0), 1.0);
    EXPECT_EQ(bernsteinWeight(degree, degree, 1.0), 1.0);
    EXPECT_EQ(bernsteinWeight(degree, 1, 0.0), 0.0);
  }
  // A degree far past any binomial in double still gives finite weights that sum to one.
  double sum = 0.0;
  for (int k = 0; k <= 5000; ++k) sum += bernsteinWeight(5000, k, 0.37);
  EXPECT_NEAR(sum, 1.0, 1e-9);
}

TEST(BasisFunctions, HermiteWeightsAreTheSegmentsBezierFormsWeights) {
  // The segment's Bezier control points are P0, P0 + T0 / 3, P1 - T1 / 3, P1: each Hermite function
  // is the cubic over its share of them.
  const long double shares[4][4] = {{1, 1, 0, 0}, {0, 1.0L / 3, 0, 0}, {0, 0, 1, 1}, {0, 0, -1.0L / 3, 0}};
  for (int j = 0; j <= 64; ++j) {
    const double t = j / 64.0;
    double w[4];
    hermiteWeights(t, w);
    for (int i = 0; i < 4; ++i) {
      long double want = 0;
      for (int k = 0; k < 4; ++k) want += shares[i][k] * weightByDeCasteljau(3, k, t);
      EXPECT_NEAR(w[i], static_cast<double>(want), 1e-15) << "function " << i << " t " << t;
    }
    EXPECT_NEAR(w[0] + w[2], 1.0, 1e-15);
  }
}

TEST(BasisFunctions, AboveDegree24TheInsetShows25SpreadFromFirstToLast) {
  for (int degree : {0, 1, 6, 24, 25, 26, 100, 199, 1000}) {
    const int shown = shownBasisCount(degree);
    EXPECT_EQ(shown, degree <= mostBasisFunctionsShown ? degree + 1 : mostBasisFunctionsShown + 1);
    EXPECT_EQ(shownBasisIndex(degree, 0), 0);
    EXPECT_EQ(shownBasisIndex(degree, shown - 1), degree);
    for (int i = 1; i < shown; ++i) EXPECT_GT(shownBasisIndex(degree, i), shownBasisIndex(degree, i - 1)) << degree;
  }
}

TEST_F(Lesson, BDrawsTheInsetWithItsFunctionsAndDotsAndTakesItAwayAgain) {
  const std::vector<ScenePoint> cubic = {{100, 100, 0}, {150, 300, 0}, {250, 300, 0}, {300, 100, 0}};
  addCurve(Bezier, cubic, {}, true);
  instrumentState.t = 0.25;
  frame();
  const std::vector<GlCall> before = recordingGl::calls();
  tap(vk::B);
  frame();
  EXPECT_TRUE(instrumentState.inset);
  // The box: a black quad at its corners, then its frame, the four functions and the line at t.
  bool box = false;
  for (const DrawBatch& b : batchesOf(GL_QUADS))
    box = box || (b.vertices.size() == 4 && b.vertices[0].x == insetLeft && b.vertices[0].y == insetBottom &&
                  b.vertices[2].x == insetRight && b.vertices[2].y == insetTop);
  EXPECT_TRUE(box);
  // The curve itself is a strip of 101 vertices too, out on the scene.
  const auto inInset = [](const DrawBatch& b) { return b.vertices.size() == 101 && b.vertices[0].x >= insetLeft; };
  size_t functions = 0;
  for (const DrawBatch& b : batchesOf(GL_LINE_STRIP))
    if (inInset(b)) {
      ++functions;
      for (const ScenePoint& v : b.vertices) {
        EXPECT_GE(v.x, insetLeft);
        EXPECT_LE(v.x, insetRight);
        EXPECT_GE(v.y, insetBottom);
        EXPECT_LE(v.y, insetTop);
      }
    }
  EXPECT_EQ(functions, 4u);
  // A dot on each control point, sized by its weight at t: (27, 27, 9, 1) / 64.
  std::vector<double> halves;
  for (const DrawBatch& b : batchesOf(GL_QUADS))
    for (size_t k = 0; k + 3 < b.vertices.size(); k += 4)
      for (const ScenePoint& p : cubic)
        if ((b.vertices[k].x + b.vertices[k + 2].x) / 2 == p.x && (b.vertices[k].y + b.vertices[k + 2].y) / 2 == p.y &&
            b.colours[k].x != controlPointColour.red)
          halves.push_back((b.vertices[k + 2].x - b.vertices[k].x) / 2);
  ASSERT_EQ(halves.size(), 4u);
  const double weights[] = {27.0 / 64, 27.0 / 64, 9.0 / 64, 1.0 / 64};
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(halves[k], 1.5 + 6.0 * weights[k], 1e-4);
  EXPECT_EQ(printedInRow(insetCaptionRow), (std::vector<std::string>{"Bernstein, n = 3"}));

  // Degree 100: 25 of the 101 functions.
  deleteAllCurves();
  std::vector<ScenePoint> many;
  for (int k = 0; k <= 100; ++k) many.push_back({static_cast<float>(100 + 5 * k), static_cast<float>(100 + (k % 7) * 30), 0});
  addCurve(Bezier, many, {}, true);
  frame();
  functions = 0;
  for (const DrawBatch& b : batchesOf(GL_LINE_STRIP)) functions += inInset(b);
  EXPECT_EQ(functions, 25u);

  // A Ferguson segment: the four Hermite functions.
  deleteAllCurves();
  addFerguson(2, 200);
  frame();
  EXPECT_EQ(printedInRow(insetCaptionRow), (std::vector<std::string>{"Hermite"}));

  // B again: the frame is call for call the one before it.
  deleteAllCurves();
  addCurve(Bezier, cubic, {}, true);
  tap(vk::B);
  frame();
  EXPECT_FALSE(instrumentState.inset);
  ASSERT_EQ(recordingGl::calls().size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(recordingGl::calls()[k].op, before[k].op) << "call " << k;
    const GlCall& now = recordingGl::calls()[k];
    EXPECT_EQ(std::memcmp(now.i, before[k].i, sizeof now.i), 0) << "call " << k;
    EXPECT_EQ(std::memcmp(now.f, before[k].f, sizeof now.f), 0) << "call " << k;
    EXPECT_EQ(now.bytes, before[k].bytes) << "call " << k;
  }
}

TEST_F(Lesson, PresentationModeWidensTheAdditionsLinesOnlyWhileTheyAreDrawn) {
  addCurve(Bezier, row(4, 100), {}, true);
  tap(vk::L);
  frame();
  EXPECT_TRUE(instrumentState.presentation);
  for (const GlCall& c : recordingGl::calls()) EXPECT_NE(c.op, GlOp::LineWidth) << "nothing of the lesson drawn";
  instrumentState.construction = true;
  frame();
  std::vector<float> widths;
  size_t firstWidth = 0, lastWidth = 0, statusText = 0;
  const std::vector<GlCall>& calls = recordingGl::calls();
  for (size_t k = 0; k < calls.size(); ++k) {
    if (calls[k].op == GlOp::LineWidth) {
      widths.push_back(calls[k].f[0]);
      if (firstWidth == 0) firstWidth = k;
      lastWidth = k;
    }
    if (calls[k].op == GlOp::CallLists) statusText = k;
  }
  EXPECT_EQ(widths, (std::vector<float>{2.0f, 1.0f}));
  EXPECT_LT(lastWidth, statusText) << "the status line at its own width";
  // Dots twice as large: the control points' squares are 8 units wide.
  const std::vector<DrawBatch> quads = batchesOf(GL_QUADS);
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[0].vertices[2].x - quads[0].vertices[0].x, 4.0f * static_cast<float>(levelDotHalfSize));
}

}  // namespace
