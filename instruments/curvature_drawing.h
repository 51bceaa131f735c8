// The unit tangent, the normal and the osculating circle drawn at a curve's point at t.
#pragma once

#include "instruments/curve_at_t.h"

// The unit vectors are drawn this long, so they can be seen.
constexpr double unitVectorLength = 60.0;

// The pieces of the osculating circle's strip.
constexpr int circlePieces = 96;

// The tangent and the normal from the point, then the osculating circle where there is one; nothing
// where the curve has no tangent there. Leaves the colour white.
void drawTangentAndCircle(const PointAtT& at);
