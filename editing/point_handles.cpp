// Handles over the curve set: listed per curve in slot order, each a square of 6 units.
#include "editing/point_handles.h"

#include "editor/curve.h"
#include "system/opengl.h"

namespace {

constexpr float halfSide = 3.0f;

// A finished Bezier curve's last control point sits at points[pointCount], one past the placed
// ones, so 3 placed points give 4 handles, while an empty curve still gives 0. A Ferguson array
// ends at pointCount, so adding one there would read past it.
int32_t pointHandles(const Curve& c) {
  if (c.type == Ferguson) return c.pointCount;
  return c.finished && c.pointCount > 0 ? c.pointCount + 1 : c.pointCount;
}

void corner(float x, float y) { glVertex3f(x, y, 0.0f); }

// Emits four separate edges as eight vertices, so it must run inside a glBegin(GL_LINES) batch.
void square(const ScenePoint& p, float half = halfSide) {
  const float x0 = p.x - half;
  const float x1 = p.x + half;
  const float y0 = p.y - half;
  const float y1 = p.y + half;
  corner(x0, y0);
  corner(x1, y0);
  corner(x1, y0);
  corner(x1, y1);
  corner(x1, y1);
  corner(x0, y1);
  corner(x0, y1);
  corner(x0, y0);
}

}  // namespace

int32_t pointHandleCount(int32_t slot) {
  const Curve* c = curves[slot];
  return c == nullptr ? 0 : pointHandles(*c);
}

// Checks nothing: the slot must hold a curve and the index must be in range, which handleExists
// tests for a handle kept across frames.
ScenePoint handlePosition(const Handle& h) {
  const Curve& c = *curves[h.slot];
  const ScenePoint& p = c.points[h.index];
  if (h.kind == HandleKind::Point) return p;
  const ScenePoint& v = c.tangents[h.index];
  return {p.x + v.x, p.y + v.y, p.z};
}

bool nearestHandle(const ScenePoint& p, double reach, Handle& found) {
  // Distances are compared squared, the limit included: with a reach of 8 the bound is 64, so an
  // offset of (5, 6), 61, is found and (6, 6), 72, is not.
  double best = reach * reach;
  bool any = false;
  auto consider = [&](const Handle& h) {
    const ScenePoint at = handlePosition(h);
    const double dx = static_cast<double>(at.x) - static_cast<double>(p.x);
    const double dy = static_cast<double>(at.y) - static_cast<double>(p.y);
    const double d = dx * dx + dy * dy;
    if (d <= best) {  // equal: the later one, drawn over the earlier
      best = d;
      found = h;
      any = true;
    }
  };
  for (int32_t slot = 0; slot < curveCount; ++slot) {
    const Curve* c = curves[slot];
    if (c == nullptr) continue;
    const int32_t n = pointHandles(*c);
    // Points go before vector ends, so where a zero vector's end lies on its point, the tie picks
    // the end and the vector can still be pulled out.
    for (int32_t i = 0; i < n; ++i) consider({slot, HandleKind::Point, i});
    if (c->type == Ferguson)
      for (int32_t i = 0; i < c->tangentCount; ++i) consider({slot, HandleKind::VectorEnd, i});
  }
  return any;
}

bool handleExists(const Handle& h) {
  if (h.slot < 0 || h.slot >= curveCount || curves[h.slot] == nullptr || h.index < 0) return false;
  const Curve& c = *curves[h.slot];
  if (h.kind == HandleKind::Point) return h.index < pointHandles(c);
  return c.type == Ferguson && h.index < c.tangentCount;
}

void moveHandle(const Handle& h, const ScenePoint& p) {
  Curve& c = *curves[h.slot];
  ScenePoint& point = c.points[h.index];
  if (h.kind == HandleKind::Point) {
    point.x = p.x;
    point.y = p.y;
    return;
  }
  ScenePoint& v = c.tangents[h.index];
  // The vector is stored relative to its point: with the point at (10, 20), an end put at (15, 18)
  // stores (5, -2).
  v.x = p.x - point.x;
  v.y = p.y - point.y;
}

void drawHandles(const Handle* held) {
  bool begun = false;
  for (int32_t slot = 0; slot < curveCount; ++slot) {
    const Curve* c = curves[slot];
    if (c == nullptr) continue;
    const int32_t n = pointHandles(*c);
    const int32_t vectors = c->type == Ferguson ? c->tangentCount : 0;
    if (n + vectors == 0) continue;
    // The batch opens at the first curve with a handle, so a set without any issues no GL calls
    // here.
    if (!begun) {
      glBegin(GL_LINES);
      glColor3f(0.0f, 1.0f, 0.0f);
      begun = true;
    }
    for (int32_t i = 0; i < n; ++i) square(c->points[i]);
    for (int32_t i = 0; i < vectors; ++i) square(handlePosition({slot, HandleKind::VectorEnd, i}));
  }
  if (begun) {
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnd();
  }
  if (held == nullptr || !handleExists(*held)) return;
  // The held one again, larger, in yellow.
  glBegin(GL_LINES);
  glColor3f(1.0f, 1.0f, 0.0f);
  // Half a side of 5 gives a 10-unit square around the 6-unit green one.
  square(handlePosition(*held), halfSide + 2.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  glEnd();
}
