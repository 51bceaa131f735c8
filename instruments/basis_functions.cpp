// The Bernstein and Hermite weights, and the choice of the Bernstein polynomials drawn.
#include "instruments/basis_functions.h"

#include <cmath>

double bernsteinWeight(int degree, int k, double t) {
  if (k < 0 || k > degree) return 0.0;
  if (t <= 0.0) return k == 0 ? 1.0 : 0.0;
  if (t >= 1.0) return k == degree ? 1.0 : 0.0;
  const double logBinomial = std::lgamma(degree + 1.0) - std::lgamma(k + 1.0) - std::lgamma(degree - k + 1.0);
  return std::exp(logBinomial + k * std::log(t) + (degree - k) * std::log1p(-t));
}

void hermiteWeights(double t, double weights[4]) {
  const double t2 = t * t, t3 = t2 * t;
  weights[0] = 2.0 * t3 - 3.0 * t2 + 1.0;
  weights[1] = t3 - 2.0 * t2 + t;
  weights[2] = -2.0 * t3 + 3.0 * t2;
  weights[3] = t3 - t2;
}

int shownBasisCount(int degree) {
  if (degree < 0) return 0;
  return degree <= mostBasisFunctionsShown ? degree + 1 : mostBasisFunctionsShown + 1;
}

int shownBasisIndex(int degree, int i) {
  if (degree <= mostBasisFunctionsShown) return i;
  // Rounded to the nearest k: the first and the last are always among them.
  return static_cast<int>(std::lround(static_cast<double>(i) * degree / mostBasisFunctionsShown));
}
