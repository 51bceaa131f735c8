// The arithmetic floor of Bezier drawing beside the drawing itself: per degree, the time of the
// operations the rounding rules require, in the kernels' vectors, with nothing else. The drawing's
// distance from it says what its tables, set-up, lane blocks and OpenGL calls cost.
#include "bench/bezier_floor.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Runs the bare arithmetic of two ways of evaluating a curve, and counts the weight steps of one
// of them. The loops come from bezier_floor_lanes.inc, included once per instruction set inside a
// namespace that first defines the vector primitives they are written in. exact and walk turn the
// run-time group count into a template argument, then exactAt and walkAt choose the namespace.
// Nothing here asks the processor what it supports, so the caller must pass a Width it can run;
// without this macro every Width runs the SSE2 loops.
#define SPLINORA_FLOOR_WIDE 1
#include <immintrin.h>
#endif

namespace bezierFloor {
namespace {

// A load from index 0 gives 0, 1 in two lanes or 0, 1, 2, 3 in four; a four-lane load from index 4
// still ends inside the array.
constexpr double laneNumbers[8] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};

namespace sse2 {
using Doubles = __m128d;
constexpr int width = 2;
inline Doubles splat(double v) { return _mm_set1_pd(v); }
inline Doubles load(const double* p) { return _mm_loadu_pd(p); }
inline void store(double* p, Doubles v) { _mm_storeu_pd(p, v); }
// Rounds each lane to float precision but keeps it a double: 0.1 comes back as about
// 0.10000000149.
inline Doubles roundToFloat(Doubles v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) { return c + a * b; }
#include "bench/bezier_floor_lanes.inc"
}  // namespace sse2

#if SPLINORA_FLOOR_WIDE
// A macro, so that the same primitives are compiled anew under each region's target options.
// multiplyAdd is left out because it is where the two AVX2 variants differ.
#define SPLINORA_FLOOR_AVX2_PRIMITIVES                                                          \
  using Doubles = __m256d;                                                                      \
  constexpr int width = 4;                                                                      \
  inline Doubles splat(double v) { return _mm256_set1_pd(v); }                                  \
  inline Doubles load(const double* p) { return _mm256_loadu_pd(p); }                           \
  inline void store(double* p, Doubles v) { _mm256_storeu_pd(p, v); }                           \
  inline Doubles roundToFloat(Doubles v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
SPLINORA_FLOOR_AVX2_PRIMITIVES
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) { return c + a * b; }
#include "bench/bezier_floor_lanes.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2fma {
// Here multiplyAdd rounds once instead of twice, so last bits can differ from the other variants.
// With a = b = 1 + 2^-27 and c = -(1 + 2^-26), the fused result is 2^-54, while a separate
// multiply and add gives 0.
SPLINORA_FLOOR_AVX2_PRIMITIVES
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) { return _mm256_fmadd_pd(a, b, c); }
#include "bench/bezier_floor_lanes.inc"
}  // namespace avx2fma
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#undef SPLINORA_FLOOR_AVX2_PRIMITIVES
#endif

template <int groups>
double exactAt(Width w, int d, const double* c, const double* xs, const double* ys, int64_t n) {
  switch (w) {
#if SPLINORA_FLOOR_WIDE
    case Width::Avx2:
      return avx2::exactFloor<groups>(d, c, xs, ys, n);
    case Width::Avx2Fma:
      return avx2fma::exactFloor<groups>(d, c, xs, ys, n);
#endif
    default:
      return sse2::exactFloor<groups>(d, c, xs, ys, n);
  }
}

template <int groups>
double walkAt(Width w, int64_t steps, const double* r, const float* xs, const float* ys, int count) {
  switch (w) {
#if SPLINORA_FLOOR_WIDE
    case Width::Avx2:
      return avx2::walkFloor<groups>(steps, r, xs, ys, count);
    case Width::Avx2Fma:
      return avx2fma::walkFloor<groups>(steps, r, xs, ys, count);
#endif
    default:
      return sse2::walkFloor<groups>(steps, r, xs, ys, count);
  }
}

}  // namespace

double exact(Width w, int groups, int d, const double* coefficient, const double* xs, const double* ys, int64_t n) {
  // The group count must be a compile-time constant for the loops, hence one case for each size
  // built. Any other value, 5 or 7 for instance, runs with eight groups.
  switch (groups) {
    case 1: return exactAt<1>(w, d, coefficient, xs, ys, n);
    case 2: return exactAt<2>(w, d, coefficient, xs, ys, n);
    case 3: return exactAt<3>(w, d, coefficient, xs, ys, n);
    case 4: return exactAt<4>(w, d, coefficient, xs, ys, n);
    case 6: return exactAt<6>(w, d, coefficient, xs, ys, n);
    default: return exactAt<8>(w, d, coefficient, xs, ys, n);
  }
}

double walk(Width w, int groups, int64_t steps, const double* ratios, const float* xs, const float* ys, int count) {
  switch (groups) {
    case 1: return walkAt<1>(w, steps, ratios, xs, ys, count);
    case 2: return walkAt<2>(w, steps, ratios, xs, ys, count);
    case 3: return walkAt<3>(w, steps, ratios, xs, ys, count);
    case 4: return walkAt<4>(w, steps, ratios, xs, ys, count);
    case 6: return walkAt<6>(w, steps, ratios, xs, ys, count);
    default: return walkAt<8>(w, steps, ratios, xs, ys, count);
  }
}

// Needs n of at least 1, since t is j / n. With count = 4 and n = 2, d is 3: t = 0 takes 1 step, t
// = 0.5 takes 1 up and 2 down from peak 2, and t = 1 takes 1, which makes 5.
int64_t walkTerms(int count, int64_t n) {
  const int d = count - 1;
  int64_t terms = 0;
  for (int64_t j = 0; j <= n; ++j) {
    // t and the walk from the largest weight outwards as the drawing takes them (the weights of a
    // binomial distribution do not depend on the points).
    const double t = static_cast<float>(static_cast<double>(j) / static_cast<double>(n));
    const double u = 1.0 - t;
    int peak = static_cast<int>(std::floor(static_cast<double>(d + 1) * t));
    // At t = 1 the floor gives d + 1. Clamped to d, it skips the upward walk, whose t / u would
    // divide by zero; at t = 0 the peak is 0 and the downward walk with u / t is skipped likewise.
    if (peak > d) peak = d;
    if (peak < d) {
      double w = 1.0;
      // w is the weight relative to the peak's, so it starts at 1 and does not grow on the way
      // out. The walk ends early once w underflows to zero, and the multiplication that made it
      // zero is still counted.
      for (int k = peak; k < d && w > 0.0; ++k, ++terms)
        w *= (static_cast<double>(d - k) / static_cast<double>(k + 1)) * (t / u);
    }
    if (peak > 0) {
      double w = 1.0;
      // The inverse ratio, from weight k to weight k - 1: for d = 3, k = 2, t = 0.5 it is 2 / 2 *
      // 1 = 1, as both weights are 3/8.
      for (int k = peak; k > 0 && w > 0.0; --k, ++terms)
        w *= (static_cast<double>(k) / static_cast<double>(d - k + 1)) * (u / t);
    }
  }
  return terms;
}

}  // namespace bezierFloor
