// The instruments' text: the readout line at the bottom of the scene, and their help screen.
#pragma once

#include "instruments/curve_at_t.h"

// The last full text row of the 600-unit scene (rows are 16 units, row 0 at the top).
constexpr int readoutRow = 36;

// t, and where the curve begun last has a point at t, that point and the curvature there ("none"
// where the curve has no tangent). Texturing must be on.
void drawReadout(double t, const PointAtT* lastCurve);

// The instruments' keys, in the layout of the help screen. Texturing must be on; leaves white.
void drawInstrumentsHelp();
