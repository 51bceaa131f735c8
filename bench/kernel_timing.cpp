// Times drawBezier at the benchmark degrees into the null OpenGL with nothing but the standard
// clock, so the same source runs natively and as WebAssembly (in Node or in a browser page) and the
// figures of the two sit side by side:
//
//   splinora_kernel_timing [--kernel=sse2|avx2|avx2+fma|avx512] [--quick]
//
// Each figure is the fastest of several batches of calls, each batch long enough for a coarse
// clock (a browser's may tick only every 0.1 ms). --quick runs a few calls only, to show it works.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/null_gl.h"
#include "geometry/bezier.h"
#include "geometry/bezier_kernel.h"

namespace {

constexpr int segments = 100;

// Whole-number control points inside the scene, from a fixed linear congruential generator so every
// build draws the same curves.
std::vector<ScenePoint> editorPoints(int count) {
  uint64_t state = 1;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  std::vector<ScenePoint> points(static_cast<size_t>(count));
  for (ScenePoint& p : points) p = {static_cast<float>(next() % 800), static_cast<float>(next() % 600), 0.0f};
  return points;
}

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Nanoseconds per call, the fastest batch of `batches`, each at least `batchSeconds` long.
double nanosecondsPerCall(int count, const ScenePoint* points, int batches, double batchSeconds) {
  double best = 1e300;
  for (int b = 0; b < batches; ++b) {
    int64_t calls = 0;
    const double start = secondsNow();
    double now = start;
    do {
      for (int k = 0; k < 8; ++k) drawBezier(count, points, segments);
      calls += 8;
      now = secondsNow();
    } while (now - start < batchSeconds);
    const double perCall = (now - start) * 1e9 / static_cast<double>(calls);
    best = perCall < best ? perCall : best;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--quick") == 0) {
      quick = true;
      continue;
    }
    bool known = false;
    for (BezierKernel kernel : everyBezierKernel) {
      if (std::strcmp(argv[a], (std::string("--kernel=") + bezierKernelName(kernel)).c_str()) != 0) continue;
      known = true;
      if (!useBezierKernel(kernel)) {
        std::fprintf(stderr, "this processor cannot run the %s kernel\n", bezierKernelName(kernel));
        return 2;
      }
    }
    if (!known) {
      std::fprintf(stderr, "usage: %s [--kernel=sse2|avx2|avx2+fma|avx512] [--quick]\n", argv[0]);
      return 2;
    }
  }
  std::printf("kernel %s, %d segments (%d vertices a call)\n", bezierKernelName(bezierKernel()), segments,
              segments + 1);
  std::printf("%8s %14s %14s\n", "degree", "ns per call", "ns per vertex");
  for (int degree : {3, 10, 50, 131, 132, 500, 1000, 10000}) {
    const std::vector<ScenePoint> points = editorPoints(degree + 1);
    const double ns = nanosecondsPerCall(degree + 1, points.data(), quick ? 1 : 9, quick ? 0.0 : 0.05);
    std::printf("%8d %14.0f %14.1f\n", degree, ns, ns / (segments + 1));
  }
  std::printf("null OpenGL calls: %lld\n", static_cast<long long>(nullGl::calls()));
  return 0;
}
