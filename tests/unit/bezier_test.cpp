// Bezier drawing: the call sequence, exact vertices, agreement with the step-by-step evaluation,
// and the true curve beyond the float coefficient range, on every vector kernel.
#include "geometry/bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "geometry/bezier_kernel.h"

#include "tests/support/kernel_test_name.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/float_bits.h"
#include "tests/support/recording_gl.h"
#include "tests/unit/literal_bezier.h"
#include "tests/unit/previous_bezier.h"

// Test names and messages show a kernel by its name.
static void PrintTo(BezierKernel kernel, std::ostream* out) { *out << bezierKernelName(kernel); }

namespace {

bool sameCall(const GlCall& a, const GlCall& b) {
  if (a.op != b.op) return false;
  for (int k = 0; k < 4; ++k) {
    if (a.i[k] != b.i[k]) return false;
    const bool bothNaN = std::isnan(a.f[k]) && std::isnan(b.f[k]);
    if (!bothNaN && bitsOf(a.f[k]) != bitsOf(b.f[k])) return false;
  }
  return true;
}

std::vector<GlCall> recordFast(const std::vector<ScenePoint>& points, int segments) {
  recordingGl::reset();
  drawBezier(static_cast<int>(points.size()), points.data(), segments);
  return recordingGl::calls();
}

std::vector<GlCall> recordLiteral(const std::vector<ScenePoint>& points, int segments) {
  recordingGl::reset();
  literalBezier::draw(static_cast<int>(points.size()), points.data(), segments);
  return recordingGl::calls();
}

std::vector<GlCall> recordPrevious(const std::vector<ScenePoint>& points, int segments) {
  recordingGl::reset();
  previousBezier::draw(static_cast<int>(points.size()), points.data(), segments);
  return recordingGl::calls();
}

// The first call where two recordings differ, or an empty text when they agree.
std::string firstDifference(const std::vector<GlCall>& got, const std::vector<GlCall>& want) {
  if (got.size() != want.size())
    return std::to_string(got.size()) + " calls instead of " + std::to_string(want.size());
  for (size_t c = 0; c < got.size(); ++c)
    if (!sameCall(got[c], want[c]))
      return "call " + std::to_string(c) + ": " + recordingGl::describe(got[c]) + " instead of " +
             recordingGl::describe(want[c]);
  return "";
}

// Whole numbers as the editor stores them (the pointer may be outside the scene), z = 0.
std::vector<ScenePoint> editorPolygon(std::mt19937& rng, int count) {
  std::uniform_int_distribution<int> x(-100, 900), y(-100, 700);
  std::vector<ScenePoint> points(static_cast<size_t>(count));
  for (ScenePoint& p : points) p = {static_cast<float>(x(rng)), static_cast<float>(y(rng)), 0.0f};
  return points;
}

std::vector<ScenePoint> arbitraryPolygon(std::mt19937& rng, int count) {
  std::vector<ScenePoint> points(static_cast<size_t>(count));
  for (ScenePoint& p : points) p = {anyFiniteFloat(rng), anyFiniteFloat(rng), anyFiniteFloat(rng)};
  return points;
}

// Coordinates that only the careful evaluation beyond 132 points handles: every x -0 (or a tiny
// negative number whose products vanish), so the sums themselves stay -0, and one infinite or NaN
// coordinate among ordinary ones.
std::vector<ScenePoint> unusualPolygon(std::mt19937& rng, int count, int variant) {
  std::vector<ScenePoint> points = editorPolygon(rng, count);
  switch (variant % 4) {
    case 0:
      for (ScenePoint& p : points) p.x = -0.0f;
      break;
    case 1:
      for (size_t k = 0; k < points.size(); ++k)
        points[k].x = k % 2 ? -0.0f : -std::numeric_limits<float>::denorm_min();
      break;
    case 2:
      points[points.size() / 3].y = std::numeric_limits<float>::infinity();
      break;
    default:
      points[points.size() / 2].z = std::numeric_limits<float>::quiet_NaN();
      break;
  }
  return points;
}

// The curve point at t by de Casteljau's construction in long double: slow and stable.
ScenePoint exactCurvePoint(const std::vector<ScenePoint>& points, float t) {
  const long double s = t;
  std::vector<long double> x, y, z;
  for (const ScenePoint& p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  for (size_t level = points.size() - 1; level > 0; --level)
    for (size_t k = 0; k < level; ++k) {
      x[k] = (1 - s) * x[k] + s * x[k + 1];
      y[k] = (1 - s) * y[k] + s * y[k + 1];
      z[k] = (1 - s) * z[k] + s * z[k + 1];
    }
  return {static_cast<float>(x[0]), static_cast<float>(y[0]), static_cast<float>(z[0])};
}

float parameter(int j, int n) { return static_cast<float>(static_cast<double>(j) / n); }

// Runs a test once per vector kernel, skipping a kernel this processor lacks, and gives the
// drawing back its own choice afterwards.
class BezierKernels : public testing::TestWithParam<BezierKernel> {
 protected:
  void SetUp() override {
    chosen = bezierKernel();
    if (!useBezierKernel(GetParam()))
      GTEST_SKIP() << "this build, processor or system does not offer the " << bezierKernelName(GetParam())
                   << " kernel: not proven here";
  }
  void TearDown() override { useBezierKernel(chosen); }

 private:
  BezierKernel chosen = BezierKernel::Sse2;
};

TEST(BezierWorkedExamples, StraightLineWithDefaultSegmentsAtThirds) {
  const std::vector<ScenePoint> points = {{0, 0, 0}, {1, 0, 0}};
  recordFast(points, 0);
  const std::vector<ScenePoint> v = recordingGl::vertices();
  ASSERT_EQ(v.size(), 4u);
  const float expected[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(bitsOf(v[j].x), bitsOf(expected[j])) << "vertex " << j;
    EXPECT_EQ(bitsOf(v[j].y), 0u);
    EXPECT_EQ(bitsOf(v[j].z), 0u);
  }
  EXPECT_TRUE(recordingGl::callsOf(GlOp::Color3f).empty());
}

TEST(BezierWorkedExamples, ParabolaMiddleVertexIsExact) {
  const std::vector<ScenePoint> points = {{0, 0, 0}, {100, 200, 0}, {200, 0, 0}};
  recordFast(points, 100);
  const std::vector<ScenePoint> v = recordingGl::vertices();
  ASSERT_EQ(v.size(), 101u);
  const ScenePoint expected[] = {{0, 0, 0}, {100, 100, 0}, {200, 0, 0}};
  const int index[] = {0, 50, 100};
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(bitsOf(v[index[e]].x), bitsOf(expected[e].x)) << "vertex " << index[e];
    EXPECT_EQ(bitsOf(v[index[e]].y), bitsOf(expected[e].y)) << "vertex " << index[e];
    EXPECT_EQ(bitsOf(v[index[e]].z), bitsOf(expected[e].z)) << "vertex " << index[e];
  }
}

// The strip, then (only for a negative segment count) the blue polygon with white restored
// inside the pair; both ways of evaluating (up to 132 points and beyond) draw alike.
TEST(BezierCalls, StripThenPolygonOnRequest) {
  struct Case {
    int count;
    int segments;
    int vertices;
  };
  const Case cases[] = {{2, 0, 4}, {3, 100, 101}, {3, -100, 101}, {132, -100, 101},
                        {133, -100, 101}, {400, 7, 8}, {400, -1, 2}, {5, -200, 201}};
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " segments " << c.segments);
    const std::vector<ScenePoint> points = editorPolygon(rng, c.count);
    const std::vector<GlCall> calls = recordFast(points, c.segments);

    std::vector<GlOp> expected = {GlOp::Begin};
    expected.insert(expected.end(), static_cast<size_t>(c.vertices), GlOp::Vertex3fv);
    expected.push_back(GlOp::End);
    if (c.segments < 0) {
      expected.push_back(GlOp::Begin);
      expected.push_back(GlOp::Color3f);
      expected.insert(expected.end(), static_cast<size_t>(c.count), GlOp::Vertex3fv);
      expected.push_back(GlOp::Color3f);
      expected.push_back(GlOp::End);
    }
    std::vector<GlOp> actual;
    for (const GlCall& call : calls) actual.push_back(call.op);
    ASSERT_EQ(actual, expected);

    for (const GlCall& begin : recordingGl::callsOf(GlOp::Begin)) EXPECT_EQ(begin.i[0], GL_LINE_STRIP);
    if (c.segments < 0) {
      const std::vector<DrawBatch> batches = recordingGl::batches();
      ASSERT_EQ(batches.size(), 2u);
      for (int k = 0; k < c.count; ++k) {
        EXPECT_EQ(bitsOf(batches[1].vertices[k].x), bitsOf(points[k].x));
        EXPECT_EQ(bitsOf(batches[1].vertices[k].y), bitsOf(points[k].y));
        EXPECT_EQ(batches[1].colours[k].x, 0.0f);
        EXPECT_EQ(batches[1].colours[k].y, 0.0f);
        EXPECT_EQ(batches[1].colours[k].z, 1.0f);
      }
      const ScenePoint white = recordingGl::currentColour();
      EXPECT_EQ(white.x, 1.0f);
      EXPECT_EQ(white.y, 1.0f);
      EXPECT_EQ(white.z, 1.0f);
    }
  }
}

TEST(BezierCalls, FewerThanTwoPointsDrawNothingAndAllocateNothing) {
  const ScenePoint one[] = {{10, 20, 0}};
  const int counts[] = {1, 0, -1, INT_MIN};
  const int segmentValues[] = {100, -100, 0};
  for (int count : counts)
    for (int segments : segmentValues) {
      recordingGl::reset();
      failingAllocation::resetCount();
      drawBezier(count, count == 1 ? one : nullptr, segments);
      EXPECT_TRUE(recordingGl::calls().empty()) << "count " << count << " segments " << segments;
      EXPECT_EQ(failingAllocation::nothrowAllocations(), 0) << "count " << count;
    }
}

// Drawing asks for no memory, so with every allocation refused it still draws the whole curve,
// the same calls as the literal evaluation (up to 132 points) or the previous code (beyond).
TEST(BezierCalls, DrawsWithoutAllocating) {
  const int counts[] = {2, 132, 133, 1000};
  std::mt19937 rng(11);
  for (int count : counts) {
    const std::vector<ScenePoint> points = editorPolygon(rng, count);
    const std::vector<GlCall> want = count <= 132 ? recordLiteral(points, -100) : recordPrevious(points, -100);
    recordingGl::reset();
    failingAllocation::resetCount();
    failingAllocation::failAfter(0);
    drawBezier(count, points.data(), -100);
    failingAllocation::allowAll();
    EXPECT_EQ(failingAllocation::nothrowAllocations(), 0) << "count " << count;
    EXPECT_EQ(firstDifference(recordingGl::calls(), want), "") << "count " << count;
  }
}

// With P_k.x = 2^d and every other coordinate 0, the vertex at t = 1/2 is C_k * 2^-d * 2^d,
// which shows each coefficient; up to degree 22 they are the integer binomial coefficients.
TEST(BezierCoefficients, ExactIntegersUpToDegree22) {
  std::vector<uint64_t> row = {1};
  for (int d = 1; d <= 22; ++d) {
    std::vector<uint64_t> next(row.size() + 1, 1);
    for (size_t k = 1; k < row.size(); ++k) next[k] = row[k - 1] + row[k];
    row = next;
    for (int k = 0; k <= d; ++k) {
      std::vector<ScenePoint> points(static_cast<size_t>(d + 1), ScenePoint{0, 0, 0});
      points[k].x = std::ldexp(1.0f, d);
      recordFast(points, 2);
      const std::vector<ScenePoint> v = recordingGl::vertices();
      ASSERT_EQ(v.size(), 3u);
      EXPECT_EQ(v[1].x, static_cast<float>(row[k])) << "C(" << d << ", " << k << ")";
    }
  }
}

TEST(BezierCoefficients, AllFiniteAtDegree131) {
  const int count = 132;
  double sum = 0;
  for (int k = 0; k < count; ++k) {
    std::vector<ScenePoint> points(static_cast<size_t>(count), ScenePoint{0, 0, 0});
    points[k].x = 1.0f;
    recordFast(points, 2);
    const float basis = recordingGl::vertices()[1].x;
    EXPECT_TRUE(std::isfinite(basis) && basis > 0.0f) << "k " << k << " gives " << basis;
    sum += basis;
  }
  EXPECT_NEAR(sum, 1.0, 1e-5);
}

TEST_P(BezierKernels, FirstAndLastVertexAreTheEndPoints) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> degree(1, 1000), segments(-200, 200);
  for (int trial = 0; trial < 300; ++trial) {
    const int count = degree(rng) + 1;
    const std::vector<ScenePoint> points =
        trial % 2 ? editorPolygon(rng, count) : arbitraryPolygon(rng, count);
    const int s = segments(rng);
    recordFast(points, s);
    const std::vector<ScenePoint> v = recordingGl::vertices();
    SCOPED_TRACE(testing::Message() << "count " << count << " segments " << s);
    ASSERT_GE(v.size(), 2u);
    const ScenePoint& first = v.front();
    const ScenePoint& last = v[static_cast<size_t>(s == 0 ? 3 : std::abs(s))];
    EXPECT_TRUE(first.x == points.front().x && first.y == points.front().y && first.z == points.front().z);
    EXPECT_TRUE(last.x == points.back().x && last.y == points.back().y && last.z == points.back().z);
  }
}

// The fast evaluation gives exactly the calls of the step-by-step one, for editor-made and for
// arbitrary control polygons, at every degree whose coefficients fit in a float.
TEST_P(BezierKernels, MatchesStepByStepEvaluationBitForBit) {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> degree(1, 131), segments(-200, 200);
  const int trials = 3000;
  for (int trial = 0; trial < trials; ++trial) {
    // Every degree is visited at least once, the rest are random.
    const int d = trial < 131 ? trial + 1 : degree(rng);
    const int s = trial < 131 ? (trial % 3) - 1 : segments(rng);
    const std::vector<ScenePoint> points =
        trial % 2 ? editorPolygon(rng, d + 1) : arbitraryPolygon(rng, d + 1);
    ASSERT_EQ(firstDifference(recordFast(points, s), recordLiteral(points, s)), "")
        << "degree " << d << " segments " << s;
  }
}

// Beyond 132 points the vector kernels evaluate each vertex with exactly the operations of the
// evaluation they replaced, so every call is the same bit for bit: for editor-made, arbitrary and
// unusual polygons (negative zeros, infinities, NaN), at block-shaped and random degrees, with few
// and many pieces.
TEST_P(BezierKernels, PastTheFloatRangeMatchesThePreviousEvaluationBitForBit) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> degree(132, 3000), segments(-300, 300);
  for (int trial = 0; trial < 400; ++trial) {
    const int fixed[] = {132, 133, 135, 139, 147, 163};
    const int d = trial < 6 ? fixed[trial] : degree(rng);
    const int s = trial % 7 == 0 ? 1 + trial % 3 : segments(rng);
    const std::vector<ScenePoint> points = trial % 3 == 0   ? editorPolygon(rng, d + 1)
                                           : trial % 3 == 1 ? arbitraryPolygon(rng, d + 1)
                                                            : unusualPolygon(rng, d + 1, trial / 3);
    ASSERT_EQ(firstDifference(recordFast(points, s), recordPrevious(points, s)), "")
        << "degree " << d << " segments " << s << " trial " << trial;
  }
  // Very high degrees, where the walks are long and the vertices of one block start far apart.
  const int highDegrees[][2] = {{10000, 100}, {10000, 4999}, {20000, 3}, {6000, -57}};
  for (const auto& c : highDegrees) {
    const std::vector<ScenePoint> points = editorPolygon(rng, c[0] + 1);
    ASSERT_EQ(firstDifference(recordFast(points, c[1]), recordPrevious(points, c[1])), "")
        << "degree " << c[0] << " segments " << c[1];
  }
}

// Beyond 132 points the float coefficients overflow; the drawing still follows the true curve.
TEST_P(BezierKernels, FollowsTheTrueCurve) {
  struct Case {
    int degree;
    int segments;
  };
  const Case cases[] = {{132, 100}, {133, -100}, {150, 0}, {200, 200}, {300, -50},
                        {500, 100}, {640, 37},   {750, -100}, {1000, 100}};
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    const std::vector<ScenePoint> points = editorPolygon(rng, c.degree + 1);
    recordFast(points, c.segments);
    const std::vector<DrawBatch> batches = recordingGl::batches();
    const int n = c.segments == 0 ? 3 : std::abs(c.segments);
    ASSERT_EQ(batches.size(), c.segments < 0 ? 2u : 1u);
    ASSERT_EQ(batches[0].vertices.size(), static_cast<size_t>(n + 1));
    float worst = 0;
    for (int j = 0; j <= n; ++j) {
      const ScenePoint got = batches[0].vertices[j];
      const ScenePoint want = exactCurvePoint(points, parameter(j, n));
      ASSERT_TRUE(std::isfinite(got.x) && std::isfinite(got.y) && std::isfinite(got.z));
      worst = std::max({worst, std::fabs(got.x - want.x), std::fabs(got.y - want.y), std::fabs(got.z - want.z)});
    }
    EXPECT_LT(worst, 0.01f) << "degree " << c.degree << " segments " << c.segments;
    const ScenePoint first = batches[0].vertices.front(), last = batches[0].vertices.back();
    EXPECT_TRUE(first.x == points.front().x && first.y == points.front().y && first.z == 0.0f);
    EXPECT_TRUE(last.x == points.back().x && last.y == points.back().y && last.z == 0.0f);
  }
}

// Very near the ends t^k and (1 - t)^k underflow at high degree; the vertices must not suffer.
TEST_P(BezierKernels, AccurateNextToTheEnds) {
  std::mt19937 rng(9);
  const std::vector<ScenePoint> points = editorPolygon(rng, 1001);
  const int n = 100000;
  recordFast(points, n);
  const std::vector<ScenePoint> v = recordingGl::vertices();
  ASSERT_EQ(v.size(), static_cast<size_t>(n + 1));
  const int near[] = {0, 1, 2, 5, 10, 30, 100, 300, 1000, 3000};
  for (int offset : near)
    for (int j : {offset, n - offset}) {
      const ScenePoint want = exactCurvePoint(points, parameter(j, n));
      EXPECT_NEAR(v[j].x, want.x, 0.01f) << "vertex " << j;
      EXPECT_NEAR(v[j].y, want.y, 0.01f) << "vertex " << j;
      EXPECT_EQ(v[j].z, 0.0f);
    }
}

// Far beyond any reference that is cheap to compute, the curve still lies in the box of its
// control points and keeps its ends, for editor-made and arbitrary coordinates.
TEST_P(BezierKernels, HugeDegreeStaysInsideTheControlBox) {
  std::mt19937 rng(13);
  const std::vector<std::vector<ScenePoint>> polygons = {
      editorPolygon(rng, 20000), arbitraryPolygon(rng, 500), arbitraryPolygon(rng, 5000)};
  for (const std::vector<ScenePoint>& points : polygons) {
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const ScenePoint& p : points) {
      const float c[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], c[a]);
        hi[a] = std::max(hi[a], c[a]);
      }
    }
    recordFast(points, -100);
    const std::vector<DrawBatch> batches = recordingGl::batches();
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[0].vertices.size(), 101u);
    ASSERT_EQ(batches[1].vertices.size(), points.size());
    for (const ScenePoint& v : batches[0].vertices) {
      const float c[3] = {v.x, v.y, v.z};
      for (int a = 0; a < 3; ++a) {
        ASSERT_TRUE(std::isfinite(c[a])) << "count " << points.size();
        EXPECT_TRUE(c[a] >= lo[a] && c[a] <= hi[a]) << "count " << points.size() << " axis " << a;
      }
    }
    const ScenePoint first = batches[0].vertices.front(), last = batches[0].vertices.back();
    EXPECT_TRUE(first.x == points.front().x && first.y == points.front().y && first.z == points.front().z);
    EXPECT_TRUE(last.x == points.back().x && last.y == points.back().y && last.z == points.back().z);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, BezierKernels, testing::ValuesIn(everyBezierKernel), kernelTestName);

// The drawing picks the widest kernel the processor runs, each wider one needing the narrower's
// features; a kernel it cannot run is refused and leaves the choice as it was.
TEST(BezierKernelChoice, WidestAvailableAndRefusalChangesNothing) {
  const BezierKernel chosen = bezierKernel();
  BezierKernel widest = BezierKernel::Sse2;
  for (BezierKernel kernel : everyBezierKernel)
    if (bezierKernelAvailable(kernel)) widest = kernel;
  EXPECT_TRUE(bezierKernelAvailable(BezierKernel::Sse2));
  EXPECT_EQ(chosen, widest);
  if (bezierKernelAvailable(BezierKernel::Avx512)) {
    EXPECT_TRUE(bezierKernelAvailable(BezierKernel::Avx2Fma));
  }
  if (bezierKernelAvailable(BezierKernel::Avx2Fma)) {
    EXPECT_TRUE(bezierKernelAvailable(BezierKernel::Avx2));
  }
  for (BezierKernel kernel : everyBezierKernel) {
    ASSERT_TRUE(useBezierKernel(BezierKernel::Sse2));
    EXPECT_EQ(useBezierKernel(kernel), bezierKernelAvailable(kernel)) << bezierKernelName(kernel);
    EXPECT_EQ(bezierKernel(), bezierKernelAvailable(kernel) ? kernel : BezierKernel::Sse2)
        << bezierKernelName(kernel);
  }
  useBezierKernel(chosen);
}

}  // namespace
