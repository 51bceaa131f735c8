// Benchmarks of curve drawing and of a whole frame on a heavy scene, against the null OpenGL.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_scenes.h"
#include "bench/bezier_floor.h"
#include "bench/null_gl.h"
#include "bench/previous_kernels.h"
#include "editor/curve.h"
#include "editor/frame.h"
#include "system/input_state.h"
#include "geometry/bezier.h"
#include "geometry/bezier_kernel.h"
#include "geometry/ferguson.h"
#include "instruments/construction.h"
#include "instruments/curve_at_t.h"
#include "instruments/instrument_state.h"
#include "instruments/instruments.h"
#include "tests/support/fake_platform.h"
#include "tests/unit/literal_bezier.h"
#include "tests/unit/previous_bezier.h"

namespace {

constexpr int segments = 100;

// Items are vertices, so the reported rate compares cost per vertex across degrees. Each kernel is
// forced in turn; the one drawBezier picks by itself is restored afterwards for the other benchmarks.
void bezier(benchmark::State& state, BezierKernel kernel) {
  const BezierKernel chosen = bezierKernel();
  if (!useBezierKernel(kernel)) {
    state.SkipWithError("this processor cannot run the kernel");
    return;
  }
  const int degree = static_cast<int>(state.range(0));
  const std::vector<ScenePoint> points = editorPoints(degree + 1, 1);
  for (auto _ : state) drawBezier(degree + 1, points.data(), segments);
  state.SetItemsProcessed(state.iterations() * (segments + 1));
  state.SetLabel(bezierKernelName(kernel));
  useBezierKernel(chosen);
}
// With repetitions, the fastest of them is reported beside the median: on a machine shared with other
// work the fastest is the one least disturbed.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }
void bezierDegrees(benchmark::internal::Benchmark* b) {
  for (int degree : {1, 3, 10, 50, 131, 132, 500, 1000, 10000}) b->Arg(degree);
  b->ComputeStatistics("min", fastest);
}
BENCHMARK_CAPTURE(bezier, sse2, BezierKernel::Sse2)->Apply(bezierDegrees);
BENCHMARK_CAPTURE(bezier, avx2, BezierKernel::Avx2)->Apply(bezierDegrees);
BENCHMARK_CAPTURE(bezier, avx2fma, BezierKernel::Avx2Fma)->Apply(bezierDegrees);
BENCHMARK_CAPTURE(bezier, avx512, BezierKernel::Avx512)->Apply(bezierDegrees);

// The kernels as they were before the coefficient table, FMA and AVX-512, for before and after
// figures from one run.
void bezierPreviousKernels(benchmark::State& state, bool avx2) {
  if (avx2 && !bezierKernelAvailable(BezierKernel::Avx2)) {
    state.SkipWithError("this processor cannot run the kernel");
    return;
  }
  const int degree = static_cast<int>(state.range(0));
  const std::vector<ScenePoint> points = editorPoints(degree + 1, 1);
  for (auto _ : state) previousKernels::drawBezierWithPreviousKernels(degree + 1, points.data(), segments, avx2);
  state.SetItemsProcessed(state.iterations() * (segments + 1));
}
BENCHMARK_CAPTURE(bezierPreviousKernels, sse2, false)->Apply(bezierDegrees);
BENCHMARK_CAPTURE(bezierPreviousKernels, avx2, true)->Apply(bezierDegrees);

// The drawing as it was before the vector kernels, for before and after figures from one run.
void bezierBefore(benchmark::State& state) {
  const int degree = static_cast<int>(state.range(0));
  const std::vector<ScenePoint> points = editorPoints(degree + 1, 1);
  for (auto _ : state) previousBezier::draw(degree + 1, points.data(), segments);
  state.SetItemsProcessed(state.iterations() * (segments + 1));
}
BENCHMARK(bezierBefore)->Apply(bezierDegrees);

void bezierLiteral(benchmark::State& state) {
  const int degree = static_cast<int>(state.range(0));
  const std::vector<ScenePoint> points = editorPoints(degree + 1, 1);
  for (auto _ : state) literalBezier::draw(degree + 1, points.data(), segments);
  state.SetItemsProcessed(state.iterations() * (segments + 1));
}
BENCHMARK(bezierLiteral)->Arg(3)->Arg(10)->Arg(50)->Arg(131)->ComputeStatistics("min", fastest);

// The arithmetic floor beside the kernels: the operations the rounding rules require alone, in the
// same vectors (see bench/bezier_floor_lanes.inc), with `groups` vectors of vertices side by side.
// Items are vertices, as for the drawing.
bool floorRunnable(bezierFloor::Width width) {
  return width == bezierFloor::Width::Sse2 ||
         bezierKernelAvailable(width == bezierFloor::Width::Avx2 ? BezierKernel::Avx2 : BezierKernel::Avx2Fma);
}
void runFloor(benchmark::State& state, bezierFloor::Width width, int groups) {
  if (!floorRunnable(width)) {
    state.SkipWithError("this processor cannot run the kernel");
    return;
  }
  const int degree = static_cast<int>(state.range(0));
  const int count = degree + 1;
  const std::vector<ScenePoint> points = editorPoints(count, 1);
  std::vector<float> xs, ys;
  for (const ScenePoint& p : points) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  if (count <= 132) {
    const std::vector<double> xd(xs.begin(), xs.end()), yd(ys.begin(), ys.end());
    std::vector<double> coefficient;
    for (int k = 0; k <= degree; ++k)
      coefficient.push_back(static_cast<float>(literalBezier::factorial(degree) /
                                               (literalBezier::factorial(degree - k) * literalBezier::factorial(k))));
    for (auto _ : state)
      benchmark::DoNotOptimize(bezierFloor::exact(width, groups, degree, coefficient.data(), xd.data(), yd.data(), segments));
  } else {
    const int64_t terms = bezierFloor::walkTerms(count, segments);
    const std::vector<double> ratios(static_cast<size_t>(count), 1.0);
    for (auto _ : state)
      benchmark::DoNotOptimize(bezierFloor::walk(width, groups, terms, ratios.data(), xs.data(), ys.data(), count));
    state.counters["walk_terms_per_vertex"] = static_cast<double>(terms) / (segments + 1);
  }
  state.SetItemsProcessed(state.iterations() * (segments + 1));
}
void floorGroups(benchmark::State& state, bezierFloor::Width width) {
  runFloor(state, width, static_cast<int>(state.range(1)));
}
void floorGroupCounts(benchmark::internal::Benchmark* b) {
  b->ArgNames({"degree", "groups"});
  for (int degree : {3, 10, 50, 131, 132, 500, 1000, 10000})
    for (int groups : {1, 2, 3, 4, 6, 8}) b->Args({degree, groups});
}
// The floor at its best group counts, as the sweep below measured them on an AMD EPYC (Zen 3): up to
// 132 points four SSE2 vectors or three AVX2 ones, past 132 six of either.
void bezierFloorAtBest(benchmark::State& state, bezierFloor::Width width) {
  const bool exact = state.range(0) + 1 <= 132;
  runFloor(state, width, !exact ? 6 : width == bezierFloor::Width::Sse2 ? 4 : 3);
}
BENCHMARK_CAPTURE(bezierFloorAtBest, sse2, bezierFloor::Width::Sse2)->Apply(bezierDegrees);
BENCHMARK_CAPTURE(bezierFloorAtBest, avx2, bezierFloor::Width::Avx2)->Apply(bezierDegrees);
BENCHMARK_CAPTURE(bezierFloorAtBest, avx2fma, bezierFloor::Width::Avx2Fma)->Apply(bezierDegrees);

// Every group count, to find the floor's own best; not plotted (the name does not start with bezier).
BENCHMARK_CAPTURE(floorGroups, sse2, bezierFloor::Width::Sse2)->Apply(floorGroupCounts);
BENCHMARK_CAPTURE(floorGroups, avx2, bezierFloor::Width::Avx2)->Apply(floorGroupCounts);
BENCHMARK_CAPTURE(floorGroups, avx2fma, bezierFloor::Width::Avx2Fma)->Apply(floorGroupCounts);

void fergusonSegment(benchmark::State& state) {
  const std::vector<ScenePoint> points = editorPoints(4, 2);
  const int s = static_cast<int>(state.range(0));
  for (auto _ : state) drawFergusonSegment(points.data(), points.data() + 2, s);
  state.SetItemsProcessed(state.iterations() * (segments + 1));
}
BENCHMARK(fergusonSegment)->Arg(100)->Arg(-100);

// A t between the drawn vertices, so the point at t is evaluated as the sweep evaluates it.
constexpr double sweptT = 0.3713;

// Every instrument on (the construction and the tangent, normal and circle) or every one off, for
// the frames that follow; off, the frame makes exactly the calls it made before the instruments.
void setInstruments(bool on) {
  resetInstruments();
  frameInstrumentsStep = stepInstruments;
  instrumentState.construction = on;
  instrumentState.curvature = on;
  instrumentState.t = sweptT;
}

// Frames of the scene in the editor now, the pointer moving; argument 1 turns T and C on.
void drawFrames(benchmark::State& state) {
  setInstruments(state.range(0) != 0);
  nullGl::reset();
  int step = 0;
  for (auto _ : state) {
    ++step;
    fakePlatform::setPointer(100 + step % 600, 50 + (step * 7) % 500);
    fakePlatform::setCounter(step * 16667);
    drawFrame();
  }
  state.counters["gl_calls_per_frame"] =
      benchmark::Counter(static_cast<double>(nullGl::calls()), benchmark::Counter::kAvgIterations);
  setInstruments(false);
  deleteAllCurves();
}

// 200 unfinished curves of 20 points, Bezier and Ferguson alternating, the Ferguson ones waiting
// for their last tangent vector (so each also draws its preview segment), the pointer moving.
void frameHeavyScene(benchmark::State& state) {
  heavyScene();
  drawFrames(state);
}
BENCHMARK(frameHeavyScene)->ArgName("instruments")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One unfinished Bezier curve of 10,000 control points (9,999 placed and the rubber band).
void frameOneLongCurve(benchmark::State& state) {
  longCurve();
  drawFrames(state);
}
BENCHMARK(frameOneLongCurve)->ArgName("instruments")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The construction of one curve alone, in a given detail, against the degree: what the detail
// drawn at each degree was chosen by (with the same on Mesa, in splinora_real_gl_bench).
void construction(benchmark::State& state, ConstructionDetail detail) {
  const int degree = static_cast<int>(state.range(0));
  const std::vector<ScenePoint> points = editorPoints(degree + 1, 3);
  const PlanePoint point = bezierAtT(degree + 1, points.data(), sweptT).point;
  nullGl::reset();
  for (auto _ : state) drawBezierConstruction(degree + 1, points.data(), sweptT, point, true, detail);
  state.counters["gl_calls"] =
      benchmark::Counter(static_cast<double>(nullGl::calls()), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(construction, everyLevel, ConstructionDetail::EveryLevel)
    ->Arg(3)->Arg(10)->Arg(12)->Arg(20)->Arg(30)->Arg(50)->Arg(100)->Arg(200);
BENCHMARK_CAPTURE(construction, splitPolygons, ConstructionDetail::SplitPolygons)
    ->Arg(13)->Arg(20)->Arg(50)->Arg(100)->Arg(130)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Arg(10000);
// An unfinished curve's polygon is drawn already: only the square is left.
BENCHMARK_CAPTURE(construction, controlPolygon, ConstructionDetail::ControlPolygon)->Arg(10000);

// The point, its derivatives and the Frenet frame at t of one curve (no drawing), against the degree.
void curveAtT(benchmark::State& state) {
  const int degree = static_cast<int>(state.range(0));
  const std::vector<ScenePoint> points = editorPoints(degree + 1, 4);
  for (auto _ : state) {
    const PointAtT at = bezierAtT(degree + 1, points.data(), sweptT);
    benchmark::DoNotOptimize(frenetAt(at));
  }
}
BENCHMARK(curveAtT)->Arg(3)->Arg(20)->Arg(132)->Arg(1000)->Arg(10000);

}  // namespace

// The run's context names the kernel drawBezier picks by itself and every kernel this processor and
// its system can run, so the figures say what they measured.
int main(int argc, char** argv) {
  std::string runnable;
  for (BezierKernel kernel : everyBezierKernel)
    if (bezierKernelAvailable(kernel)) runnable += std::string(runnable.empty() ? "" : " ") + bezierKernelName(kernel);
  benchmark::AddCustomContext("bezier_kernel_chosen", bezierKernelName(bezierKernel()));
  benchmark::AddCustomContext("bezier_kernels_runnable", runnable);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
