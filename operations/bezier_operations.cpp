// Split and degree raise of a control polygon, in double between float points.
#include "operations/bezier_operations.h"

#include <cstddef>
#include <new>

#include "instruments/de_casteljau.h"

namespace {

ScenePoint stored(const PlanePoint& p) { return {static_cast<float>(p.x), static_cast<float>(p.y), 0.0f}; }

}  // namespace

// Both halves need room for `count` points; on false neither has been written.
bool splitBezierPolygon(int count, const ScenePoint* points, double t, ScenePoint* firstHalf, ScenePoint* secondHalf) {
  const int d = count - 1;
  PlanePoint* level = new (std::nothrow) PlanePoint[static_cast<std::size_t>(count)];
  if (level == nullptr) return false;
  for (int k = 0; k < count; ++k) level[k] = {points[k].x, points[k].y};
  firstHalf[0] = points[0];
  secondHalf[d] = points[d];
  for (int r = 1; r <= d; ++r) {
    // For a cubic, pass 1 takes 4 points and gives entry 1 of the first half and entry 2 of the
    // second; at pass 3 both read level[0], so the halves meet in the same stored point.
    nextLevel(level, count - r + 1, t);
    firstHalf[r] = stored(level[0]);
    secondHalf[d - r] = stored(level[d - r]);
  }
  delete[] level;
  return true;
}

// `raised` needs count + 1 entries and must not be `points`: points[i - 1] is still read after
// raised[i - 1] is written.
void raiseBezierPolygon(int count, const ScenePoint* points, ScenePoint* raised) {
  // Q_i = (i / n') P_(i-1) + (1 - i / n') P_i for the new degree n' = count.
  const double n = static_cast<double>(count);
  raised[0] = points[0];
  for (int i = 1; i < count; ++i) {
    // From 3 points, Q_1 is 1/3 P_0 + 2/3 P_1.
    const double a = static_cast<double>(i) / n;
    const PlanePoint q = {a * static_cast<double>(points[i - 1].x) + (1.0 - a) * static_cast<double>(points[i].x),
                          a * static_cast<double>(points[i - 1].y) + (1.0 - a) * static_cast<double>(points[i].y)};
    raised[i] = stored(q);
  }
  raised[count] = points[count - 1];
}
