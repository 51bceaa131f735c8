// Between the curve set's records and the drawing file's curves.
#include "drawing/drawing_curves.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "editor/curve.h"

namespace {

bool appendCoordinates(std::vector<float>& out, const ScenePoint* points, int32_t count, int32_t limit) {
  for (int32_t i = 0; i < count; ++i) {
    for (float v : {points[i].x, points[i].y}) {
      if (!(std::fabs(v) <= static_cast<float>(limit))) return false;
      out.push_back(v);
    }
  }
  return true;
}

// An array of the file's pairs; `extra` more entries beyond them (a Bezier curve's rubber-band point).
// Null for no entries at all, as the set keeps empty arrays. z is the point's 0; a tangent vector's z
// is -0, as the editing step makes it (the negated z of its point).
bool makeArray(const std::vector<float>& pairs, int32_t extra, float z, ScenePoint*& array) {
  const std::size_t count = pairs.size() / 2 + static_cast<std::size_t>(extra);
  array = nullptr;
  if (count == 0) return true;
  array = new (std::nothrow) ScenePoint[count];
  if (array == nullptr) return false;
  for (std::size_t i = 0; i < pairs.size() / 2; ++i)
    array[i] = {pairs[2 * i], pairs[2 * i + 1], z};
  if (extra > 0) array[count - 1] = array[count - 2];  // only asked for after at least one pair
  return true;
}

void freeCurve(Curve* curve) {
  if (curve == nullptr) return;
  delete[] curve->points;
  delete[] curve->tangents;
  delete curve;
}

Curve* makeCurve(const DrawingCurve& from) {
  Curve* curve = new (std::nothrow) Curve{nullptr, 0, nullptr, 0, from.type, from.finished};
  if (curve == nullptr) return nullptr;
  const int32_t pairs = static_cast<int32_t>(from.points.size() / 2);
  bool made = true;
  if (from.type == Bezier) {
    // A finished curve's last pair is its frozen rubber-band point; an open one gets a slot for it.
    curve->pointCount = from.finished && pairs > 0 ? pairs - 1 : pairs;
    made = makeArray(from.points, from.finished || pairs == 0 ? 0 : 1, 0.0f, curve->points);
  } else {
    curve->pointCount = pairs;
    curve->tangentCount = static_cast<int32_t>(from.tangents.size() / 2);
    made = makeArray(from.points, 0, 0.0f, curve->points) && makeArray(from.tangents, 0, -0.0f, curve->tangents);
  }
  if (!made) {
    freeCurve(curve);
    return nullptr;
  }
  return curve;
}

}  // namespace

bool drawingFromCurves(Drawing& drawing) {
  drawing.curves.clear();
  for (int32_t i = 0; i < curveCount; ++i) {
    const Curve* curve = curves[i];
    if (curve == nullptr) continue;
    DrawingCurve out{curve->type, curve->finished, {}, {}};
    bool inRange = true;
    if (curve->type == Bezier) {
      const int32_t drawn = curve->finished ? bezierControlCount(*curve) : curve->pointCount;
      inRange = appendCoordinates(out.points, curve->points, drawn, maxDrawingCoordinate);
    } else {
      // Finishing leaves a point that still waited for its vector undrawn; the file leaves it out too.
      const int32_t kept = curve->finished && curve->tangentCount < curve->pointCount ? curve->tangentCount
                                                                                       : curve->pointCount;
      inRange = appendCoordinates(out.points, curve->points, kept, maxDrawingCoordinate) &&
                appendCoordinates(out.tangents, curve->tangents, curve->tangentCount, maxDrawingVector);
    }
    if (!inRange) {
      drawing.curves.clear();
      return false;
    }
    drawing.curves.push_back(std::move(out));
  }
  return true;
}

AddResult addDrawingCurves(const Drawing& drawing) {
  const std::size_t count = drawing.curves.size();
  if (count > static_cast<std::size_t>(maxCurves - curveCount)) return AddResult::TooMany;
  Curve* made[maxCurves] = {};
  for (std::size_t i = 0; i < count; ++i) {
    made[i] = makeCurve(drawing.curves[i]);
    if (made[i] == nullptr) {
      for (std::size_t k = 0; k < i; ++k) freeCurve(made[k]);
      return AddResult::NoMemory;
    }
  }
  for (std::size_t i = 0; i < count; ++i) curves[curveCount++] = made[i];
  return AddResult::Added;
}
