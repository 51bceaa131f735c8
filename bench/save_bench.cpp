// The frame in which S is pressed against the frame before it, on the heavy scene and on one
// 10,000-point curve (null OpenGL, so the pixels read back are black), with the save queued as the
// program does it and with the whole save in the frame; and the SVG writer against the snprintf
// writer it replaced.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_scenes.h"
#include "bench/null_gl.h"
#include "editor/curve.h"
#include "editor/frame.h"
#include "picture/svg_writer.h"
#include "sharing/save_drawing.h"
#include "sharing/save_queue.h"
#include "system/input_state.h"
#include "tests/support/fake_platform.h"
#include "tests/unit/previous_svg_writer.h"

namespace {

namespace fs = std::filesystem;

enum class Pass { FrameOnly, QueuedSave, WholeSaveInTheFrame };

// One frame with the pointer moving, as curve_bench's frames; with S it is the main loop's frame
// with S. Timed by hand, so that writing the queued save and removing its files stay outside.
void frame(benchmark::State& state, void (*scene)(), Pass pass) {
  scene();
  const fs::path folder = fs::temp_directory_path() / ("splinora-save-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  setSaveFolder(folder.string());
  nullGl::reset();
  int step = 0;
  for (auto _ : state) {
    ++step;
    fakePlatform::setPointer(100 + step % 600, 50 + (step * 7) % 500);
    fakePlatform::setCounter(step * 16667);
    const auto start = std::chrono::steady_clock::now();
    beginFrameInput();
    drawFrame();
    if (pass == Pass::QueuedSave) startSave();
    if (pass == Pass::WholeSaveInTheFrame) saveDrawing();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (pass != Pass::FrameOnly) {
      finishQueuedSaves();
      for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    }
  }
  setSaveFolder("");
  fs::remove_all(folder);
  deleteAllCurves();
}

BENCHMARK_CAPTURE(frame, heavy/frameOnly, heavyScene, Pass::FrameOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, heavy/withS, heavyScene, Pass::QueuedSave)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, heavy/withWholeSave, heavyScene, Pass::WholeSaveInTheFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, longCurve/frameOnly, longCurve, Pass::FrameOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, longCurve/withS, longCurve, Pass::QueuedSave)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, longCurve/withWholeSave, longCurve, Pass::WholeSaveInTheFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

const ScenePoint pointer{320.0f, 359.0f, 0.0f};

void svg(benchmark::State& state, void (*scene)(), bool previous) {
  scene();
  pointerPos = {320, 240};  // the snprintf writer's preview follows the live pointer: the same point
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = previous ? previousSvg::writeSvg(pointer) : writeSvg(pointer);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  deleteAllCurves();
}

BENCHMARK_CAPTURE(svg, heavy/snprintf, heavyScene, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(svg, heavy/now, heavyScene, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(svg, longCurve/snprintf, longCurve, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(svg, longCurve/now, longCurve, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
