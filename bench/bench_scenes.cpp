// The benchmarks' scenes.
#include "bench/bench_scenes.h"

#include <cstring>
#include <random>

#include "editor/curve.h"
#include "system/input_state.h"
#include "tests/support/fake_platform.h"

// Fills the global curve set with repeatable scenes, taking whole-number points from a seeded
// generator. Both scene builders call emptyScene first, so nothing of an earlier scene remains,
// and set curveCount once the curves are in place.
std::vector<ScenePoint> editorPoints(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> x(0, 799), y(0, 599);
  std::vector<ScenePoint> points(static_cast<size_t>(count));
  for (ScenePoint& p : points) p = {static_cast<float>(x(rng)), static_cast<float>(y(rng)), 0.0f};
  return points;
}

void emptyScene() {
  deleteAllCurves();
  std::memset(keys.down, 0, sizeof keys.down);
  fakePlatform::reset();
}

void heavyScene() {
  emptyScene();
  for (int i = 0; i < maxCurves; ++i) {
    const bool bezier = i % 2 == 0;
    const std::vector<ScenePoint> placed = editorPoints(21, 100u + static_cast<unsigned>(i));
    Curve* curve = new Curve{nullptr, 20, nullptr, 0, bezier ? Bezier : Ferguson, false};
    // A Bezier curve keeps a 21st point beyond its count of 20, for the rubber band; a Ferguson
    // curve drops it.
    curve->points = new ScenePoint[bezier ? 21 : 20];
    std::memcpy(curve->points, placed.data(), (bezier ? 21 : 20) * sizeof(ScenePoint));
    if (!bezier) {
      curve->tangentCount = 19;
      curve->tangents = new ScenePoint[19];
      // The point's offset from (300, 300), turned a quarter: (500, 100) gives (-200, -200).
      for (int k = 0; k < 19; ++k) curve->tangents[k] = {placed[k].y - 300.0f, 300.0f - placed[k].x, 0.0f};
    }
    curves[i] = curve;
  }
  curveCount = maxCurves;
}

void longCurve() {
  emptyScene();
  constexpr int count = 10000;
  const std::vector<ScenePoint> placed = editorPoints(count, 5);
  Curve* curve = new Curve{new ScenePoint[count], count - 1, nullptr, 0, Bezier, false};
  std::memcpy(curve->points, placed.data(), count * sizeof(ScenePoint));
  curves[0] = curve;
  curveCount = 1;
}
