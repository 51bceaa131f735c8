// A single Bezier vertex with the drawing's rounding points, one vertex at a time: the Bernstein sum
// with float coefficients up to 132 points, the weights walked outwards from the largest beyond.
// The vector kernels evaluate many vertices side by side with exactly these operations per vertex.
#include "geometry/bezier_vertex.h"

#include <cmath>

namespace {

// Beyond this many control points the largest binomial coefficient no longer fits in a float.
constexpr int maxExactCount = 132;

ScenePoint exactVertex(int d, const ScenePoint* points, float t) {
  // Each factorial is the descending product 1 * m * (m - 1) * ... * 2, formed on its own, as the
  // coefficients of the drawing are.
  double factorial[maxExactCount];
  for (int m = 0; m <= d; ++m) {
    double f = 1.0;
    for (int i = m; i >= 2; --i) f = f * i;
    factorial[m] = f;
  }
  // Powers as running products: the same doubles as multiplying from 1 for every exponent.
  const double oneMinusT = 1.0 - static_cast<double>(t);
  double powerOfU[maxExactCount];
  powerOfU[0] = 1.0;
  for (int m = 1; m <= d; ++m) powerOfU[m] = powerOfU[m - 1] * oneMinusT;

  float x = 0.0f, y = 0.0f, z = 0.0f;
  double powerOfT = 1.0;
  for (int k = 0; k <= d; ++k) {
    const double coefficient = static_cast<float>(factorial[d] / (factorial[d - k] * factorial[k]));
    const double b = static_cast<float>((powerOfU[d - k] * coefficient) * powerOfT);
    x = static_cast<float>(static_cast<double>(x) + static_cast<double>(points[k].x) * b);
    y = static_cast<float>(static_cast<double>(y) + static_cast<double>(points[k].y) * b);
    z = static_cast<float>(static_cast<double>(z) + static_cast<double>(points[k].z) * b);
    powerOfT = powerOfT * static_cast<double>(t);
  }
  return {x, y, z};
}

// The weights from the largest, k = floor((d + 1) t), outwards by the ratios of neighbours, until
// one underflows or an end is reached; the weighted sum over the sum of the weights. A curve in the
// plane z = 0 (-0 included) gets z = +0, as the drawing gives it.
ScenePoint largeDegreeVertex(int d, const ScenePoint* points, float t) {
  bool flat = true;
  for (int k = 0; k <= d; ++k) flat = flat && points[k].z == 0.0f;
  const double td = t;
  const double oneMinusT = 1.0 - td;
  int peak = static_cast<int>(std::floor(static_cast<double>(d + 1) * td));
  if (peak > d) peak = d;

  double sumW = 1.0;
  double sx = points[peak].x, sy = points[peak].y, sz = flat ? 0.0 : points[peak].z;
  if (peak < d) {
    const double ratio = td / oneMinusT;
    double w = 1.0;
    for (int k = peak; k < d && w > 0.0; ++k) {
      w *= (static_cast<double>(d - k) / static_cast<double>(k + 1)) * ratio;
      sumW += w;
      sx += static_cast<double>(points[k + 1].x) * w;
      sy += static_cast<double>(points[k + 1].y) * w;
      if (!flat) sz += static_cast<double>(points[k + 1].z) * w;
    }
  }
  if (peak > 0) {
    const double ratio = oneMinusT / td;
    double w = 1.0;
    for (int k = peak; k > 0 && w > 0.0; --k) {
      w *= (static_cast<double>(k) / static_cast<double>(d - k + 1)) * ratio;
      sumW += w;
      sx += static_cast<double>(points[k - 1].x) * w;
      sy += static_cast<double>(points[k - 1].y) * w;
      if (!flat) sz += static_cast<double>(points[k - 1].z) * w;
    }
  }
  return {static_cast<float>(sx / sumW), static_cast<float>(sy / sumW), static_cast<float>(sz / sumW)};
}

}  // namespace

ScenePoint bezierVertex(int count, const ScenePoint* points, int64_t j, int64_t pieces) {
  // The parameter of vertex j, rounded once to float as the drawing rounds it.
  const auto t = static_cast<float>(static_cast<double>(j) / static_cast<double>(pieces));
  const int d = count - 1;
  return count <= maxExactCount ? exactVertex(d, points, t) : largeDegreeVertex(d, points, t);
}
