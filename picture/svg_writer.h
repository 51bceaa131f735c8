// The SVG of the curves as the frame draws them: 800 x 600 units, the PNG's pixels, y down.
#pragma once

#include <cstdint>
#include <string>

#include "editor/curve.h"
#include "geometry/scene_point.h"

// Every curve of the set in creation order, guide lines of unfinished ones included, in their
// colours on a black background; `pointer` is the scene point the rubber band and previews follow.
// Bezier curves up to degree 3 and Ferguson segments are exact path commands; higher degrees are
// the polyline of their drawn vertices.
std::string writeSvg(const ScenePoint& pointer);

// The same picture of `count` curve records in creation order (a copy of the set, taken while the
// frame was current), reading nothing else: neither the live set nor the live pointer.
std::string writeSvg(const Curve* records, int32_t count, const ScenePoint& pointer);
