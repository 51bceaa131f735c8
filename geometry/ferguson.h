// Draws Ferguson curves: chains of cubic Hermite segments given by points and tangent vectors.
#pragma once

#include "geometry/scene_point.h"

// One segment from p[0] to p[1] with tangent vectors tangentPair[0] and tangentPair[1], used
// unscaled; |segments| straight pieces (0 means 3); a negative value also draws the blue chord
// and the red tangent lines, leaving the colour white. Allocates nothing.
void drawFergusonSegment(const ScenePoint* p, const ScenePoint* tangentPair, int segments);

// The point of the segment at parameter t (0 .. 1), with the drawing's rounding: at t = j / n it is
// vertex j of the strip of n pieces, bit for bit.
ScenePoint fergusonPoint(const ScenePoint* p, const ScenePoint* tangentPair, double t);

// count - 1 segments, segment i joining points i and i + 1 with tangent vectors i and i + 1,
// each a strip of its own; nothing for count below 2.
void drawFerguson(int count, const ScenePoint* points, const ScenePoint* tangents, int segments);
