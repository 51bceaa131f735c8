// Draws a Bezier curve of any degree as a line strip, with its control polygon on request.
#pragma once

#include "geometry/scene_point.h"

// |segments| straight pieces (0 means 3); a negative value also draws the blue control polygon,
// leaving the colour white. Fewer than 2 points draw nothing and allocate nothing.
// Up to 132 points every vertex is the Bernstein sum with float coefficients, rounded at fixed
// places; beyond that those coefficients would overflow, and the vertices are the true curve to
// within float rounding instead. Drawing allocates nothing.
void drawBezier(int count, const ScenePoint* points, int segments);
