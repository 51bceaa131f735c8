// The arithmetic floor of Bezier drawing: the required operations alone, timed by the benchmarks.
#pragma once

#include <cstdint>

namespace bezierFloor {

enum class Width { Sse2, Avx2, Avx2Fma };

// Up to 132 points: n + 1 vertices of a curve of degree d, `groups` vectors side by side. Returns
// a number made from every result, so nothing is left out by the compiler.
double exact(Width width, int groups, int d, const double* coefficient, const double* xs, const double* ys,
             int64_t n);

// Past 132 points: `steps` terms of the walks in all, `groups` vectors side by side, the ratios
// taken in turn from `ratios` and the points from xs and ys (`count` of each).
double walk(Width width, int groups, int64_t steps, const double* ratios, const float* xs, const float* ys,
            int count);

// How many terms the walks of the n + 1 vertices of a curve of `count` points take in all.
int64_t walkTerms(int count, int64_t n);

}  // namespace bezierFloor
