// Editing by hand and the history: frames with a point dragged against the same frames without the
// drag, and the undo of K over a large drawing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/null_gl.h"
#include "editing/editing_keys.h"
#include "editing/hand_editing.h"
#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "editor/frame.h"
#include "history/curve_history.h"
#include "system/input_state.h"
#include "tests/support/fake_platform.h"

namespace {

// Finished Bezier curves of `points` control points each, spread over the scene.
void makeCurves(int count, int points) {
  deleteAllCurves();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(20, 780), y(20, 580);
  for (int i = 0; i < count; ++i) {
    Curve* c = new Curve{new ScenePoint[static_cast<size_t>(points)], points - 1, nullptr, 0, Bezier, true};
    for (int k = 0; k < points; ++k) c->points[k] = {static_cast<float>(x(rng)), static_cast<float>(y(rng)), 0.0f};
    curves[i] = c;
  }
  curveCount = count;
}

void hookEditing() {
  frameEditingStep = stepEditingKeys;
  frameHandlesStep = [] { drawEditMode(false); };
  curveChangeComing = putDownHeldPoint;
  resetHandEditing();
  startCurveHistory();
  resetKeyTable();
  fakePlatform::reset();
}

void unhookEditing() {
  stopCurveHistory();
  resetHandEditing();
  resetKeyTable();
  frameEditingStep = nullptr;
  frameHandlesStep = nullptr;
  curveChangeComing = nullptr;
  deleteAllCurves();
}

// Pointer in desktop pixels at a scene point.
void pointerAt(float x, float y) { fakePlatform::setPointer(static_cast<int32_t>(x), static_cast<int32_t>(599 - y)); }

// Frames in edit mode with the pointer moving a unit a frame; with drag 1 the button holds the curve's
// middle point, which follows.
void dragFrames(benchmark::State& state, int slot) {
  const bool drag = state.range(0) != 0;
  setKeyState(vk::E, true);
  setKeyState(vk::E, false);
  const ScenePoint at = curves[slot]->points[curves[slot]->pointCount / 2];
  pointerAt(at.x, at.y);
  beginFrameInput();
  drawFrame();
  releaseTappedKeys();
  if (drag) {
    setKeyState(vk::LeftButton, true);
    beginFrameInput();
    drawFrame();
  }
  nullGl::reset();
  int step = 0;
  for (auto _ : state) {
    ++step;
    pointerAt(at.x + static_cast<float>(step % 40), at.y + static_cast<float>((step / 40) % 40));
    fakePlatform::setCounter(step * 16667);
    drawFrame();
  }
  if (drag && !pointHeld()) state.SkipWithError("the point was not held");
  state.counters["gl_calls_per_frame"] =
      benchmark::Counter(static_cast<double>(nullGl::calls()), benchmark::Counter::kAvgIterations);
}

void frameDragLongCurve(benchmark::State& state) {
  hookEditing();
  makeCurves(1, 10000);
  dragFrames(state, 0);
  unhookEditing();
}
BENCHMARK(frameDragLongCurve)->ArgName("drag")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void frameDragInCrowd(benchmark::State& state) {
  hookEditing();
  makeCurves(maxCurves, 20);
  dragFrames(state, maxCurves / 2);
  unhookEditing();
}
BENCHMARK(frameDragInCrowd)->ArgName("drag")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// K over 200 curves of 1,000 points, then each iteration an undo (and the redo that deletes them
// again, so the next undo has them to bring back).
void undoDeleteAll(benchmark::State& state) {
  hookEditing();
  makeCurves(maxCurves, 1000);
  beginCurveChange(CurveChange::DeleteAll);
  deleteAllCurves();
  endCurveChange();
  for (auto _ : state) {
    undoCurveChange();
    state.PauseTiming();
    redoCurveChange();
    state.ResumeTiming();
  }
  if (curveCount != 0) state.SkipWithError("the redo left curves");
  unhookEditing();
}
BENCHMARK(undoDeleteAll)->Unit(benchmark::kMicrosecond);

}  // namespace
