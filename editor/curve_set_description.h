// The curve set in words, for a screen reader: what the drawing area holds, curve by curve.
#pragma once

#include "editor/curve.h"

// Curves named one by one; past them the description only counts the rest, so that a drawing of
// maxCurves curves is read in a breath and not in minutes.
constexpr int curvesNamedInDescription = 20;

// Room for the longest description: the count, every named curve at its longest, the rest's count.
constexpr int curveSetDescriptionSize = 1024;

// A curve's kind and size as the instruments' focus line says it: "Bezier of degree 3" (counting
// the rubber-band point of a curve being built, as it is drawn), "Bezier, no points", "Ferguson of
// 4 points", "Ferguson, no points".
void describeCurveKind(const Curve& curve, char* text, int size);

// "no curves", or "3 curves: Bezier of degree 3, finished; Ferguson of 4 points, being built; ...",
// in creation order, the records that could not be allocated left out; past the first
// curvesNamedInDescription, "; and 180 more".
void describeCurveSet(char* text, int size);
