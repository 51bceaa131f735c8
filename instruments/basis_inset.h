// The inset of the basis functions at t (B): the read curve's Bernstein polynomials, or a Ferguson
// segment's four Hermite functions, over t from 0 to 1 in a box in the lower right corner above the
// readout, a line at t, and a dot on each control point sized by its weight at t.
#pragma once

#include "instruments/curve_at_t.h"

// The box, in scene units; the caption's text cell is inside its top.
constexpr int insetLeft = 572;
constexpr int insetRight = 792;
constexpr int insetBottom = 76;
constexpr int insetTop = 218;
constexpr int insetCaptionRow = 24;
constexpr int insetCaptionColumn = 53;

// In presentation mode the box stands above the readout's taller text (largeReadoutTopRow and the
// edit mode's line over it), as high as the plot, and its caption at twice the size, wider than the
// box, on the row above it, ending at its right side.
constexpr int largeInsetBottom = 296;
constexpr int largeInsetTop = 422;
constexpr int largeInsetCaptionRow = 10;

// Draws the dots on the scene, then the box over whatever strokes lie under it. `scale` is 1, or 2
// in presentation mode, the dots' size (the caller sets the line width for every line of the
// lesson at once); `large`, the box above the readout's text at twice the size. Leaves the colour
// white.
void drawBasisInset(const PointAtT& at, double t, int scale, bool large);

// "Bernstein, n = 6" or "Hermite": printed in the box by the caller with the other text.
void basisInsetCaption(const PointAtT& at, char* text, int size);
