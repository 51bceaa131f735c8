// Evaluation at a parameter t in double precision: the de Casteljau levels of a control polygon, and
// Bernstein sums of any degree.
#pragma once

#include <cmath>

struct PlanePoint {
  double x;
  double y;
};

// One de Casteljau step in place: the `size` points of a level become the size - 1 points of the
// next, point i being (1 - t) a_i + t a_(i+1), which is exactly a_i at t = 0 and a_(i+1) at t = 1.
void nextLevel(PlanePoint* level, int size, double t);

// The sum over k = 0 .. m of C(m, k) t^k (1 - t)^(m - k) value(k), for t in [0, 1]. No binomial is
// formed, so any degree works: the weights start at 1 at the largest term and follow from the
// ratios of neighbours outwards, terms below 1e-18 of the largest are left out, and the sum is
// divided by the sum of the weights. At t = 0 it is value(0) and at t = 1 value(m), exactly; the
// cost grows with the square root of m where t is inside (0, 1), since the weights are that narrow.
template <typename Values>
PlanePoint bernsteinSum(int m, double t, const Values& value) {
  constexpr double negligible = 1e-18;
  const double oneMinusT = 1.0 - t;
  int peak = static_cast<int>(std::floor(static_cast<double>(m + 1) * t));
  if (peak > m) peak = m;
  if (peak < 0) peak = 0;
  const PlanePoint top = value(peak);
  double sumW = 1.0, sx = top.x, sy = top.y;
  if (peak < m) {
    const double ratio = t / oneMinusT;
    double w = 1.0;
    for (int k = peak; k < m; ++k) {
      w *= (static_cast<double>(m - k) / static_cast<double>(k + 1)) * ratio;
      if (!(w > negligible)) break;
      const PlanePoint v = value(k + 1);
      sumW += w;
      sx += v.x * w;
      sy += v.y * w;
    }
  }
  if (peak > 0) {
    const double ratio = oneMinusT / t;
    double w = 1.0;
    for (int k = peak; k > 0; --k) {
      w *= (static_cast<double>(k) / static_cast<double>(m - k + 1)) * ratio;
      if (!(w > negligible)) break;
      const PlanePoint v = value(k - 1);
      sumW += w;
      sx += v.x * w;
      sy += v.y * w;
    }
  }
  return {sx / sumW, sy / sumW};
}
