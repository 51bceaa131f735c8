// The SVG of the curves as the frame draws them: 800 x 600 units, the PNG's pixels, y down.
#pragma once

#include <cstdint>
#include <string>

#include "editor/curve.h"
#include "geometry/scene_point.h"
#include "picture/scene_strokes.h"

// Every curve of the set in creation order, guide lines of unfinished ones included, in their
// colours on a black background; `pointer` is the scene point the rubber band and previews follow.
// Bezier curves up to degree 3 and Ferguson segments are exact path commands; higher degrees are
// the polyline of their drawn vertices. Where curves are being built, the curves' paths and the
// guides' are each in a group of their own (ids "curves" and "guides"); a picture of finished
// curves alone has them all in the one group it has always had.
std::string writeSvg(const ScenePoint& pointer);

// The same picture of `count` curve records in creation order (a copy of the set, taken while the
// frame was current), reading nothing else: neither the live set nor the live pointer.
std::string writeSvg(const Curve* records, int32_t count, const ScenePoint& pointer);

// With the instruments' strokes of that frame painted over the curves: each part in a group of its
// own, id the part ("level-2", "dots", "circle", ...) and class the instrument ("construction",
// "curvature", "focus", "basis"), with the line width it was drawn with. Null or no strokes: the
// picture above.
std::string writeSvg(const Curve* records, int32_t count, const ScenePoint& pointer, const SceneStrokes* strokes);
