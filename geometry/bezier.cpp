// Bezier curve drawing: Bernstein evaluation with fixed rounding points, O(degree) work per vertex,
// several vertices side by side in SSE2 vectors, or in AVX2 or AVX-512 vectors where the processor
// has them.
#include "geometry/bezier.h"

#include <emmintrin.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geometry/bezier_kernel.h"
#include "geometry/piece_count.h"
#include "system/opengl.h"

// The AVX-512 kernel is built everywhere but offered only where the build asks for it: it has not yet
// been run on a processor that has AVX-512, so it has not been proven to give the drawn bits.
#ifndef SPLINORA_OFFER_AVX512
#define SPLINORA_OFFER_AVX512 0
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SPLINORA_WIDE_KERNELS 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// Beyond this many control points the largest binomial coefficient no longer fits in a float.
constexpr int maxExactCount = 132;

// The most vertices a kernel evaluates side by side; the table of powers holds two blocks' rows,
// one per lane.
constexpr int maxLanes = 24;

void drawControlPolygon(int count, const ScenePoint* points) {
  glBegin(GL_LINE_STRIP);
  glColor3f(0.0f, 0.0f, 1.0f);
  for (int k = 0; k < count; ++k) glVertex3fv(&points[k].x);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnd();
}

// What the kernels read for one call: the control points and, up to 132 points, the coefficients
// C_k of the degree as float values; beyond, the ratio tables where the degree has them.
struct CurveTables {
  int degree;
  bool flat;      // every z is 0, so the z sums stay +0 (adding the zero products would keep them so)
  bool ordinary;  // every coordinate that is summed is finite and none is -0
  const ScenePoint* points;
  const double* pointsAsDoubles;  // x, y, z of each point, converted once per call where tabulated
  const double* coefficient;
  const double* up;    // (d - k) / (k + 1)
  const double* down;  // k / (d - k + 1)
};

// The group counts are how many vectors of vertices a kernel evaluates side by side: enough
// independent chains to keep the arithmetic units busy, few enough that the running sums stay in
// registers (measured on the benchmarks, with each block's loop also forming the next block's powers
// of 1 - t). `Mask` is what a comparison gives, and multiplyAdd(a, b, c) is c + a * b, fused only in
// the kernels that say so (it is used only where a * b is exact).

// The SSE2 kernel, which every x86-64 processor runs: two lanes per vector.
namespace sse2 {
using Doubles = __m128d;
using Mask = __m128d;
constexpr int width = 2;
constexpr int exactGroups = 3;
constexpr int largeGroups = 2;
inline Doubles splat(double v) { return _mm_set1_pd(v); }
inline Doubles load(const double* p) { return _mm_loadu_pd(p); }
inline void store(double* p, Doubles v) { _mm_storeu_pd(p, v); }
#if defined(__EMSCRIPTEN__)
// In WebAssembly the compiler sees through a conversion to floats and back and, finding no vector
// instruction for what it made of the pair, splits it into lanes; an empty statement that takes and
// gives the floats keeps the two vector conversions (f32x4.demote_f64x2_zero, f64x2.promote_low_f32x4).
inline __m128 toFloats(Doubles v) {
  __m128 floats = _mm_cvtpd_ps(v);
  __asm__("" : "+r"(floats));
  return floats;
}
#else
inline __m128 toFloats(Doubles v) { return _mm_cvtpd_ps(v); }
#endif
inline void storeAsFloats(float* p, Doubles v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), toFloats(v)); }
inline Doubles roundToFloat(Doubles v) { return _mm_cvtps_pd(toFloats(v)); }
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) { return c + a * b; }
inline Mask atMost(Doubles a, Doubles b) { return _mm_cmple_pd(a, b); }
inline Mask equal(Doubles a, Doubles b) { return _mm_cmpeq_pd(a, b); }
inline Mask positive(Doubles a) { return _mm_cmpgt_pd(a, _mm_setzero_pd()); }
inline Mask both(Mask a, Mask b) { return _mm_and_pd(a, b); }
inline Doubles pick(Mask mask, Doubles a, Doubles b) {
  return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}
inline int laneBits(Mask mask) { return _mm_movemask_pd(mask); }
#include "geometry/bezier_lanes.inc"
}  // namespace sse2

#if SPLINORA_WIDE_KERNELS
// The 256-bit primitives, compiled for the target of the namespace that includes them.
#define SPLINORA_AVX2_PRIMITIVES                                                                        \
  using Doubles = __m256d;                                                                              \
  using Mask = __m256d;                                                                                 \
  constexpr int width = 4;                                                                              \
  inline Doubles splat(double v) { return _mm256_set1_pd(v); }                                          \
  inline Doubles load(const double* p) { return _mm256_loadu_pd(p); }                                   \
  inline void store(double* p, Doubles v) { _mm256_storeu_pd(p, v); }                                   \
  inline void storeAsFloats(float* p, Doubles v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }              \
  inline Doubles roundToFloat(Doubles v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }                \
  inline Mask atMost(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }                  \
  inline Mask equal(Doubles a, Doubles b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }                   \
  inline Mask positive(Doubles a) { return _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_GT_OQ); }         \
  inline Mask both(Mask a, Mask b) { return _mm256_and_pd(a, b); }                                      \
  inline Doubles pick(Mask mask, Doubles a, Doubles b) { return _mm256_blendv_pd(b, a, mask); }         \
  inline int laneBits(Mask mask) { return _mm256_movemask_pd(mask); }

// The AVX2 kernel, four lanes per vector, for processors with AVX2 but no FMA. The whole program is
// compiled with contraction off, so no compiler ever fuses a multiply and an add by itself.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
SPLINORA_AVX2_PRIMITIVES
constexpr int exactGroups = 3;
constexpr int largeGroups = 2;
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) { return c + a * b; }
#include "geometry/bezier_lanes.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The same with fused multiply-add for the exact path's sums.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2fma {
SPLINORA_AVX2_PRIMITIVES
constexpr int exactGroups = 3;
constexpr int largeGroups = 2;
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) { return _mm256_fmadd_pd(a, b, c); }
#include "geometry/bezier_lanes.inc"
}  // namespace avx2fma
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The AVX-512 kernel, eight lanes per vector; comparisons give mask registers. GCC's own conversion
// intrinsics pass it an undefined vector for the lanes a mask would keep, and warn about it.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
#endif
namespace avx512 {
using Doubles = __m512d;
using Mask = __mmask8;
constexpr int width = 8;
constexpr int exactGroups = 3;
constexpr int largeGroups = 2;
inline Doubles splat(double v) { return _mm512_set1_pd(v); }
inline Doubles load(const double* p) { return _mm512_loadu_pd(p); }
inline void store(double* p, Doubles v) { _mm512_storeu_pd(p, v); }
inline void storeAsFloats(float* p, Doubles v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
inline Doubles roundToFloat(Doubles v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
inline Doubles multiplyAdd(Doubles a, Doubles b, Doubles c) { return _mm512_fmadd_pd(a, b, c); }
inline Mask atMost(Doubles a, Doubles b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
inline Mask equal(Doubles a, Doubles b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
inline Mask positive(Doubles a) { return _mm512_cmp_pd_mask(a, _mm512_setzero_pd(), _CMP_GT_OQ); }
inline Mask both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
inline Doubles pick(Mask mask, Doubles a, Doubles b) { return _mm512_mask_blend_pd(mask, b, a); }
inline int laneBits(Mask mask) { return mask; }
#include "geometry/bezier_lanes.inc"
}  // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#pragma GCC diagnostic pop
#endif
#undef SPLINORA_AVX2_PRIMITIVES
#endif

static_assert(sse2::exactGroups * sse2::width <= maxLanes, "the table of powers is too small");
#if SPLINORA_WIDE_KERNELS
static_assert(avx2::exactGroups * avx2::width <= maxLanes, "the table of powers is too small");
static_assert(avx2fma::exactGroups * avx2fma::width <= maxLanes, "the table of powers is too small");
static_assert(avx512::exactGroups * avx512::width <= maxLanes, "the table of powers is too small");
#endif

// What the processor runs and the system saves: cpuid for the instructions, xgetbv for the
// registers (a system that does not save the wide registers must not be given wide code).
struct ProcessorFeatures {
  bool avx2 = false, fma = false, avx512 = false;
};

ProcessorFeatures readProcessorFeatures() {
  ProcessorFeatures features;
#if SPLINORA_WIDE_KERNELS
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return features;
  const bool systemSavesState = (c & (1u << 27)) != 0, avx = (c & (1u << 28)) != 0, fma = (c & (1u << 12)) != 0;
  if (!systemSavesState || !avx) return features;
  unsigned low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  const bool savesYmm = (low & 0x6u) == 0x6u;       // SSE and AVX state
  const bool savesZmm = (low & 0xe6u) == 0xe6u;     // and the mask and upper ZMM state
  if (!savesYmm || __get_cpuid_max(0, nullptr) < 7) return features;
  __cpuid_count(7, 0, a, b, c, d);
  features.avx2 = (b & (1u << 5)) != 0;
  features.fma = features.avx2 && fma;
  features.avx512 = SPLINORA_OFFER_AVX512 && features.fma && savesZmm && (b & (1u << 16)) != 0;
#endif
  return features;
}

const ProcessorFeatures& processorFeatures() {
  static const ProcessorFeatures features = readProcessorFeatures();
  return features;
}

BezierKernel widestKernel() {
  BezierKernel widest = BezierKernel::Sse2;
  for (BezierKernel kernel : everyBezierKernel)
    if (bezierKernelAvailable(kernel)) widest = kernel;
  return widest;
}

// Chosen on first use, so the processor is asked once.
BezierKernel& chosenKernel() {
  static BezierKernel kernel = widestKernel();
  return kernel;
}

// C_k = d! / ((d - k)! k!) rounded to float, for every degree up to 131, formed once: row d starts at
// d (d + 1) / 2. Each factorial is the descending product of its own, the same number whatever the
// degree it is used for.
class CoefficientTable {
 public:
  CoefficientTable() {
    double factorial[maxExactCount];
    sse2::formFactorials(maxExactCount - 1, factorial);
    for (int d = 0; d < maxExactCount; ++d)
      for (int k = 0; k <= d; ++k)
        coefficients[rowStart(d) + k] = static_cast<float>(factorial[d] / (factorial[d - k] * factorial[k]));
  }
  const double* row(int d) const { return coefficients + rowStart(d); }

 private:
  static constexpr int rowStart(int d) { return d * (d + 1) / 2; }
  double coefficients[maxExactCount * (maxExactCount + 1) / 2];
};

const double* coefficientsOfDegree(int d) {
  static const CoefficientTable table;
  return table.row(d);
}

// The ratio tables for degrees up to this many points, formed again only when the degree changes.
constexpr int maxTabulatedCount = 16384;
struct RatioTables {
  int degree = 0;
  double up[maxTabulatedCount];
  double down[maxTabulatedCount];
};
RatioTables ratioTables;

// The powers of 1 - t of the block of lanes being drawn and of the next, one row per exponent. Drawing happens on
// the one thread that holds the OpenGL context, so one table serves every call.
alignas(64) double powerTable[2 * maxLanes * maxExactCount];

// The points as doubles, up to the tabulated count: every block of vertices reads them, and a double
// is splat into a vector straight from memory, where a float would first be converted.
double pointsAsDoubles[3 * maxTabulatedCount];

// 1 for a finite coordinate other than -0, else 0; read from the bits so that a loop over many
// points has no branches.
unsigned ordinaryCoordinate(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const unsigned finite = (bits & 0x7f800000u) != 0x7f800000u;
  const unsigned negativeZero = bits == 0x80000000u;
  return finite & (negativeZero ^ 1u);
}

}  // namespace

const char* bezierKernelName(BezierKernel kernel) {
  switch (kernel) {
    case BezierKernel::Sse2:
      return "sse2";
    case BezierKernel::Avx2:
      return "avx2";
    case BezierKernel::Avx2Fma:
      return "avx2+fma";
    case BezierKernel::Avx512:
      return "avx512";
  }
  return "unknown";
}

bool bezierKernelAvailable(BezierKernel kernel) {
  const ProcessorFeatures& features = processorFeatures();
  switch (kernel) {
    case BezierKernel::Sse2:
      return true;
    case BezierKernel::Avx2:
      return features.avx2;
    case BezierKernel::Avx2Fma:
      return features.fma;
    case BezierKernel::Avx512:
      return features.avx512;
  }
  return false;
}

BezierKernel bezierKernel() { return chosenKernel(); }

bool useBezierKernel(BezierKernel kernel) {
  if (!bezierKernelAvailable(kernel)) return false;
  chosenKernel() = kernel;
  return true;
}

void drawBezier(int count, const ScenePoint* points, int segments) {
  if (count < 2) return;
  const int64_t n = pieceCount(segments);

  unsigned flat = 1, ordinaryXY = 1, ordinaryZ = 1;
  for (int k = 0; k < count; ++k) {
    flat &= static_cast<unsigned>(points[k].z == 0.0f);
    ordinaryXY &= ordinaryCoordinate(points[k].x) & ordinaryCoordinate(points[k].y);
    ordinaryZ &= ordinaryCoordinate(points[k].z);
  }
  const int d = count - 1;
  CurveTables curve = {d,       flat != 0, ordinaryXY != 0 && (flat != 0 || ordinaryZ != 0),
                       points,  nullptr,   nullptr,
                       nullptr, nullptr};
  if (count <= maxTabulatedCount) {
    for (int k = 0; k < count; ++k) {
      pointsAsDoubles[3 * k] = points[k].x;
      pointsAsDoubles[3 * k + 1] = points[k].y;
      pointsAsDoubles[3 * k + 2] = points[k].z;
    }
    curve.pointsAsDoubles = pointsAsDoubles;
  }
  if (count <= maxExactCount) {
    curve.coefficient = coefficientsOfDegree(d);
  } else if (count <= maxTabulatedCount) {
    // Every kernel forms the same ratios, so the tables of one serve all.
    if (ratioTables.degree != d) {
      sse2::formRatios(d, ratioTables.up, ratioTables.down);
      ratioTables.degree = d;
    }
    curve.up = ratioTables.up;
    curve.down = ratioTables.down;
  }

  switch (chosenKernel()) {
#if SPLINORA_WIDE_KERNELS
    case BezierKernel::Avx512:
      avx512::drawStrip(curve, n, powerTable);
      break;
    case BezierKernel::Avx2Fma:
      avx2fma::drawStrip(curve, n, powerTable);
      break;
    case BezierKernel::Avx2:
      avx2::drawStrip(curve, n, powerTable);
      break;
#endif
    default:
      sse2::drawStrip(curve, n, powerTable);
      break;
  }
  if (segments < 0) drawControlPolygon(count, points);
}
