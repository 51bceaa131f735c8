// The operations at t on a Bezier curve, each one step of the history: X splits the curve at t into
// its two halves, R raises its degree by one. The bottom row says what was done, or why not.
#pragma once

#include <cstdint>

// The slot of the curve X and R act on, or -1 for none: the curve the readout belongs to, the
// focused one, or while every curve is in view the one begun last.
int32_t operatedCurve();

// The finished Bezier curve in `slot` becomes the part of it from 0 to t, and the part from t to 1
// is added after the last curve, as one change. Refused, with the set as it was and a note, for a
// Ferguson or an unfinished curve, a curve of fewer than two control points, t at 0 or 1 (one half
// would be a single point), a set of 200 curves, or memory that cannot be had.
bool splitCurveAt(int32_t slot, double t);

// The finished Bezier curve in `slot` gets one control point more and keeps its shape, as one change.
// Refused as a split is, for the same curves and for memory.
bool raiseCurveDegree(int32_t slot);

// X and R, once per press, on the operated curve at the instruments' t.
void stepCurveOperations();
