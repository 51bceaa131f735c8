// One vertex of a Bezier curve exactly as drawBezier draws it, without drawing it: a point marked
// on a curve is then the curve's own vertex, bit for bit.
#pragma once

#include <cstdint>

#include "geometry/scene_point.h"

// Vertex j (0 .. pieces) of the strip that drawBezier draws with `pieces` straight pieces, for
// count >= 2 control points. Allocates nothing.
ScenePoint bezierVertex(int count, const ScenePoint* points, int64_t j, int64_t pieces);
