// The heavy frame's PNG: the program's encoder beside a model of libpng (the same filtered rows,
// zlib at level 1 and at the default level with libpng's filtered strategy) and the program's own
// deflate that the page keeps, with the bytes of each as a counter.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/png_encoder.h"
#include "picture/png_file.h"
#include "tests/support/png_reading.h"

// picture/png_encoder_own.cpp, compiled into this benchmark under this name (bench/CMakeLists.txt).
std::string encodePngOwn(int32_t width, int32_t height, const uint8_t* rgbBottomUp);

namespace {

// The frame as the save reads it from OpenGL: bottom row first.
const std::vector<uint8_t>& heavyFrame() {
  static const std::vector<uint8_t> frame = [] {
    ReadPng png;
    if (!readHeavyFrame(SPLINORA_SOURCE_DIR, png)) return std::vector<uint8_t>();
    return flippedRows(png.rgb, png.width, png.height);
  }();
  return frame;
}

constexpr int32_t width = 800;
constexpr int32_t height = 600;

// With repetitions, the fastest beside the median: on a shared machine the least disturbed run.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void report(benchmark::State& state, std::size_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
}

void pngHeavyFrame(benchmark::State& state) {
  if (heavyFrame().empty()) return state.SkipWithError("tests/support/heavy_frame.png could not be read");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = encodePng(width, height, heavyFrame().data());
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  report(state, bytes);
}
BENCHMARK(pngHeavyFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// What libpng writes, modelled: its filters chosen per row and zlib with its settings for them.
std::string libpngModel(const std::vector<uint8_t>& frame, int level) {
  const std::vector<uint8_t> rows = filteredRows(width, height, frame.data());
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) return std::string();
  std::string stream(deflateBound(&z, static_cast<uLong>(rows.size())), '\0');
  z.next_in = const_cast<Bytef*>(rows.data());
  z.avail_in = static_cast<uInt>(rows.size());
  z.next_out = reinterpret_cast<Bytef*>(&stream[0]);
  z.avail_out = static_cast<uInt>(stream.size());
  const bool finished = deflate(&z, Z_FINISH) == Z_STREAM_END;
  stream.resize(z.total_out);
  deflateEnd(&z);
  return finished ? pngFile(width, height, stream) : std::string();
}

void pngHeavyFrameLibpngModel(benchmark::State& state) {
  if (heavyFrame().empty()) return state.SkipWithError("tests/support/heavy_frame.png could not be read");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = libpngModel(heavyFrame(), static_cast<int>(state.range(0)));
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  report(state, bytes);
}
BENCHMARK(pngHeavyFrameLibpngModel)->ArgName("level")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void pngHeavyFrameOwnDeflate(benchmark::State& state) {
  if (heavyFrame().empty()) return state.SkipWithError("tests/support/heavy_frame.png could not be read");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = encodePngOwn(width, height, heavyFrame().data());
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  report(state, bytes);
}
BENCHMARK(pngHeavyFrameOwnDeflate)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The filter choice alone: the share of every encoder above that is not its deflate.
void pngHeavyFrameFilters(benchmark::State& state) {
  if (heavyFrame().empty()) return state.SkipWithError("tests/support/heavy_frame.png could not be read");
  for (auto _ : state) benchmark::DoNotOptimize(filteredRows(width, height, heavyFrame().data()).data());
}
BENCHMARK(pngHeavyFrameFilters)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace
