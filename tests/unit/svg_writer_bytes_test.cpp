// The fast SVG writer gives the very bytes the snprintf writer gave, over seeded scenes of every
// curve state with coordinates of every kind a float holds, from the live set and from a copy; where
// curves are being built, with the curves' paths and the guides' each gathered in a group.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "editor/curve.h"
#include "picture/svg_writer.h"
#include "tests/support/editor_state.h"
#include "tests/support/seeded_random.h"
#include "tests/unit/previous_svg_writer.h"

namespace {

// Whole numbers as the pointer gives them, fractions, and the edges of the printed forms: nine
// digits and ten, the exponent forms, -0, subnormals, the largest float, infinities and NaN; and
// where x + 1 or 600 - y is 0, a power of two (whose neighbours are not evenly spaced), a whole
// number past 10^9, or a value next to a whole one.
float seededCoordinate(uint64_t& state) {
  static const float edges[] = {0.0f, -0.0f, 599.0f, 600.0f, 1e-30f, 1.4e-45f, -3e38f,
                                std::numeric_limits<float>::max(), 999999999.0f, 1e9f, 123456789.5f, 0.1f,
                                -0.000123f, 1e10f, 99999.99f, -1.0f, 0.5f, -0.75f, 0x1p-20f, 0x1p30f,
                                1073741823.0f, 599.99994f, 600.00006f, 0x1.fffffep-2f,
                                std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  const uint64_t kind = nextSeededRandom(state) % 8;
  const uint64_t r = nextSeededRandom(state);
  if (kind < 3) return static_cast<float>(static_cast<int64_t>(r % 4000) - 1000);
  if (kind < 5) return static_cast<float>(static_cast<double>(r % 10000000) / 8192.0 - 300.0);
  if (kind == 5) return edges[r % (sizeof edges / sizeof edges[0])];
  if (kind == 6) {
    uint32_t bits = static_cast<uint32_t>(r);
    float any;
    std::memcpy(&any, &bits, sizeof any);
    return any;
  }
  return static_cast<float>(static_cast<int64_t>(r % 2000001) - 1000000) / 3.0f;
}

ScenePoint* seededPoints(uint64_t& state, int32_t count, float z) {
  if (count == 0) return nullptr;
  ScenePoint* points = new ScenePoint[static_cast<std::size_t>(count)];
  for (int32_t k = 0; k < count; ++k) points[k] = {seededCoordinate(state), seededCoordinate(state), z};
  return points;
}

// A scene of up to 12 curves in the states the editor makes: Bezier curves of 0 to 7 points or of
// many, open or finished; Ferguson curves open with a vector due or not, and finished.
void buildSeededScene(uint64_t seed) {
  uint64_t state = seed;
  deleteAllCurves();
  const int32_t count = static_cast<int32_t>(nextSeededRandom(state) % 13);
  for (int32_t i = 0; i < count; ++i) {
    const bool bezier = nextSeededRandom(state) % 2 == 0;
    const bool finished = nextSeededRandom(state) % 3 == 0;
    int32_t n = static_cast<int32_t>(nextSeededRandom(state) % 8);
    if (nextSeededRandom(state) % 6 == 0) n = 20 + static_cast<int32_t>(nextSeededRandom(state) % 150);
    Curve* curve = new Curve{nullptr, n, nullptr, 0, bezier ? Bezier : Ferguson, finished};
    if (bezier) {
      curve->points = seededPoints(state, n == 0 ? 0 : n + 1, 0.0f);
    } else {
      curve->points = seededPoints(state, n, 0.0f);
      curve->tangentCount = finished || n == 0 || nextSeededRandom(state) % 2 == 0 ? n : n - 1;
      curve->tangents = seededPoints(state, curve->tangentCount, -0.0f);
    }
    curves[i] = curve;
  }
  curveCount = count;
}

// The snprintf writer's picture with its paths as the picture now groups them: the white paths (the
// curves) first, then the guides, each kept in order and in a named group, where there is any guide.
std::string grouped(const std::string& picture) {
  const std::string open = "<g fill=\"none\" stroke-width=\"1\">\n";
  const std::size_t body = picture.find(open) + open.size();
  const std::size_t tail = picture.rfind("</g>\n</svg>\n");
  std::string curvesPaths, guidePaths;
  for (std::size_t at = body; at < tail;) {
    const std::size_t end = picture.find('\n', at) + 1;
    const std::string line = picture.substr(at, end - at);
    (line.rfind("<path stroke=\"#ffffff\"", 0) == 0 ? curvesPaths : guidePaths) += line;
    at = end;
  }
  if (guidePaths.empty()) return picture;
  return picture.substr(0, body) + "<g id=\"curves\" class=\"curves\">\n" + curvesPaths + "</g>\n" +
         "<g id=\"guides\" class=\"guides\">\n" + guidePaths + "</g>\n" + picture.substr(tail);
}

TEST(SvgWriterBytes, EverySeededSceneIsWrittenByteForByteAsTheSnprintfWriterWroteIt) {
  resetEditorState();
  int64_t bytes = 0;
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    buildSeededScene(seed);
    uint64_t state = seed * 7919;
    pointerPos.x = static_cast<int32_t>(nextSeededRandom(state) % 1600) - 400;
    pointerPos.y = static_cast<int32_t>(nextSeededRandom(state) % 1200) - 300;
    const ScenePoint pointer{static_cast<float>(pointerPos.x), static_cast<float>(sceneY(pointerPos.y)), 0.0f};
    const std::string before = grouped(previousSvg::writeSvg(pointer));
    ASSERT_EQ(writeSvg(pointer), before);
    // The copy a save takes: the records by value, in order, reading the same arrays.
    std::vector<Curve> records;
    for (int32_t i = 0; i < curveCount; ++i) records.push_back(*curves[i]);
    ASSERT_EQ(writeSvg(records.data(), static_cast<int32_t>(records.size()), pointer), before);
    bytes += static_cast<int64_t>(before.size());
  }
  EXPECT_GT(bytes, 1000000);  // the scenes are not trivially small
  resetEditorState();
}

}  // namespace
