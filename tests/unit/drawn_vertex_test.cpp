// A single vertex evaluated without drawing is the drawn vertex, bit for bit: a Bezier curve's vertex
// j on every vector kernel (up to 132 points and beyond, ordinary and unusual coordinates), and a
// Ferguson segment's point at t = j / n.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "geometry/bezier.h"
#include "geometry/bezier_kernel.h"
#include "geometry/bezier_vertex.h"
#include "geometry/ferguson.h"
#include "tests/support/kernel_test_name.h"
#include "tests/support/float_bits.h"
#include "tests/support/recording_gl.h"

// Test names and messages show a kernel by its name.
static void PrintTo(BezierKernel kernel, std::ostream* out) { *out << bezierKernelName(kernel); }

namespace {

// Bits of a coordinate, every NaN alike.
uint32_t comparable(float v) { return std::isnan(v) ? 0x7fc00000u : bitsOf(v); }

bool sameBits(const ScenePoint& a, const ScenePoint& b) {
  return comparable(a.x) == comparable(b.x) && comparable(a.y) == comparable(b.y) && comparable(a.z) == comparable(b.z);
}

// The kinds of control polygon: whole numbers as the editor stores them, any finite floats, and the
// coordinates that only careful evaluation handles (-0 sums, an infinity, a NaN, z off the plane).
std::vector<ScenePoint> polygon(std::mt19937& rng, int count, int kind) {
  std::uniform_int_distribution<int> x(-3000, 3000), y(-3000, 3000);
  std::vector<ScenePoint> points(static_cast<size_t>(count));
  for (ScenePoint& p : points) p = {static_cast<float>(x(rng)), static_cast<float>(y(rng)), 0.0f};
  switch (kind) {
    case 0:
      break;
    case 1:
      for (ScenePoint& p : points) p = {anyFiniteFloat(rng), anyFiniteFloat(rng), anyFiniteFloat(rng)};
      break;
    case 2:
      for (ScenePoint& p : points) p = {-0.0f, p.y, -0.0f};
      break;
    case 3:
      points[points.size() / 3].y = std::numeric_limits<float>::infinity();
      break;
    case 4:
      points[points.size() / 2].z = std::numeric_limits<float>::quiet_NaN();
      break;
    default:
      for (ScenePoint& p : points) p.z = static_cast<float>(x(rng)) / 7.0f;
      break;
  }
  return points;
}

class DrawnVertex : public testing::TestWithParam<BezierKernel> {
 protected:
  void SetUp() override {
    chosen = bezierKernel();
    if (!useBezierKernel(GetParam()))
      GTEST_SKIP() << "this build, processor or system does not offer the " << bezierKernelName(GetParam()) << " kernel";
  }
  void TearDown() override { useBezierKernel(chosen); }

 private:
  BezierKernel chosen = BezierKernel::Sse2;
};

TEST_P(DrawnVertex, BezierVertexIsTheDrawnOneAtEveryIndex) {
  std::mt19937 rng(20240611);
  for (int count : {2, 3, 4, 7, 21, 60, 131, 132, 133, 300, 2500}) {
    for (int kind = 0; kind < 6; ++kind) {
      const std::vector<ScenePoint> points = polygon(rng, count, kind);
      for (int pieces : {100, 7}) {
        recordingGl::reset();
        drawBezier(count, points.data(), pieces);
        const std::vector<ScenePoint> drawn = recordingGl::vertices();
        ASSERT_EQ(drawn.size(), static_cast<size_t>(pieces + 1));
        for (int j = 0; j <= pieces; ++j) {
          const ScenePoint v = bezierVertex(count, points.data(), j, pieces);
          ASSERT_TRUE(sameBits(v, drawn[static_cast<size_t>(j)]))
              << count << " points, kind " << kind << ", " << pieces << " pieces, vertex " << j << ": (" << v.x
              << ", " << v.y << ", " << v.z << ") drawn (" << drawn[j].x << ", " << drawn[j].y << ", "
              << drawn[j].z << ")";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, DrawnVertex, testing::ValuesIn(everyBezierKernel), kernelTestName);

TEST(DrawnFergusonPoint, IsTheDrawnVertexAtEveryMultipleOfThePiece) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coordinate(-2000, 2000);
  const auto anyPoint = [&] {
    return ScenePoint{static_cast<float>(coordinate(rng)), static_cast<float>(coordinate(rng)), 0.0f};
  };
  for (int trial = 0; trial < 50; ++trial) {
    const ScenePoint ends[2] = {anyPoint(), anyPoint()};
    const ScenePoint pair[2] = {anyPoint(), anyPoint()};
    for (int pieces : {50, 100, 3}) {
      recordingGl::reset();
      drawFergusonSegment(ends, pair, pieces);
      const std::vector<ScenePoint> drawn = recordingGl::vertices();
      ASSERT_EQ(drawn.size(), static_cast<size_t>(pieces + 1));
      for (int j = 0; j <= pieces; ++j)
        ASSERT_TRUE(sameBits(fergusonPoint(ends, pair, static_cast<double>(j) / pieces), drawn[j]))
            << "trial " << trial << ", " << pieces << " pieces, vertex " << j;
    }
    // A hundredth is the same double whichever multiple names it: 0.74 is vertex 37 of 50 pieces.
    recordingGl::reset();
    drawFergusonSegment(ends, pair, 50);
    EXPECT_TRUE(sameBits(fergusonPoint(ends, pair, 74 / 100.0), recordingGl::vertices()[37]));
  }
}

}  // namespace
