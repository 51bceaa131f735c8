// Curve records put straight into the curve set, as the editor would hold them, for the tests that
// need a scene without clicking it together.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/curve.h"

// A record in the next slot. A Bezier curve's points are all its control points (the last being the
// rubber-band point while it is built); a Ferguson curve's its placed points. A curve of no points
// has no array, as the editor's, so deleting the curves frees everything.
inline Curve* addCurveRecord(CurveType type, const std::vector<ScenePoint>& points,
                             const std::vector<ScenePoint>& tangents, bool finished) {
  Curve* c = new Curve{nullptr, 0, nullptr, 0, type, finished};
  if (!points.empty()) {
    c->points = new ScenePoint[points.size()];
    for (size_t k = 0; k < points.size(); ++k) c->points[k] = points[k];
  }
  c->pointCount = static_cast<int32_t>(type == Bezier && !points.empty() ? points.size() - 1 : points.size());
  if (!tangents.empty()) {
    c->tangents = new ScenePoint[tangents.size()];
    for (size_t k = 0; k < tangents.size(); ++k) c->tangents[k] = tangents[k];
  }
  c->tangentCount = static_cast<int32_t>(tangents.size());
  curves[curveCount++] = c;
  return c;
}
