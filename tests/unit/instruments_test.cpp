// The instruments at t through the recording OpenGL: their keys and the sweep, the construction's
// points against an independent evaluation at many t and degrees, the point at a hundredth being the
// curve's own vertex, tangent, normal and circle at known curvatures and where there are none, the
// tangent from the first derivative that does not vanish, the Ferguson segments and their vectors,
// the readout's plain numbers and their fit in the row, the text rows cleared before any text, the
// second help screen, 200 curves at once and a refused scratch block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/curve.h"
#include "editor/frame.h"
#include "geometry/bezier.h"
#include "instruments/construction.h"
#include "instruments/curvature_drawing.h"
#include "instruments/curve_at_t.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "instruments/palette.h"
#include "instruments/readout.h"
#include "overlay/bottom_note.h"
#include "overlay/font.h"
#include "overlay/frame_timer.h"
#include "system/input_state.h"
#include "overlay/number_format.h"
#include "tests/support/batch_summary.h"
#include "tests/support/editor_state.h"
#include "tests/support/instruments_frame_test.h"
#include "tests/support/curve_records.h"

namespace {

Curve* addCurve(CurveType type, const std::vector<ScenePoint>& points, const std::vector<ScenePoint>& tangents,
                bool finished) {
  return addCurveRecord(type, points, tangents, finished);
}

Curve* addFinishedBezier(const std::vector<ScenePoint>& points) { return addCurve(Bezier, points, {}, true); }

std::vector<ScenePoint> polygon(uint32_t seed, int count) {
  uint64_t state = seed;
  std::vector<ScenePoint> points(static_cast<size_t>(count));
  for (ScenePoint& p : points) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    p = {static_cast<float>((state >> 33) % 800), static_cast<float>((state >> 13) % 600), 0.0f};
  }
  return points;
}

// Level r, point i of the construction at t, formed independently: the Bezier curve of degree r over
// the control points i .. i + r, in Bernstein form with long double binomials.
PlanePoint levelPoint(const std::vector<ScenePoint>& p, int r, int i, double t) {
  long double x = 0, y = 0, binomial = 1;
  const long double s = t;
  for (int k = 0; k <= r; ++k) {
    const long double w = binomial * std::pow(s, static_cast<long double>(k)) *
                          std::pow(1 - s, static_cast<long double>(r - k));
    x += w * p[static_cast<size_t>(i + k)].x;
    y += w * p[static_cast<size_t>(i + k)].y;
    binomial = binomial * (r - k) / (k + 1);
  }
  return {static_cast<double>(x), static_cast<double>(y)};
}

bool sameColour(const ScenePoint& c, const Colour& expected) {
  return c.x == expected.red && c.y == expected.green && c.z == expected.blue;
}

bool whiteNow() {
  const ScenePoint c = recordingGl::currentColour();
  return c.x == 1.0f && c.y == 1.0f && c.z == 1.0f;
}

struct Printed {
  int column, row;
  int set;
  std::string text;
  ScenePoint colour;
};

// Every printText call since the last reset, placed back into text cells.
std::vector<Printed> printedTexts() {
  std::vector<Printed> out;
  ScenePoint colour = {1.0f, 1.0f, 1.0f};
  float x = 0, y = 0;
  int64_t base = 0;
  for (const GlCall& c : recordingGl::calls()) {
    if (c.op == GlOp::Color3f) colour = {c.f[0], c.f[1], c.f[2]};
    if (c.op == GlOp::Translatef) {
      x = c.f[0];
      y = c.f[1];
    }
    if (c.op == GlOp::ListBase) base = c.i[0];
    if (c.op == GlOp::CallLists)
      out.push_back({static_cast<int>(x) / 11, (584 - static_cast<int>(y)) / 16,
                     static_cast<int>((base + 32 - static_cast<int64_t>(fontListBase)) / 128),
                     std::string(c.bytes.begin(), c.bytes.end()), colour});
  }
  return out;
}

// The batches of strokes: everything drawn but the black bands that clear the text rows.
std::vector<DrawBatch> strokes() {
  std::vector<DrawBatch> out;
  for (const DrawBatch& b : recordingGl::batches())
    if (b.mode != GL_QUADS) out.push_back(b);
  return out;
}

std::vector<Printed> printedInRow(int row) {
  std::vector<Printed> out;
  for (const Printed& p : printedTexts())
    if (p.row == row) out.push_back(p);
  return out;
}

class Instruments : public InstrumentsFrameTest {
 protected:
  // One frame with the keys given down, each released (held back) as a quick tap is.
  void frameWith(const std::vector<int>& codes) {
    for (int code : codes) setKeyState(static_cast<uint64_t>(code), true);
    beginFrameInput();
    drawFrame();
    for (int code : codes) setKeyState(static_cast<uint64_t>(code), false);
    releaseTappedKeys();
  }
};

TEST_F(Instruments, KeysSwitchAndMoveTOncePerPressAndClearTheirEntries) {
  struct Case {
    const char* what;
    double startT;
    bool startPlaying;
    std::vector<int> down;  // held in one frame
    bool construction, curvature, playing;
    double t;
  };
  const Case cases[] = {
      {"T", 0.5, false, {vk::T}, true, false, false, 0.5},
      {"C", 0.5, false, {vk::C}, false, true, false, 0.5},
      {"P", 0.5, false, {vk::P}, false, false, true, 0.5},
      {"P while playing", 0.5, true, {vk::P}, false, false, false, 0.5},
      {"Right", 0.5, false, {vk::Right}, false, false, false, 0.55},
      {"Left", 0.5, false, {vk::Left}, false, false, false, 0.45},
      {"Shift and Right", 0.5, false, {vk::Shift, vk::Right}, false, false, false, 0.51},
      {"Shift and Left", 0.5, false, {vk::Shift, vk::Left}, false, false, false, 0.49},
      {"Right near 1", 0.98, false, {vk::Right}, false, false, false, 1.0},
      {"Left near 0", 0.03, false, {vk::Left}, false, false, false, 0.0},
      {"Shift and Left at 0", 0.0, false, {vk::Shift, vk::Left}, false, false, false, 0.0},
      {"Right from between hundredths", 0.4237, false, {vk::Right}, false, false, false, 0.47},
      {"Right pauses the sweep", 0.5, true, {vk::Right}, false, false, false, 0.55},
      {"Right and Left together", 0.5, false, {vk::Right, vk::Left}, false, false, false, 0.5},
      {"T and C together", 0.5, false, {vk::T, vk::C}, true, true, false, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEditorState();
    instrumentState.t = c.startT;
    instrumentState.playing = c.startPlaying;
    for (int code : c.down) keys.down[code] = 1;
    drawFrame();
    EXPECT_EQ(instrumentState.construction, c.construction);
    EXPECT_EQ(instrumentState.curvature, c.curvature);
    EXPECT_EQ(instrumentState.playing, c.playing);
    EXPECT_EQ(instrumentState.t, c.t);
    // One-shot keys are taken; Shift is only read.
    for (int code : c.down) EXPECT_EQ(keys.down[code], code == vk::Shift ? 1 : 0) << "key " << code;
  }

  // A held key acts once; its auto-repeat (another down message) acts again.
  resetEditorState();
  setKeyState(vk::Right, true);
  drawFrame();
  drawFrame();
  EXPECT_EQ(instrumentState.t, 0.55);
  setKeyState(vk::Right, true);
  drawFrame();
  EXPECT_EQ(instrumentState.t, 0.6);
  // T on and off again over two taps.
  frameWith({vk::T});
  EXPECT_TRUE(instrumentState.construction);
  frameWith({vk::T});
  EXPECT_FALSE(instrumentState.construction);
}

TEST_F(Instruments, TheEditingKeysActAsBeforeBesideTheNewOnes) {
  // Space, 2 and the right button in the same frame as T, C, P and the arrows.
  keys.down[vk::Space] = 1;
  keys.down[vk::Two] = 1;
  keys.down[vk::RightButton] = 1;
  for (int code : {vk::T, vk::C, vk::P, vk::Right}) keys.down[code] = 1;
  drawFrame();
  ASSERT_EQ(curveCount, 1);
  EXPECT_EQ(curves[0]->type, Bezier);
  EXPECT_TRUE(curves[0]->finished);
  EXPECT_EQ(newCurveType, Ferguson);
  for (int code : {vk::Space, vk::Two, vk::RightButton}) EXPECT_EQ(keys.down[code], 0) << "key " << code;
  keys.down[vk::K] = 1;
  drawFrame();
  EXPECT_EQ(curveCount, 0);
  EXPECT_EQ(keys.down[vk::K], 0);
}

TEST_F(Instruments, TheSweepFollowsElapsedTimeTurningAtTheEndsAtAnyFrameRate) {
  // A power of two per second keeps every elapsed time exact.
  fakePlatform::setCounterPresent(true, 1024);
  const auto at = [](double seconds) {
    fakePlatform::setCounter(static_cast<int64_t>(seconds * 1024));
    stepInstruments();
    return instrumentState.t;
  };
  keys.down[vk::P] = 1;
  EXPECT_EQ(at(0.0), 0.5);  // starts where t stands
  struct Point {
    double seconds, t;
    bool up;
  };
  // From 0.5 up to 1 in 2 s, down to 0 by 6 s, up again.
  for (const Point p : {Point{1.0, 0.75, true}, Point{2.5, 0.875, false}, Point{4.0, 0.5, false},
                        Point{6.5, 0.125, true}, Point{8.0, 0.5, true}, Point{19.0, 0.75, false}}) {
    EXPECT_NEAR(at(p.seconds), p.t, 1e-9) << p.seconds << " s";
    EXPECT_EQ(instrumentState.sweepingUp, p.up) << p.seconds << " s";
  }
  // A clock that stands still or goes back moves nothing.
  const double t = instrumentState.t;
  EXPECT_EQ(at(19.0), t);
  EXPECT_EQ(at(18.0), t);
  // P pauses: time passes, t stays.
  keys.down[vk::P] = 1;
  EXPECT_EQ(at(25.0), t);
  EXPECT_EQ(at(30.0), t);

  // The same 3.25 s in one frame, in 7 frames and in 330: the same t.
  double ends[3];
  int index = 0;
  for (int frames : {1, 7, 330}) {
    resetInstruments();
    fakePlatform::setCounter(0);
    keys.down[vk::P] = 1;
    stepInstruments();
    double last = 0.0;
    for (int f = 1; f <= frames; ++f) last = at(3.25 * f / frames);
    ends[index++] = last;
  }
  EXPECT_NEAR(ends[0], 2.0 - (0.5 + 3.25 / 4), 1e-9);  // up to 1, then back
  EXPECT_NEAR(ends[1], ends[0], 1e-9);
  EXPECT_NEAR(ends[2], ends[0], 1e-9);
}

TEST_F(Instruments, EveryLevelIsTheIndependentlyEvaluatedPolygonAtManyTAndDegrees) {
  instrumentState.construction = true;
  for (int degree : {2, 3, 5, 8, fullConstructionDegree}) {
    const std::vector<ScenePoint> p = polygon(static_cast<uint32_t>(degree), degree + 1);
    for (double t : {0.0, 0.01, 0.25, 0.3713, 0.5, 0.99, 1.0}) {
      SCOPED_TRACE("degree " + std::to_string(degree) + ", t " + std::to_string(t));
      resetEditorState();
      instrumentState.construction = true;
      instrumentState.t = t;
      addFinishedBezier(p);
      stepInstruments();
      const std::vector<DrawBatch> batches = strokes();
      // Levels 0 .. d - 1 as strips, then the square round the point.
      ASSERT_EQ(batches.size(), static_cast<size_t>(degree + 1));
      for (int r = 0; r < degree; ++r) {
        const DrawBatch& level = batches[static_cast<size_t>(r)];
        ASSERT_EQ(level.mode, GL_LINE_STRIP);
        ASSERT_EQ(level.vertices.size(), static_cast<size_t>(degree + 1 - r));
        EXPECT_TRUE(sameColour(level.colours[0], levelColour(r))) << "level " << r;
        for (int i = 0; i <= degree - r; ++i) {
          const PlanePoint want = levelPoint(p, r, i, t);
          const ScenePoint got = level.vertices[static_cast<size_t>(i)];
          EXPECT_NEAR(got.x, want.x, 1e-3) << "level " << r << " point " << i;
          EXPECT_NEAR(got.y, want.y, 1e-3) << "level " << r << " point " << i;
          // At the ends the levels collapse onto the control points exactly.
          if (t == 0.0) {
            EXPECT_TRUE(got.x == p[i].x && got.y == p[i].y);
          }
          if (t == 1.0) {
            EXPECT_TRUE(got.x == p[i + r].x && got.y == p[i + r].y);
          }
        }
      }
      const DrawBatch& square = batches.back();
      ASSERT_EQ(square.mode, GL_LINES);
      ASSERT_EQ(square.vertices.size(), 8u);
      const PlanePoint b = levelPoint(p, degree, 0, t);
      // The curve's own vertex, rounded at the drawing's places: within a few float steps.
      EXPECT_NEAR((square.vertices[0].x + square.vertices[1].x) / 2, b.x, 5e-3);
      EXPECT_NEAR((square.vertices[1].y + square.vertices[3].y) / 2, b.y, 5e-3);
      EXPECT_TRUE(whiteNow());
    }
  }
}

TEST_F(Instruments, AtHighDegreeTheSplitPolygonsAreTheOuterPointsOfTheLevels) {
  for (int degree : {fullConstructionDegree + 1, 80, splitConstructionDegree}) {
    const std::vector<ScenePoint> p = polygon(static_cast<uint32_t>(degree), degree + 1);
    for (double t : {0.0, 0.3713, 0.5, 1.0}) {
      SCOPED_TRACE("degree " + std::to_string(degree) + ", t " + std::to_string(t));
      resetEditorState();
      instrumentState.construction = true;
      instrumentState.t = t;
      addFinishedBezier(p);
      stepInstruments();
      const std::vector<DrawBatch> batches = strokes();
      ASSERT_EQ(batches.size(), 4u);  // the polygon, the two halves, the square
      const DrawBatch& first = batches[1];
      const DrawBatch& second = batches[2];
      ASSERT_EQ(first.vertices.size(), p.size());
      ASSERT_EQ(second.vertices.size(), p.size());
      EXPECT_TRUE(sameColour(first.colours[0], firstHalfColour));
      EXPECT_TRUE(sameColour(second.colours[0], secondHalfColour));
      // Every point up to degree 80; above it (the long double reference is slow there) the points
      // near both ends and the middle.
      std::vector<int> checked;
      for (int r = 0; r <= degree; ++r)
        if (degree <= 80 || r < 4 || r > degree - 4 || r == degree / 2) checked.push_back(r);
      for (int r : checked) {
        const PlanePoint a = levelPoint(p, r, 0, t);
        EXPECT_NEAR(first.vertices[static_cast<size_t>(r)].x, a.x, 1e-2) << "first half, point " << r;
        EXPECT_NEAR(first.vertices[static_cast<size_t>(r)].y, a.y, 1e-2) << "first half, point " << r;
        const PlanePoint b = levelPoint(p, degree - r, r, t);
        EXPECT_NEAR(second.vertices[static_cast<size_t>(r)].x, b.x, 1e-2) << "second half, point " << r;
        EXPECT_NEAR(second.vertices[static_cast<size_t>(r)].y, b.y, 1e-2) << "second half, point " << r;
      }
      // The halves meet at the point on the curve, and end at the curve's ends.
      EXPECT_EQ(first.vertices.back().x, second.vertices.front().x);
      EXPECT_EQ(first.vertices.front().x, p.front().x);
      EXPECT_EQ(second.vertices.back().y, p.back().y);
    }
  }
}

TEST_F(Instruments, HowMuchIsDrawnFollowsTheDegree) {
  struct Case {
    int degree;
    bool finished;
    size_t strips;  // besides the square
  };
  constexpr int full = fullConstructionDegree, split = splitConstructionDegree;
  for (const Case c : {Case{1, true, 1}, Case{1, false, 0}, Case{2, true, 2}, Case{full, true, full},
                       Case{full, false, full - 1}, Case{full + 1, true, 3}, Case{full + 1, false, 2},
                       Case{split, false, 2}, Case{split + 1, true, 1}, Case{split + 1, false, 0}}) {
    SCOPED_TRACE("degree " + std::to_string(c.degree) + (c.finished ? ", finished" : ", unfinished"));
    resetEditorState();
    instrumentState.construction = true;
    addCurve(Bezier, polygon(9, c.degree + 1), {}, c.finished);
    stepInstruments();
    const std::vector<DrawBatch> batches = strokes();
    ASSERT_EQ(batches.size(), c.strips + 1);
    for (size_t k = 0; k < c.strips; ++k) EXPECT_EQ(batches[k].mode, GL_LINE_STRIP);
    EXPECT_EQ(batches.back().mode, GL_LINES);
    // An unfinished curve's own polygon is drawn already; the construction starts at level 1.
    if (c.strips > 0 && !c.finished) {
      EXPECT_FALSE(sameColour(batches[0].colours[0], levelColour(0)));
    }
  }
}

TEST_F(Instruments, AtAHundredthThePointIsTheCurvesOwnDrawnVertex) {
  for (int count : {2, 4, 11, 131, 132, 133, 600, 3001}) {
    const std::vector<ScenePoint> p = polygon(static_cast<uint32_t>(count) * 3u, count);
    recordingGl::reset();
    drawBezier(count, p.data(), bezierPieces);
    const std::vector<ScenePoint> drawn = recordingGl::vertices();
    for (int j = 0; j <= 100; ++j) {
      const PointAtT at = bezierAtT(count, p.data(), j / 100.0);
      ASSERT_NEAR(at.point.x, drawn[static_cast<size_t>(j)].x, 1e-9) << count << " points, vertex " << j;
      ASSERT_NEAR(at.point.y, drawn[static_cast<size_t>(j)].y, 1e-9) << count << " points, vertex " << j;
    }
    // Between hundredths it is the curve evaluated in double.
    if (count <= 60) {
      const PlanePoint exact = levelPoint(p, count - 1, 0, 0.3713);
      EXPECT_NEAR(bezierAtT(count, p.data(), 0.3713).point.x, exact.x, 1e-8);
      EXPECT_NEAR(bezierAtT(count, p.data(), 0.3713).point.y, exact.y, 1e-8);
    }
  }

  // Stepped there by the keys: Right five times from 0.5 marks vertex 75.
  const std::vector<ScenePoint> cubic = {{100, 100, 0}, {200, 400, 0}, {500, 420, 0}, {700, 150, 0}};
  addFinishedBezier(cubic);
  instrumentState.construction = true;
  for (int k = 0; k < 5; ++k) frameWith({vk::Right});
  EXPECT_EQ(instrumentState.t, 0.75);
  recordingGl::reset();
  drawBezier(4, cubic.data(), bezierPieces);
  const ScenePoint vertex = recordingGl::vertices()[75];
  recordingGl::reset();
  stepInstruments();
  const DrawBatch square = strokes().back();
  EXPECT_EQ(square.vertices[0].x, static_cast<float>(static_cast<double>(vertex.x) - 4.0));
  EXPECT_EQ(square.vertices[0].y, static_cast<float>(static_cast<double>(vertex.y) - 4.0));
}

TEST_F(Instruments, TangentNormalAndCircleWhereTheCurvatureIsKnownAndNoneWhereThereIsNone) {
  struct Case {
    const char* what;
    CurveType type;
    std::vector<ScenePoint> points, tangents;
    double t;
    bool tangent;
    PlanePoint direction;  // the unit tangent
    bool circle;
    double curvature;
    PlanePoint centre;
    const char* curvatureText;  // as the readout says them
    const char* radiusText;
    int order = 1;           // the derivative the tangent follows
    bool unbounded = false;  // a cusp: the curvature grows without bound
    double side = 0.0;       // where the normal turns: 1 left, -1 right, 0 as the curvature's sign says
  };
  const double half = std::sqrt(0.5);
  const Case cases[] = {
      {"a parabola at its vertex", Bezier, {{0, 0, 0}, {100, 100, 0}, {200, 0, 0}}, {}, 0.5, true, {1, 0}, true,
       -0.01, {100, -50}, "-0.01000", "100.0"},
      {"a parabola turning left", Bezier, {{0, 100, 0}, {100, 0, 0}, {200, 100, 0}}, {}, 0.5, true, {1, 0}, true,
       0.01, {100, 150}, "0.01000", "100.0"},
      {"a Ferguson arch", Ferguson, {{0, 0, 0}, {100, 0, 0}}, {{0, 100, 0}, {0, -100, 0}}, 0.5, true, {1, 0}, true,
       -150.0 * 200.0 / (150.0 * 150.0 * 150.0), {50, 25 - 112.5}, "-0.008889", "112.5"},
      {"a straight Bezier curve", Bezier, {{0, 0, 0}, {100, 100, 0}, {300, 300, 0}}, {}, 0.3713, true,
       {half, half}, false, 0.0, {}, "0", "none"},
      {"a straight Ferguson segment", Ferguson, {{0, 0, 0}, {100, 0, 0}}, {{100, 0, 0}, {100, 0, 0}}, 0.5, true,
       {1, 0}, false, 0.0, {}, "0", "none"},
      {"a bend wider than the scene", Bezier, {{0, 0, 0}, {400, 10, 0}, {800, 0, 0}}, {}, 0.5, true, {1, 0}, false,
       -40.0 * 800.0 / (800.0 * 800.0 * 800.0), {}, "-0.00006250", "16000 (circle off the scene)"},
      {"coincident control points", Bezier, {{200, 200, 0}, {200, 200, 0}, {200, 200, 0}, {200, 200, 0}}, {}, 0.37,
       false, {}, false, 0.0, {}, "none", "none"},
      {"zero tangent vectors on one point", Ferguson, {{50, 50, 0}, {50, 50, 0}}, {{0, 0, 0}, {0, 0, 0}}, 0.5, false,
       {}, false, 0.0, {}, "none", "none"},
      // Coincident first points: the velocity vanishes at t = 0, the next derivative gives the way.
      {"a parabola with its first two points coincident, at t = 0", Bezier,
       {{100, 100, 0}, {100, 100, 0}, {300, 100, 0}}, {}, 0.0, true, {1, 0}, false, 0.0, {}, "0", "none", 2},
      // B = P0 + 6 P2 t^2 + ...: a cusp, its curvature unbounded; it bends to the right of (1, 1).
      {"a cubic with its first two points coincident, at t = 0", Bezier,
       {{100, 100, 0}, {100, 100, 0}, {300, 300, 0}, {500, 100, 0}}, {}, 0.0, true, {half, half}, false, 0.0, {},
       "unbounded", "0", 2, true, -1.0},
      // Arriving at t = 1 the way runs against the second derivative, from P1 towards P2.
      {"a cubic with its last two points coincident, at t = 1", Bezier,
       {{500, 100, 0}, {300, 300, 0}, {100, 100, 0}, {100, 100, 0}}, {}, 1.0, true, {-half, -half}, false, 0.0, {},
       "unbounded", "0", 2, true, 1.0},
      // x = 600 t^2, y = 200 t^4 near t = 0: the parabola y = x^2 / 1800, radius 900 at its vertex.
      {"a quartic whose third derivative runs along its second, at t = 0", Bezier,
       {{0, 0, 0}, {0, 0, 0}, {100, 0, 0}, {300, 0, 0}, {400, 200, 0}}, {}, 0.0, true, {1, 0}, true, 1.0 / 900.0,
       {0, 900}, "0.001111", "900.0", 2},
      {"a Ferguson segment leaving with a zero tangent vector", Ferguson, {{0, 0, 0}, {300, 0, 0}},
       {{0, 0, 0}, {0, 300, 0}}, 0.0, true, {1800 / std::hypot(1800.0, 600.0), -600 / std::hypot(1800.0, 600.0)},
       false, 0.0, {}, "unbounded", "0", 2, true, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEditorState();
    instrumentState.curvature = true;
    instrumentState.t = c.t;
    addCurve(c.type, c.points, c.tangents, true);
    stepInstruments();
    const std::vector<DrawBatch> batches = strokes();
    ASSERT_EQ(batches.size(), (c.tangent ? 1u : 0u) + (c.circle ? 1u : 0u));
    EXPECT_TRUE(whiteNow());
    const PointAtT at = c.type == Bezier ? bezierAtT(static_cast<int>(c.points.size()), c.points.data(), c.t)
                                         : fergusonAtT(c.points.data(), c.tangents.data(), c.t);
    const Frenet frenet = frenetAt(at);
    EXPECT_EQ(frenet.hasTangent, c.tangent);
    EXPECT_NEAR(frenet.curvature, c.curvature, 1e-12);
    EXPECT_EQ(frenet.unbounded, c.unbounded);
    if (c.tangent) {
      EXPECT_EQ(frenet.order, c.order);
    }
    // The readout says the curvature and the radius, or that there are none, and where the tangent
    // comes from when the velocity gives none.
    const std::vector<Printed> readout = printedInRow(readoutRow);
    ASSERT_EQ(readout.size(), 4u);
    EXPECT_EQ(readout[1].text, c.curvatureText);
    EXPECT_EQ(readout[3].text, c.radiusText);
    const std::vector<Printed> pointRow = printedInRow(readoutPointRow);
    const bool noted = c.tangent && c.order > 1;
    ASSERT_EQ(pointRow.size(), noted ? 7u : 6u);
    if (noted) {
      EXPECT_EQ(pointRow[6].text, "tangent from 2nd derivative");
      EXPECT_EQ(pointRow[6].column, 44);
    }
    if (!c.tangent) continue;

    // The unit tangent in red and the normal, a quarter turn towards the bend (to the left on a
    // straight run), both from the point.
    const DrawBatch& lines = batches[0];
    ASSERT_EQ(lines.mode, GL_LINES);
    ASSERT_EQ(lines.vertices.size(), 4u);
    EXPECT_TRUE(sameColour(lines.colours[1], tangentColour));
    EXPECT_TRUE(sameColour(lines.colours[3], normalColour));
    for (int k : {0, 2}) {
      EXPECT_NEAR(lines.vertices[k].x, at.point.x, 1e-3);
      EXPECT_NEAR(lines.vertices[k].y, at.point.y, 1e-3);
    }
    EXPECT_NEAR(lines.vertices[1].x - lines.vertices[0].x, unitVectorLength * c.direction.x, 1e-3);
    EXPECT_NEAR(lines.vertices[1].y - lines.vertices[0].y, unitVectorLength * c.direction.y, 1e-3);
    const double side = c.side != 0.0 ? c.side : c.curvature < 0 ? -1.0 : 1.0;
    EXPECT_NEAR(lines.vertices[3].x - lines.vertices[2].x, -side * unitVectorLength * c.direction.y, 1e-3);
    EXPECT_NEAR(lines.vertices[3].y - lines.vertices[2].y, side * unitVectorLength * c.direction.x, 1e-3);
    if (!c.circle) continue;

    // The osculating circle: every vertex at the radius from the centre, starting at the point.
    const DrawBatch& circle = batches[1];
    ASSERT_EQ(circle.mode, GL_LINE_STRIP);
    ASSERT_EQ(circle.vertices.size(), static_cast<size_t>(circlePieces + 1));
    EXPECT_TRUE(sameColour(circle.colours[0], circleColour));
    const double radius = 1.0 / std::fabs(c.curvature);
    for (const ScenePoint& v : circle.vertices)
      EXPECT_NEAR(std::hypot(v.x - c.centre.x, v.y - c.centre.y), radius, 1e-3);
    EXPECT_NEAR(circle.vertices.front().x, at.point.x, 1e-3);
    EXPECT_NEAR(circle.vertices.front().y, at.point.y, 1e-3);
  }
}

TEST_F(Instruments, FergusonCurvesShowThePointAndAThirdOfTheTangentVectorOnEverySegmentDrawn) {
  instrumentState.construction = true;
  instrumentState.t = 0.25;
  // Three points with tangent vectors and a fourth waiting for its own: two completed segments and
  // the preview, whose end tangent follows the pointer.
  const std::vector<ScenePoint> points = {{100, 100, 0}, {300, 200, 0}, {500, 100, 0}, {650, 300, 0}};
  const std::vector<ScenePoint> tangents = {{100, 150, 0}, {200, -50, 0}, {50, -120, 0}};
  addCurve(Ferguson, points, tangents, false);
  fakePlatform::setPointer(700, 599 - 380);
  drawFrame();
  recordingGl::reset();
  stepInstruments();
  const std::vector<DrawBatch> batches = strokes();
  ASSERT_EQ(batches.size(), 6u);  // each segment's Bezier polygon, then its marks
  const ScenePoint preview[2] = {tangents[2], {700 - 650, 380 - 300, 0}};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE("segment " + std::to_string(s));
    const ScenePoint p0 = points[s], p1 = points[s + 1];
    const ScenePoint t0 = s < 2 ? tangents[s] : preview[0], t1 = s < 2 ? tangents[s + 1] : preview[1];
    // The Hermite form and its derivative at t = 1/4, written out.
    const double t = 0.25;
    const double h[4] = {2 * t * t * t - 3 * t * t + 1, -2 * t * t * t + 3 * t * t, t * t * t - 2 * t * t + t,
                         t * t * t - t * t};
    const double dh[4] = {6 * t * t - 6 * t, -6 * t * t + 6 * t, 3 * t * t - 4 * t + 1, 3 * t * t - 2 * t};
    const double x = h[0] * p0.x + h[1] * p1.x + h[2] * t0.x + h[3] * t1.x;
    const double y = h[0] * p0.y + h[1] * p1.y + h[2] * t0.y + h[3] * t1.y;
    const double vx = dh[0] * p0.x + dh[1] * p1.x + dh[2] * t0.x + dh[3] * t1.x;
    const double vy = dh[0] * p0.y + dh[1] * p1.y + dh[2] * t0.y + dh[3] * t1.y;
    // The segment as a Bezier cubic: its points and, between them, a third of each vector in.
    const DrawBatch& polygon = batches[static_cast<size_t>(2 * s)];
    ASSERT_EQ(polygon.mode, GL_LINE_STRIP);
    ASSERT_EQ(polygon.vertices.size(), 4u);
    const double inner[2][2] = {{p0.x + t0.x / 3.0, p0.y + t0.y / 3.0}, {p1.x - t1.x / 3.0, p1.y - t1.y / 3.0}};
    EXPECT_EQ(polygon.vertices[0].x, p0.x);
    EXPECT_EQ(polygon.vertices[0].y, p0.y);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(polygon.vertices[static_cast<size_t>(k + 1)].x, static_cast<float>(inner[k][0]));
      EXPECT_EQ(polygon.vertices[static_cast<size_t>(k + 1)].y, static_cast<float>(inner[k][1]));
    }
    EXPECT_EQ(polygon.vertices[3].x, p1.x);
    EXPECT_EQ(polygon.vertices[3].y, p1.y);
    EXPECT_TRUE(sameColour(polygon.colours[3], levelColour(0)));
    const DrawBatch& b = batches[static_cast<size_t>(2 * s + 1)];
    ASSERT_EQ(b.mode, GL_LINES);
    ASSERT_EQ(b.vertices.size(), 10u);  // the square, then the vector
    EXPECT_NEAR((b.vertices[0].x + b.vertices[1].x) / 2, x, 1e-3);
    EXPECT_NEAR(b.vertices[8].x, x, 1e-3);
    EXPECT_NEAR(b.vertices[8].y, y, 1e-3);
    // A third of the vector: the last level of the segment's Bezier form, so it stays near the curve.
    EXPECT_NEAR(b.vertices[9].x - b.vertices[8].x, vx / 3, 1e-3);
    EXPECT_NEAR(b.vertices[9].y - b.vertices[8].y, vy / 3, 1e-3);
    EXPECT_TRUE(sameColour(b.colours[9], vectorAtTColour));
    EXPECT_TRUE(sameColour(b.colours[7], markColour));
  }

  // Finished, the point waiting for its tangent vector is dropped and so is the preview; the tangent
  // vectors at the points, which the finished curve no longer shows, come first, in red, each from
  // its point as the curve drew them while it was being built.
  curves[0]->finished = true;
  curves[0]->pointCount = 3;
  recordingGl::reset();
  stepInstruments();
  const std::vector<DrawBatch> finished = strokes();
  ASSERT_EQ(finished.size(), 5u);
  const DrawBatch& vectors = finished[0];
  ASSERT_EQ(vectors.mode, GL_LINES);
  ASSERT_EQ(vectors.vertices.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vectors.vertices[2 * i].x, points[i].x);
    EXPECT_EQ(vectors.vertices[2 * i].y, points[i].y);
    EXPECT_EQ(vectors.vertices[2 * i + 1].x, points[i].x + tangents[i].x);
    EXPECT_EQ(vectors.vertices[2 * i + 1].y, points[i].y + tangents[i].y);
    EXPECT_TRUE(sameColour(vectors.colours[2 * i + 1], tangentColour));
  }
  EXPECT_TRUE(whiteNow());
  // Without T (C alone) they stay away, as on the finished curve itself.
  instrumentState.construction = false;
  instrumentState.curvature = true;
  recordingGl::reset();
  stepInstruments();
  for (const DrawBatch& b : strokes()) EXPECT_FALSE(b.mode == GL_LINES && b.vertices.size() == 6u);

  // At t = 0.5 on a wide arch the vector is (900, 0) from (400, 525): whole, it would end at x = 1300,
  // off the scene; its third ends at 700.
  resetEditorState();
  instrumentState.construction = true;
  instrumentState.t = 0.5;
  addCurve(Ferguson, {{100, 300, 0}, {700, 300, 0}}, {{0, 900, 0}, {0, -900, 0}}, true);
  stepInstruments();
  const DrawBatch arch = strokes()[2];
  EXPECT_NEAR(arch.vertices[8].x, 400.0, 1e-3);
  EXPECT_NEAR(arch.vertices[8].y, 525.0, 1e-3);
  EXPECT_NEAR(arch.vertices[9].x, 700.0, 1e-3);
  EXPECT_NEAR(arch.vertices[9].y, 525.0, 1e-3);
}

TEST_F(Instruments, TheReadoutShowsTAndTheCurveBegunLastOnlyWhileAnInstrumentIsOn) {
  addFinishedBezier({{0, 0, 0}, {100, 100, 0}, {200, 0, 0}});
  addFinishedBezier({{300, 300, 0}, {400, 300, 0}});
  drawFrame();
  EXPECT_TRUE(printedInRow(readoutRow).empty()) << "nothing while every instrument is off";
  EXPECT_TRUE(printedInRow(readoutPointRow).empty()) << "nothing while every instrument is off";

  struct Case {
    bool construction, curvature;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    recordingGl::reset();
    instrumentState.construction = c.construction;
    instrumentState.curvature = c.curvature;
    instrumentState.t = 0.25;
    drawFrame();
    std::vector<Printed> row = printedInRow(readoutPointRow);
    for (const Printed& p : printedInRow(readoutRow)) row.push_back(p);
    const std::pair<int, const char*> expected[] = {{0, "t ="},          {4, "0.25"},  {12, "x ="}, {16, "325.0"},
                                                    {28, "y ="},         {32, "300.0"}, {0, "curvature ="},
                                                    {12, "0"},           {29, "r ="},   {33, "none"}};
    ASSERT_EQ(row.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
      EXPECT_EQ(row[k].column, expected[k].first);
      EXPECT_EQ(row[k].text, expected[k].second);
      EXPECT_EQ(row[k].set, 1);
      EXPECT_EQ(colourLetter(row[k].colour), 'w');
    }
  }

  // A curve begun last with nothing to show yet: only t.
  curves[curveCount++] = new Curve{nullptr, 0, nullptr, 0, Bezier, false};
  recordingGl::reset();
  instrumentState.t = 1.0;
  drawFrame();
  const std::vector<Printed> row = printedInRow(readoutPointRow);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[1].text, "1.00");
  EXPECT_TRUE(printedInRow(readoutRow).empty());
}

// A point at t with the given coordinates, running along x with the given curvature.
PointAtT pointWith(double x, double y, double curvature) {
  PointAtT at{};
  at.point = {x, y};
  at.velocity = {1.0, 0.0};
  at.acceleration = {0.0, curvature};
  at.scale = std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y);
  return at;
}

TEST_F(Instruments, TheReadoutSpeaksPlainNumbersThatFitTheRow) {
  struct Case {
    const char* what;
    double t;
    bool playing;
    bool point;  // a curve begun last with a point at t
    double x, y, curvature;
    std::vector<const char*> texts;  // every field, in order: row 35, then row 36
  };
  const Case cases[] = {
      {"t at 0", 0.0, false, false, 0, 0, 0, {"t =", "0.00"}},
      {"t at 0.05", 0.05, false, false, 0, 0, 0, {"t =", "0.05"}},
      {"t at 0.5", 0.5, false, false, 0, 0, 0, {"t =", "0.50"}},
      {"t at 1", 1.0, false, false, 0, 0, 0, {"t =", "1.00"}},
      {"t playing", 0.123, true, false, 0, 0, 0, {"t =", "0.123"}},
      {"t playing on a hundredth", 0.5, true, false, 0, 0, 0, {"t =", "0.500"}},
      {"t paused between hundredths", 0.42371, false, false, 0, 0, 0, {"t =", "0.424"}},
      {"t paused just below 1", 0.99951, false, false, 0, 0, 0, {"t =", "1.000"}},
      {"a point and a circle on the scene", 0.25, false, true, 80, -0.04, 1.0 / 366,
       {"t =", "0.25", "x =", "80.0", "y =", "0.0", "curvature =", "0.002732", "r =", "366.0"}},
      {"the nearest tenth rounds half up, away from zero", 0.25, false, true, -0.05, 0.25, -0.01,
       {"t =", "0.25", "x =", "-0.1", "y =", "0.3", "curvature =", "-0.01000", "r =", "100.0"}},
      {"the circle off the scene", 0.25, false, true, 1000000, -1000000, -0.0002656,
       {"t =", "0.25", "x =", "1000000.0", "y =", "-1000000.0", "curvature =", "-0.0002656", "r =",
        "3765 (circle off the scene)"}},
      {"the radius of the issue's bend", 0.25, false, true, 400, 5, 1.0 / 3750,
       {"t =", "0.25", "x =", "400.0", "y =", "5.0", "curvature =", "0.0002667", "r =", "3750 (circle off the scene)"}},
      {"a straight piece", 0.25, false, true, 400, 300, 0.0,
       {"t =", "0.25", "x =", "400.0", "y =", "300.0", "curvature =", "0", "r =", "none"}},
      {"a small curvature, a long radius", 0.25, false, true, 400, 300, 1.234e-9,
       {"t =", "0.25", "x =", "400.0", "y =", "300.0", "curvature =", "0.000000001234", "r =",
        "810400000 (circle off the scene)"}},
      // Past the widest plain texts the fields take the exponent form and still fit the row.
      {"the widest values", 0.123, true, true, -12345678, -98765432.1, -1.234e-14,
       {"t =", "0.123", "x =", "-1.235e+007", "y =", "-9.877e+007", "curvature =", "-1.234e-014", "r =",
        "8.104e+013 (circle off the scene)"}},
      {"a radius of 13 digits, and a tiny one", 0.25, false, true, 0, 0, 1e-12,
       {"t =", "0.25", "x =", "0.0", "y =", "0.0", "curvature =", "1.e-012", "r =",
        "1000000000000 (circle off the scene)"}},
      {"a tight bend", 0.25, false, true, 0, 0, -12345.6,
       {"t =", "0.25", "x =", "0.0", "y =", "0.0", "curvature =", "-12350", "r =", "0.00008100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recordingGl::reset();
    const PointAtT at = pointWith(c.x, c.y, c.curvature);
    drawReadout(c.t, c.playing, c.point ? &at : nullptr);
    std::vector<Printed> fields = printedInRow(readoutPointRow);
    const size_t pointFields = fields.size();
    for (const Printed& p : printedInRow(readoutRow)) fields.push_back(p);
    ASSERT_EQ(fields.size(), c.texts.size());
    for (size_t k = 0; k < fields.size(); ++k) {
      EXPECT_EQ(fields[k].text, c.texts[k]) << "field " << k;
      // Inside the row's 72 cells, and clear of the next field on the row.
      const int end = fields[k].column + static_cast<int>(fields[k].text.size());
      EXPECT_LE(end, 72) << fields[k].text;
      if (k + 1 < fields.size() && k + 1 != pointFields) {
        EXPECT_LT(end, fields[k + 1].column) << fields[k].text << " runs into " << fields[k + 1].text;
      }
    }
  }
}

TEST_F(Instruments, TheTangentFollowsTheFirstDerivativeThatDoesNotVanish) {
  // n coincident points, then one more: at t = 0 derivatives 1 .. n - 1 vanish and the n-th does not.
  for (int n : {2, 3, 7, highestTangentOrder, highestTangentOrder + 1}) {
    SCOPED_TRACE(std::to_string(n) + " coincident points");
    std::vector<ScenePoint> p(static_cast<size_t>(n), ScenePoint{-1000000, -1000000, 0});
    p.push_back({-999000, -1000000, 0});
    const PointAtT at = bezierAtT(n + 1, p.data(), 0.0);
    const Frenet frenet = frenetAt(at);
    ASSERT_EQ(frenet.hasTangent, n <= highestTangentOrder) << "none only past the highest order looked at";
    if (!frenet.hasTangent) continue;
    EXPECT_EQ(frenet.order, n);
    EXPECT_EQ(frenet.tangent.x, 1.0);
    EXPECT_EQ(frenet.tangent.y, 0.0);
    // The widest note beside the widest coordinates still fits the row.
    const Readout r = composeReadout(0.123, true, &at);
    const ReadoutField& note = r.field[6];
    EXPECT_EQ(note.row, readoutPointRow);
    const std::string ordinal = n == 2 ? "2nd" : n == 3 ? "3rd" : std::to_string(n) + "th";
    EXPECT_EQ(std::string(note.text), "tangent from " + ordinal + " derivative");
    EXPECT_GT(note.column, r.field[5].column + static_cast<int>(std::string(r.field[5].text).size()));
    EXPECT_LE(note.column + static_cast<int>(std::string(note.text).size()), 72);
  }
  // Between those points the velocity is there again.
  const std::vector<ScenePoint> p = {{100, 100, 0}, {100, 100, 0}, {300, 300, 0}, {500, 100, 0}};
  EXPECT_EQ(frenetAt(bezierAtT(4, p.data(), 0.01)).order, 1);
}

TEST_F(Instruments, TheTextRowsAreClearedOfEveryStrokeBeforeAnyTextIsPrinted) {
  // A cubic and a Ferguson arch reaching from the readout's rows into the status line, with their
  // construction and a circle about them.
  addFinishedBezier({{20, 10, 0}, {200, 640, 0}, {600, 640, 0}, {780, 10, 0}});
  addCurve(Ferguson, {{100, 30, 0}, {700, 30, 0}}, {{0, 900, 0}, {0, -900, 0}}, true);
  instrumentState.construction = true;
  instrumentState.curvature = true;
  instrumentState.t = 0.3;
  drawFrame();
  const std::vector<GlCall>& calls = recordingGl::calls();
  size_t lastStroke = 0, bands = 0, firstText = 0, textureOn = 0;
  bool black = false;
  for (size_t k = 0; k < calls.size(); ++k) {
    const GlCall& c = calls[k];
    if (c.op == GlOp::Color3f) black = c.f[0] == 0.0f && c.f[1] == 0.0f && c.f[2] == 0.0f;
    // The bands are black quads; the points' dots are quads too, but strokes in their colours.
    const bool band = c.op == GlOp::Begin && c.i[0] == GL_QUADS && black;
    if (c.op == GlOp::Begin && !band) lastStroke = k;
    if (band && bands == 0) bands = k;  // the first
    if (c.op == GlOp::CallLists && firstText == 0) firstText = k;
    if (c.op == GlOp::Enable && c.i[0] == GL_TEXTURE_2D && textureOn == 0) textureOn = k;
  }
  ASSERT_GT(bands, 0u);
  EXPECT_LT(lastStroke, bands) << "a stroke after the bands crosses the text";
  EXPECT_LT(bands, textureOn) << "the bands are drawn untextured";
  EXPECT_LT(bands, firstText);
  // Black: the status line's row across the scene, then each readout field's cells (a glyph is 16
  // units wide, 11 apart), and nothing else, so the curves and the crosshair show between them.
  std::vector<DrawBatch> quads;
  for (const DrawBatch& b : recordingGl::batches())
    if (b.mode == GL_QUADS && b.colours[0].x == 0.0f && b.colours[0].y == 0.0f && b.colours[0].z == 0.0f)
      quads.push_back(b);
  const std::vector<Printed> readout = [] {
    std::vector<Printed> fields = printedInRow(readoutPointRow);
    for (const Printed& p : printedInRow(readoutRow)) fields.push_back(p);
    return fields;
  }();
  ASSERT_EQ(quads.size(), 1 + readout.size());
  const auto expectQuad = [](const DrawBatch& q, float left, float right, float bottom) {
    ASSERT_EQ(q.mode, GL_QUADS);
    ASSERT_EQ(q.vertices.size(), 4u);
    const ScenePoint corners[4] = {{left, bottom, 0}, {right, bottom, 0}, {right, bottom + 16, 0}, {left, bottom + 16, 0}};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_TRUE(q.colours[k].x == 0.0f && q.colours[k].y == 0.0f && q.colours[k].z == 0.0f);
      EXPECT_EQ(q.vertices[k].x, corners[k].x) << "vertex " << k;
      EXPECT_EQ(q.vertices[k].y, corners[k].y) << "vertex " << k;
    }
  };
  expectQuad(quads[0], -1, 799, 584);
  for (size_t k = 0; k < readout.size(); ++k) {
    SCOPED_TRACE(readout[k].text);
    const Printed& f = readout[k];
    expectQuad(quads[k + 1], static_cast<float>(11 * f.column),
               static_cast<float>(11 * (f.column + static_cast<int>(f.text.size())) + 5),
               static_cast<float>(584 - 16 * f.row));
  }
  // Every text of the frame comes after them: the readout and then the status line.
  EXPECT_FALSE(printedInRow(readoutRow).empty());
  EXPECT_FALSE(printedInRow(0).empty());
  EXPECT_TRUE(whiteNow());

  // While a note holds the last row the readout gives way, and the note's row is cleared whole.
  showBottomNote("Saved splinora-001 .splinora .svg .png");
  recordingGl::reset();
  drawFrame();
  std::vector<DrawBatch> noteQuads;
  for (const DrawBatch& b : recordingGl::batches())
    if (b.mode == GL_QUADS && b.colours[0].x == 0.0f && b.colours[0].y == 0.0f && b.colours[0].z == 0.0f)
      noteQuads.push_back(b);
  ASSERT_EQ(noteQuads.size(), 2u);
  expectQuad(noteQuads[0], -1, 799, 584);
  expectQuad(noteQuads[1], -1, 799, 584 - 16 * readoutRow);
  EXPECT_TRUE(printedInRow(readoutPointRow).empty());
  ASSERT_EQ(printedInRow(readoutRow).size(), 1u);
  EXPECT_EQ(printedInRow(readoutRow)[0].text, "Saved splinora-001 .splinora .svg .png");
  fakePlatform::setMilliseconds(4000);  // the note's time is over: no later test sees it
  EXPECT_FALSE(bottomNoteShowing());
}

TEST_F(Instruments, TheSecondHelpScreenWhileIIsHeldAndTheFirstStaysAsItWas) {
  keys.down[vk::I] = 1;
  drawFrame();
  std::vector<Printed> help;
  for (const Printed& p : printedTexts())
    if (p.row >= 3 && p.row <= 20) help.push_back(p);
  ASSERT_GE(help.size(), 12u);
  EXPECT_EQ(help[0].text, "Instruments: the curve at a parameter t");
  EXPECT_EQ(help[0].column, 10);
  EXPECT_EQ(help[0].row, 3);
  EXPECT_EQ(help[0].set, 0);
  for (const Printed& p : help) {
    EXPECT_LE(p.column * 11 + 11 * static_cast<int>(p.text.size()) + 5, 800) << p.text << " runs off the scene";
    if (p.text.size() > 1) {
      EXPECT_EQ(colourLetter(p.colour), 'w') << p.text;
    }
  }
  // The level legend: each number in its level's colour, level 0 in its points' lighter blue, which
  // reads on black where the polygon's dark blue hardly does.
  int legend = 0;
  for (const Printed& p : help)
    if (p.text.size() == 1) {
      const int level = p.text[0] - '0';
      EXPECT_TRUE(sameColour(p.colour, level == 0 ? controlPointColour : levelColour(level))) << "level " << p.text;
      ++legend;
    }
  EXPECT_EQ(legend, 5);
  EXPECT_TRUE(whiteNow());
  EXPECT_EQ(keys.down[vk::I], 1) << "I is held, not taken";

  // With H held as well, the frame is exactly the frame with H alone.
  resetEditorState();
  keys.down[vk::H] = 1;
  drawFrame();
  const std::vector<GlCall> helpAlone = recordingGl::calls();
  resetEditorState();
  keys.down[vk::H] = 1;
  keys.down[vk::I] = 1;
  drawFrame();
  ASSERT_EQ(recordingGl::calls().size(), helpAlone.size());
  for (size_t k = 0; k < helpAlone.size(); ++k)
    ASSERT_EQ(recordingGl::describe(recordingGl::calls()[k]), recordingGl::describe(helpAlone[k])) << "call " << k;
}

TEST_F(Instruments, TwoHundredCurvesAtOnceEachGetTheirMarks) {
  instrumentState.construction = true;
  instrumentState.curvature = true;
  instrumentState.t = 0.3713;
  for (int i = 0; i < maxCurves; ++i) {
    const std::vector<ScenePoint> p = polygon(static_cast<uint32_t>(100 + i), 20);
    if (i % 2 == 0) {
      addCurve(Bezier, p, {}, i % 4 == 0);
    } else {
      std::vector<ScenePoint> tangents(p.begin(), p.end() - 1);
      for (ScenePoint& v : tangents) v = {v.y - 300, 300 - v.x, 0};
      addCurve(Ferguson, p, tangents, false);
    }
  }
  fakePlatform::setPointer(400, 300);
  drawFrame();
  // A square for every Bezier curve (8 vertices) and for every Ferguson segment (10, with the vector):
  // 18 completed segments and the preview on each Ferguson curve.
  size_t bezierSquares = 0, fergusonSquares = 0;
  for (const DrawBatch& b : recordingGl::batches()) {
    if (b.mode == GL_LINES && b.vertices.size() == 8 && sameColour(b.colours[0], markColour)) ++bezierSquares;
    if (b.mode == GL_LINES && b.vertices.size() == 10) ++fergusonSquares;
  }
  EXPECT_EQ(bezierSquares, 100u);
  EXPECT_EQ(fergusonSquares, 100u * 19u);
  EXPECT_TRUE(whiteNow());
  EXPECT_EQ(recordingGl::calls().back().op, GlOp::Disable) << "texturing off at the end";
}

TEST_F(Instruments, TurnedOffAgainTheFrameIsCallForCallTheFrameBefore) {
  addFinishedBezier(polygon(5, 6));
  addCurve(Ferguson, {{100, 100, 0}, {300, 200, 0}}, {{50, 50, 0}, {0, 80, 0}}, false);
  fakePlatform::setPointer(500, 300);
  drawFrame();
  const std::vector<GlCall> before = recordingGl::calls();
  frameWith({vk::T, vk::C});
  frameWith({vk::Right});
  frameWith({vk::T, vk::C});
  recordingGl::reset();
  drawFrame();
  const std::vector<GlCall>& after = recordingGl::calls();
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k)
    ASSERT_EQ(recordingGl::describe(after[k]), recordingGl::describe(before[k])) << "call " << k;
}

TEST_F(Instruments, WithoutScratchMemoryThePolygonAndThePointAreStillDrawn) {
  instrumentState.construction = true;
  addFinishedBezier(polygon(3, 8));
  failingAllocation::failNextOnly();
  stepInstruments();
  std::vector<DrawBatch> batches = strokes();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].vertices.size(), 8u);
  EXPECT_EQ(batches[1].vertices.size(), 8u);
  EXPECT_TRUE(whiteNow());
  recordingGl::reset();
  stepInstruments();
  EXPECT_EQ(strokes().size(), 8u);  // the next frame draws every level again
}

}  // namespace
