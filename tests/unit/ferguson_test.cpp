// Ferguson drawing: exact vertices of a segment, its guide lines, and how a curve is split into segments.
#include "geometry/ferguson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/failing_allocation.h"
#include "tests/support/float_bits.h"
#include "tests/support/recording_gl.h"

namespace {

// Floats are compared by bit pattern, so 0 and -0 count as different and a NaN matches only the
// same NaN. The d and bytes members of a call are not compared.
bool sameCalls(const std::vector<GlCall>& a, const std::vector<GlCall>& b) {
  // The loop indexes b by the size of a, so the lengths must agree before it starts.
  if (a.size() != b.size()) return false;
  for (size_t c = 0; c < a.size(); ++c) {
    if (a[c].op != b[c].op) return false;
    for (int k = 0; k < 4; ++k)
      if (a[c].i[k] != b[c].i[k] || bitsOf(a[c].f[k]) != bitsOf(b[c].f[k])) return false;
  }
  return true;
}

// Four pieces along a chord of 100: zero tangent vectors crowd the vertices towards the ends,
// tangent vectors equal to the chord space them evenly.
TEST(FergusonSegment, WorkedExamples) {
  struct Case {
    float tangent;
    float x[5];
  };
  // At t = 0.25 the weights are 0.84375, 0.15625, 0.140625 and -0.046875. Zero tangents leave 100
  // * 0.15625 = 15.625; tangents of 100 add 14.0625 - 4.6875, which gives 25.
  const Case cases[] = {{0.0f, {0.0f, 15.625f, 50.0f, 84.375f, 100.0f}},
                        {100.0f, {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}}};
  for (const Case& c : cases) {
    const ScenePoint p[2] = {{0, 0, 0}, {100, 0, 0}};
    const ScenePoint tangents[2] = {{c.tangent, 0, 0}, {c.tangent, 0, 0}};
    recordingGl::reset();
    drawFergusonSegment(p, tangents, 4);
    const std::vector<ScenePoint> v = recordingGl::vertices();
    // Four pieces need five vertices. The assertion stops the test before the loop could read past
    // the end.
    ASSERT_EQ(v.size(), 5u);
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(bitsOf(v[j].x), bitsOf(c.x[j])) << "tangent " << c.tangent << " vertex " << j;
      // Zero bits mean +0, so a -0 in y or z fails here although it would compare equal to 0.
      EXPECT_EQ(bitsOf(v[j].y), 0u);
      EXPECT_EQ(bitsOf(v[j].z), 0u);
    }
  }
}

TEST(FergusonSegment, StripAndGuideLines) {
  struct Case {
    int segments;
    int vertices;
    bool guides;
  };
  // A positive count n gives n + 1 vertices. A negative one is drawn with its absolute value and
  // adds the guide lines. Zero falls back to 3 pieces, hence 4 vertices and no guides. With -1 the
  // strip is just the two end points.
  const Case cases[] = {{0, 4, false}, {50, 51, false}, {-100, 101, true}, {-1, 2, true}};
  // Sums that must be rounded to float: 1e8 + 3 is not a float.
  const ScenePoint p[2] = {{1e8f, 2, 0}, {-7, 599, 0}};
  // 1e8 + 3 rounds back to 1e8 and 599 + 1e-9 back to 599, while -7 + 0.5 is exact. A tip that
  // kept more precision than a float would therefore show.
  const ScenePoint tangents[2] = {{3, -0.1f, 0}, {0.5f, 1e-9f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "segments " << c.segments);
    recordingGl::reset();
    drawFergusonSegment(p, tangents, c.segments);
    std::vector<GlOp> expected = {GlOp::Begin};
    expected.insert(expected.end(), static_cast<size_t>(c.vertices), GlOp::Vertex3fv);
    expected.push_back(GlOp::End);
    if (c.guides) {
      // The chord takes both ends through Vertex3fv. Each tangent line then takes its point
      // through Vertex3fv and its computed tip through Vertex3f. The last Color3f comes after End
      // and sets the colour that later drawing starts with.
      const GlOp guides[] = {GlOp::Color3f, GlOp::Begin, GlOp::Vertex3fv, GlOp::Vertex3fv,
                             GlOp::Color3f, GlOp::Vertex3fv, GlOp::Vertex3f, GlOp::Vertex3fv,
                             GlOp::Vertex3f, GlOp::End, GlOp::Color3f};
      expected.insert(expected.end(), std::begin(guides), std::end(guides));
    }
    // This must be an assertion: the code below takes the front and back of the first batch
    // without checking that they exist.
    ASSERT_EQ(recordingGl::ops(), expected);

    const std::vector<DrawBatch> batches = recordingGl::batches();
    EXPECT_EQ(batches[0].mode, static_cast<GLenum>(GL_LINE_STRIP));
    const ScenePoint first = batches[0].vertices.front(), last = batches[0].vertices.back();
    EXPECT_TRUE(first.x == p[0].x && first.y == p[0].y && first.z == p[0].z);
    EXPECT_TRUE(last.x == p[1].x && last.y == p[1].y && last.z == p[1].z);
    if (!c.guides) {
      // Without guides the segment sets no colour at all, so the strip is drawn in whatever colour
      // the caller left.
      EXPECT_TRUE(recordingGl::callsOf(GlOp::Color3f).empty());
      continue;
    }
    ASSERT_EQ(batches.size(), 2u);
    const DrawBatch& lines = batches[1];
    EXPECT_EQ(lines.mode, static_cast<GLenum>(GL_LINES));
    // GL_LINES reads the vertices in pairs: the chord from p[0] to p[1], then p[0] to its tip,
    // then p[1] to its tip. Each tip is the point plus its tangent vector, not scaled.
    const ScenePoint want[6] = {p[0], p[1], p[0],
                                {p[0].x + tangents[0].x, p[0].y + tangents[0].y, p[0].z + tangents[0].z},
                                p[1],
                                {p[1].x + tangents[1].x, p[1].y + tangents[1].y, p[1].z + tangents[1].z}};
    const ScenePoint blue = {0, 0, 1}, red = {1, 0, 0};
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(bitsOf(lines.vertices[k].x), bitsOf(want[k].x)) << "guide vertex " << k;
      EXPECT_EQ(bitsOf(lines.vertices[k].y), bitsOf(want[k].y)) << "guide vertex " << k;
      EXPECT_EQ(bitsOf(lines.vertices[k].z), bitsOf(want[k].z)) << "guide vertex " << k;
      // The first pair is the blue chord; the other two pairs are the red tangent lines.
      const ScenePoint colour = k < 2 ? blue : red;
      EXPECT_TRUE(lines.colours[k].x == colour.x && lines.colours[k].y == colour.y &&
                  lines.colours[k].z == colour.z)
          << "guide vertex " << k;
    }
    // The guides must leave white as the current colour, or the next thing drawn would come out
    // red.
    const ScenePoint white = recordingGl::currentColour();
    EXPECT_TRUE(white.x == 1.0f && white.y == 1.0f && white.z == 1.0f);
  }
}

TEST(FergusonSegment, EndsAreTheEndPointsForAnyInput) {
  // The fixed seed repeats the same trials on each run of a build, so a reported trial number can
  // be looked up again.
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> segments(-200, 200), whole(-100, 900);
  for (int trial = 0; trial < 2000; ++trial) {
    ScenePoint v[4];
    for (ScenePoint& q : v)
      q = trial % 2 ? ScenePoint{static_cast<float>(whole(rng)), static_cast<float>(whole(rng)), 0.0f}
                    : ScenePoint{anyFiniteFloat(rng), anyFiniteFloat(rng), anyFiniteFloat(rng)};
    const int s = segments(rng);
    recordingGl::reset();
    // v[0] and v[1] are the end points, v[2] and v[3] their tangent vectors.
    drawFergusonSegment(v, v + 2, s);
    const std::vector<DrawBatch> batches = recordingGl::batches();
    const ScenePoint first = batches[0].vertices.front(), last = batches[0].vertices.back();
    // At t = 0 the weights are 1, 0, 0, 0 and at t = 1 they are 0, 1, 0, 0, so even huge tangents
    // drop out. The input must be finite, since 0 times infinity is NaN. Comparing with == lets -0
    // pass for 0.
    ASSERT_TRUE(first.x == v[0].x && first.y == v[0].y && first.z == v[0].z) << "trial " << trial;
    ASSERT_TRUE(last.x == v[1].x && last.y == v[1].y && last.z == v[1].z) << "trial " << trial;
  }
}

// One vertex as the weight table reads, step by step: t in double, t^2 and t^3 rounded only where a
// weight says so, the weighted sum in double rounded once.
ScenePoint tableVertex(const ScenePoint* p, const ScenePoint* tangent, int j, int n) {
  // The cast comes before the division; in integers 1 / 4 would be 0.
  const double t = static_cast<double>(j) / n;
  const double t2 = t * t;
  const double t3 = t2 * t;
  // Only t2 is narrowed to float here, t3 stays double, and the finished weight is narrowed once
  // more.
  const float h00 = static_cast<float>(2 * t3 - 3 * static_cast<double>(static_cast<float>(t2)) + 1);
  // Equal on paper to 3t^2 - 2t^3, but this factored order rounds differently, so rewriting it can
  // change the last bit.
  const float h01 = static_cast<float>(((3 - 2 * t) * t) * t);
  // The two tangent weights are built from narrowed powers but, unlike h00 and h01, stay in double
  // themselves.
  const double h10 = (static_cast<double>(static_cast<float>(t3)) - 2 * static_cast<double>(static_cast<float>(t2))) + t;
  const double h11 = static_cast<double>(static_cast<float>(t3)) - static_cast<double>(static_cast<float>(t2));
  // Takes a pointer to member so that x, y and z share one formula. The four products are added
  // left to right in double; another order could round to a different float.
  auto component = [&](float ScenePoint::*c) {
    return static_cast<float>(h00 * static_cast<double>(p[0].*c) + h01 * static_cast<double>(p[1].*c) +
                              h10 * static_cast<double>(tangent[0].*c) + h11 * static_cast<double>(tangent[1].*c));
  };
  return {component(&ScenePoint::x), component(&ScenePoint::y), component(&ScenePoint::z)};
}

TEST(FergusonSegment, EveryVertexFollowsTheWeightTableBitForBit) {
  // Piece counts whose t, t^2 and t^3 are not exact in a float, so every rounding point shows.
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> segments(-200, 200), whole(-100, 900);
  for (int trial = 0; trial < 3000; ++trial) {
    ScenePoint v[4];
    // Every third trial uses arbitrary floats scaled by 1e-30, which keeps them below about 3.4e8,
    // so the weighted sums cannot overflow a float. The others use whole coordinates in the plane
    // z = 0.
    for (ScenePoint& q : v)
      q = trial % 3 ? ScenePoint{static_cast<float>(whole(rng)), static_cast<float>(whole(rng)), 0.0f}
                    : ScenePoint{anyFiniteFloat(rng) * 1e-30f, anyFiniteFloat(rng) * 1e-30f, anyFiniteFloat(rng) * 1e-30f};
    const int s = segments(rng);
    // Mirrors the piece count of the drawing code, including 3 pieces for a count of zero.
    const int n = s == 0 ? 3 : std::abs(s);
    recordingGl::reset();
    drawFergusonSegment(v, v + 2, s);
    // The strip is the first batch; for negative counts the guide lines follow in a second one,
    // which is not looked at here.
    const std::vector<ScenePoint> strip = recordingGl::batches().at(0).vertices;
    ASSERT_EQ(strip.size(), static_cast<size_t>(n) + 1);
    for (int j = 0; j <= n; ++j) {
      const ScenePoint want = tableVertex(v, v + 2, j, n);
      ASSERT_EQ(bitsOf(strip[static_cast<size_t>(j)].x), bitsOf(want.x)) << "trial " << trial << " j " << j;
      ASSERT_EQ(bitsOf(strip[static_cast<size_t>(j)].y), bitsOf(want.y)) << "trial " << trial << " j " << j;
      ASSERT_EQ(bitsOf(strip[static_cast<size_t>(j)].z), bitsOf(want.z)) << "trial " << trial << " j " << j;
    }
  }
}

TEST(FergusonCurve, FewerThanTwoPointsDrawNothing) {
  const ScenePoint one[] = {{1, 2, 0}};
  for (int count : {1, 0, -1, -100}) {
    recordingGl::reset();
    failingAllocation::resetCount();
    // Counts below 1 come with null arrays, so reading a point before checking the count would
    // crash. The negative piece count also asks for guide lines, and those must be left out too.
    drawFerguson(count, count == 1 ? one : nullptr, count == 1 ? one : nullptr, -50);
    EXPECT_TRUE(recordingGl::calls().empty()) << "count " << count;
    EXPECT_EQ(failingAllocation::nothrowAllocations(), 0);
  }
}

// A curve is its segments in order, each drawn as if on its own: a shared point ends one strip
// and starts the next, and inner tangent lines appear once per segment.
TEST(FergusonCurve, OneSegmentPerNeighbouringPair) {
  const ScenePoint points[5] = {{0, 0, 0}, {100, 50, 0}, {250, 300, 0}, {-20, 599, 0}, {799, 0, 0}};
  const ScenePoint tangents[5] = {{10, 0, 0}, {0, -40, 0}, {30, 30, 0}, {0, 0, 0}, {-100, 7, 0}};
  for (int count : {2, 3, 5})
    for (int segments : {50, -50, 0}) {
      SCOPED_TRACE(testing::Message() << "count " << count << " segments " << segments);
      std::vector<GlCall> expected;
      for (int i = 0; i + 1 < count; ++i) {
        // The log grows with each call, so it is emptied before every segment and only that
        // segment's calls are appended.
        recordingGl::reset();
        drawFergusonSegment(points + i, tangents + i, segments);
        expected.insert(expected.end(), recordingGl::calls().begin(), recordingGl::calls().end());
      }
      recordingGl::reset();
      drawFerguson(count, points, tangents, segments);
      EXPECT_TRUE(sameCalls(recordingGl::calls(), expected));

      std::vector<DrawBatch> strips;
      // With -50 pieces every segment adds a batch of guide lines, so the strips are picked out
      // before they are counted.
      for (const DrawBatch& b : recordingGl::batches())
        if (b.mode == GL_LINE_STRIP) strips.push_back(b);
      ASSERT_EQ(strips.size(), static_cast<size_t>(count - 1));
      for (int i = 0; i + 1 < count; ++i) {
        EXPECT_EQ(strips[i].vertices.size(), segments == 0 ? 4u : 51u);
        // The end of strip i and the start of strip i + 1 are both checked against points[i + 1],
        // so neighbouring strips meet without a gap.
        EXPECT_EQ(strips[i].vertices.front().x, points[i].x);
        EXPECT_EQ(strips[i].vertices.front().y, points[i].y);
        EXPECT_EQ(strips[i].vertices.back().x, points[i + 1].x);
        EXPECT_EQ(strips[i].vertices.back().y, points[i + 1].y);
      }
    }
}

}  // namespace
