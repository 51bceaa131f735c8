// The SVG of the curves as the frame draws them: 800 x 600 units, the PNG's pixels, y down.
#pragma once

#include <string>

#include "geometry/scene_point.h"

// Every curve of the set in creation order, guide lines of unfinished ones included, in their
// colours on a black background; `pointer` is the scene point the rubber band and previews follow.
// Bezier curves up to degree 3 and Ferguson segments are exact path commands; higher degrees are
// the polyline of their drawn vertices.
std::string writeSvg(const ScenePoint& pointer);
