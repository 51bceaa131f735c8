// Bezier drawing as it was before the vector kernels, kept word for word: the "before" of the
// benchmarks and the reference that pins the results past 132 points bit for bit.
#pragma once

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "system/opengl.h"
#include "geometry/piece_count.h"
#include "geometry/scene_point.h"

namespace previousBezier {


// Beyond this many control points the largest binomial coefficient no longer fits in a float.
constexpr int maxExactCount = 132;

// Evenly spaced parameter value j / n, rounded once to float (exact for every n below 2^28).
inline float parameterAt(int64_t j, int64_t n) {
  return static_cast<float>(static_cast<double>(j) / static_cast<double>(n));
}

inline void drawControlPolygon(int count, const ScenePoint* points) {
  glBegin(GL_LINE_STRIP);
  glColor3f(0.0f, 0.0f, 1.0f);
  for (int k = 0; k < count; ++k) glVertex3fv(&points[k].x);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnd();
}

// Up to 132 points. Float coefficients d! / ((d - k)! k!), each factorial the descending product
// 1 * m * (m - 1) * ... * 2 in double; powers as running prefix products, which give the same
// doubles as multiplying from 1 again for every exponent, so each vertex costs O(d).
// Every running sum is rounded to float after each addition, a long chain of dependent steps;
// evaluating a few vertices side by side lets their chains overlap without changing a bit.
constexpr int lanes = 16;

// The scratch block holds the factorials, the coefficients (float values), then the powers of
// (1 - t) of the vertices evaluated together, interleaved: power m of lane l at m * lanes + l.
constexpr size_t exactScratch(int count) { return (2 + lanes) * static_cast<size_t>(count); }

// The running sums of all lanes over k = 0 .. d. Without z the z sums are left at +0, which is
// exactly what adding the zero products would give: a sum that starts at +0 never becomes -0.
template <bool withZ>
inline void sumTerms(int d, const ScenePoint* points, const double* coefficient,
              const double* powerOfOneMinusT, const double* t, float* x, float* y, float* z) {
  double powerOfT[lanes];
  for (double& p : powerOfT) p = 1.0;
  for (int k = 0; k <= d; ++k) {
    const double px = points[k].x, py = points[k].y, pz = points[k].z;
    const double* oneMinusTPower = powerOfOneMinusT + (d - k) * lanes;
    for (int l = 0; l < lanes; ++l) {
      const double b = static_cast<float>((oneMinusTPower[l] * coefficient[k]) * powerOfT[l]);
      x[l] = static_cast<float>(static_cast<double>(x[l]) + px * b);
      y[l] = static_cast<float>(static_cast<double>(y[l]) + py * b);
      if (withZ) z[l] = static_cast<float>(static_cast<double>(z[l]) + pz * b);
      powerOfT[l] *= t[l];
    }
  }
}

inline void drawExact(int count, const ScenePoint* points, int64_t n, double* scratch) {
  const int d = count - 1;
  double* factorial = scratch;
  double* coefficient = scratch + count;
  double* powerOfOneMinusT = scratch + 2 * static_cast<size_t>(count);

  // The descending products share no prefix, so each one is formed on its own: O(d^2) once per
  // call, never per vertex.
  for (int m = 0; m <= d; ++m) {
    double f = 1.0;
    for (int i = m; i >= 2; --i) f *= i;
    factorial[m] = f;
  }
  for (int k = 0; k <= d; ++k)
    coefficient[k] = static_cast<float>(factorial[d] / (factorial[d - k] * factorial[k]));

  // Stored points all lie in the plane z = 0; their z sums need no work.
  bool flat = true;
  for (int k = 0; k <= d; ++k) flat = flat && points[k].z == 0.0f;

  glBegin(GL_LINE_STRIP);
  for (int64_t first = 0; first <= n; first += lanes) {
    // Lanes past the last vertex repeat it and are not drawn.
    double t[lanes];
    for (int l = 0; l < lanes; ++l) {
      const int64_t j = first + l <= n ? first + l : n;
      t[l] = parameterAt(j, n);
      powerOfOneMinusT[l] = 1.0;
    }
    for (int m = 1; m <= d; ++m)
      for (int l = 0; l < lanes; ++l)
        powerOfOneMinusT[m * lanes + l] = powerOfOneMinusT[(m - 1) * lanes + l] * (1.0 - t[l]);

    float x[lanes] = {}, y[lanes] = {}, z[lanes] = {};
    if (flat)
      sumTerms<false>(d, points, coefficient, powerOfOneMinusT, t, x, y, z);
    else
      sumTerms<true>(d, points, coefficient, powerOfOneMinusT, t, x, y, z);
    for (int l = 0; l < lanes && first + l <= n; ++l) {
      const ScenePoint vertex = {x[l], y[l], z[l]};
      glVertex3fv(&vertex.x);
    }
  }
  glEnd();
}

// More than 132 points: the float coefficients would overflow, so the Bernstein values are
// formed differently. Starting with weight 1 at the largest term, k = floor((d + 1) t), the
// neighbours follow from the ratio B_(k+1) / B_k = (d - k) / (k + 1) * t / (1 - t) outwards in
// both directions; the weights only shrink away from the peak, so nothing overflows and what
// underflows is negligible. Dividing by the sum of the weights (the Bernstein values sum to 1)
// removes the unknown scale. The sums run in double and are rounded once, so a vertex stays
// within a few float roundings of the true curve at any degree; t = 0 and t = 1 leave a single
// weight and give P_0 and P_d exactly.
// up[k] = (d - k) / (k + 1) and down[k] = k / (d - k + 1) are the ratios without the t factor.
template <bool withZ>
inline ScenePoint largeDegreeVertex(int d, const ScenePoint* points, const double* up, const double* down, float t) {
  const double td = t;
  const double oneMinusT = 1.0 - td;
  int peak = static_cast<int>(std::floor(static_cast<double>(d + 1) * td));
  if (peak > d) peak = d;

  double sumW = 1.0;
  double sx = points[peak].x, sy = points[peak].y, sz = withZ ? points[peak].z : 0.0;
  if (peak < d) {
    const double ratio = td / oneMinusT;  // finite: t < 1 here
    double w = 1.0;
    for (int k = peak; k < d && w > 0.0; ++k) {
      w *= up[k] * ratio;
      sumW += w;
      sx += static_cast<double>(points[k + 1].x) * w;
      sy += static_cast<double>(points[k + 1].y) * w;
      if (withZ) sz += static_cast<double>(points[k + 1].z) * w;
    }
  }
  if (peak > 0) {
    const double ratio = oneMinusT / td;  // finite: t > 0 here
    double w = 1.0;
    for (int k = peak; k > 0 && w > 0.0; --k) {
      w *= down[k] * ratio;
      sumW += w;
      sx += static_cast<double>(points[k - 1].x) * w;
      sy += static_cast<double>(points[k - 1].y) * w;
      if (withZ) sz += static_cast<double>(points[k - 1].z) * w;
    }
  }
  return {static_cast<float>(sx / sumW), static_cast<float>(sy / sumW), static_cast<float>(sz / sumW)};
}

// The scratch block holds the upward ratios, then the downward ones.
inline void drawLargeDegree(int count, const ScenePoint* points, int64_t n, double* scratch) {
  const int d = count - 1;
  double* up = scratch;
  double* down = scratch + count;
  for (int k = 0; k < d; ++k) up[k] = static_cast<double>(d - k) / static_cast<double>(k + 1);
  for (int k = 1; k <= d; ++k) down[k] = static_cast<double>(k) / static_cast<double>(d - k + 1);
  bool flat = true;
  for (int k = 0; k <= d; ++k) flat = flat && points[k].z == 0.0f;

  glBegin(GL_LINE_STRIP);
  for (int64_t j = 0; j <= n; ++j) {
    const float t = parameterAt(j, n);
    const ScenePoint vertex = flat ? largeDegreeVertex<false>(d, points, up, down, t)
                                   : largeDegreeVertex<true>(d, points, up, down, t);
    glVertex3fv(&vertex.x);
  }
  glEnd();
}

inline void draw(int count, const ScenePoint* points, int segments) {
  if (count < 2) return;
  const int64_t n = pieceCount(segments);

  // One block per call, sized for whichever evaluation the count needs.
  const size_t doubles = count <= maxExactCount ? exactScratch(count) : 2 * static_cast<size_t>(count);
  double* scratch = new (std::nothrow) double[doubles];
  // Without scratch space there is nothing sound to draw; the next frame tries again.
  if (scratch == nullptr) return;

  if (count <= maxExactCount)
    drawExact(count, points, n, scratch);
  else
    drawLargeDegree(count, points, n, scratch);
  if (segments < 0) drawControlPolygon(count, points);

  delete[] scratch;
}

}  // namespace previousBezier
