// The heavy frame's PNG: the program's encoder beside a model of libpng (the same filtered rows,
// zlib at level 1 and at the default level with libpng's filtered strategy) and the program's own
// deflate that the page keeps, with the bytes of each as a counter; the same for other frames, read
// from a folder of snapshots where one is named.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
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

// What libpng writes, modelled: its filters chosen per row and zlib with its settings for them.
std::string libpngModel(const uint8_t* frame, int level) {
  const std::vector<uint8_t> rows = filteredRows(width, height, frame);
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

// The encoders compared, by name: the program's, libpng modelled at level 1 and at its default
// level, and the page's own deflate.
struct Encoder {
  const char* name;
  std::string (*encode)(const uint8_t* frame);
};
const Encoder encoders[] = {
    {"", [](const uint8_t* frame) { return encodePng(width, height, frame); }},
    {"LibpngModel/level:1", [](const uint8_t* frame) { return libpngModel(frame, 1); }},
    {"LibpngModel/level:6", [](const uint8_t* frame) { return libpngModel(frame, Z_DEFAULT_COMPRESSION); }},
    {"OwnDeflate", [](const uint8_t* frame) { return encodePngOwn(width, height, frame); }},
};

void encodeFrame(benchmark::State& state, const std::vector<uint8_t>* frame, const Encoder* encoder) {
  if (frame->empty()) return state.SkipWithError("the frame could not be read");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = encoder->encode(frame->data());
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  report(state, bytes);
}

// The filter choice alone: the share of every encoder above that is not its deflate.
void pngHeavyFrameFilters(benchmark::State& state) {
  if (heavyFrame().empty()) return state.SkipWithError("tests/support/heavy_frame.png could not be read");
  for (auto _ : state) benchmark::DoNotOptimize(filteredRows(width, height, heavyFrame().data()).data());
}
BENCHMARK(pngHeavyFrameFilters)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Other frames beside the heavy one: the binary PPMs of 800 x 600 in the folder named by
// SPLINORA_PNG_FRAMES (as splinora_real_gl_bench --snapshot_dir writes them), each under its name.
std::vector<uint8_t> readSnapshot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, top = 0;
  in >> magic >> w >> h >> top;
  in.get();
  std::vector<uint8_t> topDown(static_cast<std::size_t>(width) * height * 3);
  if (magic != "P6" || w != width || h != height || top != 255 ||
      !in.read(reinterpret_cast<char*>(topDown.data()), static_cast<std::streamsize>(topDown.size())))
    return std::vector<uint8_t>();
  return flippedRows(topDown, width, height);
}

std::vector<std::vector<uint8_t>> snapshots;  // kept for the benchmarks' lifetime

bool registerFrames() {
  static const std::vector<uint8_t>* heavy = &heavyFrame();
  for (const Encoder& encoder : encoders)
    benchmark::RegisterBenchmark((std::string("pngHeavyFrame") + encoder.name).c_str(), encodeFrame, heavy, &encoder)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
  const char* folder = std::getenv("SPLINORA_PNG_FRAMES");
  if (folder == nullptr) return true;
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder)) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ppm") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  snapshots.reserve(names.size());
  for (const std::string& name : names) {
    snapshots.push_back(readSnapshot(std::string(folder) + "/" + name));
    for (const Encoder& encoder : encoders)
      benchmark::RegisterBenchmark(("pngFrame/" + name.substr(0, name.size() - 4) + "/" +
                                    (encoder.name[0] != 0 ? encoder.name : "program")).c_str(),
                                   encodeFrame, &snapshots.back(), &encoder)
          ->Unit(benchmark::kMillisecond)
          ->ComputeStatistics("min", fastest);
  }
  return true;
}
const bool framesRegistered = registerFrames();

}  // namespace
