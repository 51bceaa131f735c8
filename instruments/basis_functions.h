// The weights that make a curve at t: the Bernstein polynomials of a Bezier curve's degree, the four
// cubic Hermite functions of a Ferguson segment, and which of them the inset can show apart.
#pragma once

// C(degree, k) t^k (1 - t)^(degree - k), for 0 <= k <= degree and t in [0, 1]; any degree, through
// the logarithm of the binomial, so nothing overflows. Exactly 1 and 0 at the ends.
double bernsteinWeight(int degree, int k, double t);

// The Hermite functions at t, in the order the segment is made of: P0's, T0's, P1's and T1's weight
// (2t^3 - 3t^2 + 1, t^3 - 2t^2 + t, -2t^3 + 3t^2, t^3 - t^2).
void hermiteWeights(double t, double weights[4]);

// Above this degree the Bernstein polynomials in the inset's width lie closer than a few pixels and
// their peaks sink to a few pixels high: the inset draws this many plus one of them, spread evenly
// from the first to the last, instead of all.
constexpr int mostBasisFunctionsShown = 24;

// How many of a degree's Bernstein polynomials the inset draws, and the k of the i-th of them.
int shownBasisCount(int degree);
int shownBasisIndex(int degree, int i);
