// The Bezier kernels as they were before the per-degree coefficient table, FMA and AVX-512, kept
// word for word (but for their entry point) so the benchmarks measure before and after in one run.
#include "bench/previous_kernels.h"

#include <emmintrin.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "geometry/piece_count.h"
#include "system/opengl.h"

namespace previousKernels {
namespace {

// Beyond this many control points the largest binomial coefficient no longer fits in a float.
constexpr int maxExactCount = 132;

// The most vertices a kernel evaluates side by side; the table of powers holds one row per lane.
constexpr int maxLanes = 16;

void drawControlPolygon(int count, const ScenePoint* points) {
  glBegin(GL_LINE_STRIP);
  glColor3f(0.0f, 0.0f, 1.0f);
  for (int k = 0; k < count; ++k) glVertex3fv(&points[k].x);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnd();
}

// What the kernels read and fill for one call: the control points (up to 132 of them also as
// doubles), and the coefficient table (up to 132 points) or the two ratio tables (beyond).
struct CurveTables {
  int degree;
  bool flat;      // every z is 0, so the z sums stay +0 (adding the zero products would keep them so)
  bool ordinary;  // every coordinate that is summed is finite and none is -0
  const ScenePoint* points;
  const double* x;
  const double* y;
  const double* z;
  double* coefficient;  // C_k as float values
  double* up;           // (d - k) / (k + 1)
  double* down;         // k / (d - k + 1)
};

// The group counts are how many vectors of vertices a kernel evaluates side by side: enough
// independent chains to keep the arithmetic units busy, few enough that the running sums stay in
// registers (measured on the benchmarks).

// The SSE2 kernel, which every x86-64 processor runs: two lanes per vector.
namespace sse2 {
using Doubles = __m128d;
constexpr int width = 2;
constexpr int exactGroups = 4;
constexpr int largeGroups = 2;
inline Doubles splat(double v) { return _mm_set1_pd(v); }
inline Doubles load(const double* p) { return _mm_loadu_pd(p); }
inline void store(double* p, Doubles v) { _mm_storeu_pd(p, v); }
inline void storeAsFloats(float* p, Doubles v) {
  _mm_storel_pi(reinterpret_cast<__m64*>(p), _mm_cvtpd_ps(v));
}
inline Doubles roundToFloat(Doubles v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
inline Doubles atMost(Doubles a, Doubles b) { return _mm_cmple_pd(a, b); }
inline Doubles equal(Doubles a, Doubles b) { return _mm_cmpeq_pd(a, b); }
inline Doubles positive(Doubles a) { return _mm_cmpgt_pd(a, _mm_setzero_pd()); }
inline Doubles both(Doubles a, Doubles b) { return _mm_and_pd(a, b); }
inline Doubles pick(Doubles mask, Doubles a, Doubles b) {
  return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}
inline int laneBits(Doubles mask) { return _mm_movemask_pd(mask); }
#include "bench/previous_kernels_lanes.inc"
}  // namespace sse2

// The AVX2 kernel, four lanes per vector, compiled for AVX2 alone: fused multiply-add is a
// separate feature and stays off, since it would round once where the rules round twice.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PREVIOUS_AVX2_KERNEL 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
using Doubles = __m256d;
constexpr int width = 4;
constexpr int exactGroups = 3;
constexpr int largeGroups = 1;
inline Doubles splat(double v) { return _mm256_set1_pd(v); }
inline Doubles load(const double* p) { return _mm256_loadu_pd(p); }
inline void store(double* p, Doubles v) { _mm256_storeu_pd(p, v); }
inline void storeAsFloats(float* p, Doubles v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
inline Doubles roundToFloat(Doubles v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
inline Doubles atMost(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
inline Doubles equal(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
inline Doubles positive(Doubles a) { return _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_GT_OQ); }
inline Doubles both(Doubles a, Doubles b) { return _mm256_and_pd(a, b); }
inline Doubles pick(Doubles mask, Doubles a, Doubles b) { return _mm256_blendv_pd(b, a, mask); }
inline int laneBits(Doubles mask) { return _mm256_movemask_pd(mask); }
#include "bench/previous_kernels_lanes.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

static_assert(sse2::exactGroups * sse2::width <= maxLanes, "the table of powers is too small");
#if PREVIOUS_AVX2_KERNEL
static_assert(avx2::exactGroups * avx2::width <= maxLanes, "the table of powers is too small");
#endif

// 1 for a finite coordinate other than -0, else 0; read from the bits so that a loop over many
// points has no branches.
unsigned ordinaryCoordinate(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const unsigned finite = (bits & 0x7f800000u) != 0x7f800000u;
  const unsigned negativeZero = bits == 0x80000000u;
  return finite & (negativeZero ^ 1u);
}

// The first address in the block that is aligned for any kernel's vectors (the block has room).
double* vectorAligned(double* block) {
  const size_t misalignment = reinterpret_cast<uintptr_t>(block) % 64;
  return misalignment == 0 ? block : block + (64 - misalignment) / sizeof(double);
}

}  // namespace

void drawBezierWithPreviousKernels(int count, const ScenePoint* points, int segments, bool avx2) {
  if (count < 2) return;
  const int64_t n = pieceCount(segments);

  // One block per call. Up to 132 points: the points as doubles, the coefficients, and the aligned
  // work area of the factorials and then of the powers of 1 - t. Beyond: the two ratio tables.
  const size_t c = static_cast<size_t>(count);
  const bool exact = count <= maxExactCount;
  double* block = new (std::nothrow) double[exact ? (4 + maxLanes) * c + 64 / sizeof(double) : 2 * c];
  // Without scratch space there is nothing sound to draw; the next frame tries again.
  if (block == nullptr) return;

  unsigned flat = 1, ordinaryXY = 1, ordinaryZ = 1;
  for (size_t k = 0; k < c; ++k) {
    flat &= static_cast<unsigned>(points[k].z == 0.0f);
    ordinaryXY &= ordinaryCoordinate(points[k].x) & ordinaryCoordinate(points[k].y);
    ordinaryZ &= ordinaryCoordinate(points[k].z);
  }
  CurveTables curve = {count - 1, flat != 0, ordinaryXY != 0 && (flat != 0 || ordinaryZ != 0), points,
                       nullptr, nullptr, nullptr, nullptr, block, block + c};
  double* workArea = nullptr;
  if (exact) {
    double* x = block;
    double* y = block + c;
    double* z = block + 2 * c;
    for (size_t k = 0; k < c; ++k) {
      x[k] = points[k].x;
      y[k] = points[k].y;
      z[k] = points[k].z;
    }
    curve.x = x;
    curve.y = y;
    curve.z = z;
    curve.coefficient = block + 3 * c;
    workArea = vectorAligned(block + 4 * c);
  }

#if PREVIOUS_AVX2_KERNEL
  if (avx2)
    avx2::drawStrip(curve, n, workArea);
  else
#endif
    sse2::drawStrip(curve, n, workArea);
  if (segments < 0) drawControlPolygon(count, points);

  delete[] block;
}

}  // namespace previousKernels
