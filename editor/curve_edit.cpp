// The editing step of one curve: this frame's click becomes a point or a tangent vector, then the
// curve is drawn in its new state with its guide lines while it is unfinished.
#include <cstddef>
#include <new>

#include "system/opengl.h"
#include "editor/curve.h"
#include "system/input_state.h"
#include "geometry/bezier.h"
#include "geometry/ferguson.h"

namespace {

constexpr int finishedBezierSegments = bezierPieces;
constexpr int editedBezierSegments = -bezierPieces;
constexpr int fergusonSegments = fergusonPieces;
constexpr int previewSegments = -previewPieces;

ScenePoint pointerScenePoint() {
  // Desktop pixels used as scene units, y flipped; whole numbers, so exact in a float.
  const int64_t x = pointerPos.x;
  const int64_t y = sceneY(pointerPos.y);
  return {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

// The vector from a stored point to the pointer; z is the point's negated z.
ScenePoint vectorTo(const ScenePoint& from, const ScenePoint& to) {
  return {to.x - from.x, to.y - from.y, -from.z};
}

void drawSingleLine(const ScenePoint& a, const ScenePoint& b, float red, float green, float blue) {
  glBegin(GL_LINES);
  glColor3f(red, green, blue);
  glVertex3fv(&a.x);
  glVertex3fv(&b.x);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnd();
}

// Replaces array (of `used` entries) by a new one of `size` entries holding the old ones; on
// failure keeps the old array and returns false, so the click is dropped and nothing is lost.
bool growArray(ScenePoint*& array, int32_t used, int32_t size) {
  ScenePoint* grown = new (std::nothrow) ScenePoint[static_cast<std::size_t>(size)];
  if (grown == nullptr) return false;
  for (int32_t i = 0; i < used; ++i) grown[i] = array[i];
  if (used > 0) delete[] array;
  array = grown;
  return true;
}

}  // namespace

int32_t bezierControlCount(const Curve& curve) { return curve.pointCount == 0 ? 0 : curve.pointCount + 1; }

bool fergusonPreview(const Curve& curve, const ScenePoint*& ends, ScenePoint tangentPair[2]) {
  const int32_t n = curve.pointCount;
  const int32_t m = curve.tangentCount;
  if (curve.finished || curve.type != Ferguson || m == 0 || m >= n) return false;
  ends = &curve.points[n - 2];
  tangentPair[0] = curve.tangents[m - 1];
  tangentPair[1] = vectorTo(curve.points[n - 1], pointerScenePoint());
  return true;
}

void Curve::editCurve() {
  if (finished) {
    if (type == Bezier)
      drawBezier(pointCount + 1, points, finishedBezierSegments);
    else
      drawFerguson(tangentCount, points, tangents, fergusonSegments);
    return;
  }

  const bool clicked = keys.down[vk::LeftButton] != 0;
  const ScenePoint pointer = pointerScenePoint();

  if (type == Bezier) {
    const int32_t n = pointCount;
    // The old rubber-band entry at index n is not kept: the click's point takes its place.
    if (clicked && growArray(points, n, n + 2)) {
      points[n] = pointer;
      pointCount = n + 1;
      points[n + 1] = pointer;
    }
    if (pointCount == 0) return;
    points[pointCount] = pointer;  // the rubber-band point follows the pointer
    drawBezier(pointCount + 1, points, editedBezierSegments);
    return;
  }

  if (clicked) {
    const int32_t n = pointCount;
    const int32_t m = tangentCount;
    if (n == m) {
      if (growArray(points, n, n + 1)) {
        points[n] = pointer;
        pointCount = n + 1;
      }
    } else if (growArray(tangents, m, m + 1)) {
      tangents[m] = vectorTo(points[n - 1], pointer);
      tangentCount = m + 1;
    }
  }

  const int32_t n = pointCount;
  const int32_t m = tangentCount;
  if (n > 0 && m < n) {
    if (m == 0) {
      drawSingleLine(points[n - 1], pointer, 1.0f, 0.0f, 0.0f);  // choosing the first tangent
    } else {
      // The segment the next click completes, its end tangent following the pointer.
      const ScenePoint* ends = nullptr;
      ScenePoint pair[2];
      fergusonPreview(*this, ends, pair);
      drawFergusonSegment(ends, pair, previewSegments);
    }
  }
  if (n > 0 && m == n) drawSingleLine(points[n - 1], pointer, 0.0f, 0.0f, 1.0f);
  if (m == 1) {
    // With one tangent vector there is no segment yet to show it, so it is drawn on its own.
    const ScenePoint tip = {points[0].x + tangents[0].x, points[0].y + tangents[0].y,
                            points[0].z + tangents[0].z};
    drawSingleLine(points[0], tip, 1.0f, 0.0f, 0.0f);
  }
  drawFerguson(m, points, tangents, -fergusonSegments);
}
