// Points, derivatives and the Frenet frame at t, for Bezier curves and Ferguson segments.
#include "instruments/curve_at_t.h"

#include <cmath>

#include "editor/curve.h"
#include "geometry/bezier_vertex.h"
#include "geometry/ferguson.h"

namespace {

PlanePoint planar(const ScenePoint& p) { return {p.x, p.y}; }

double larger(double a, double b) { return a > b ? a : b; }

// The vertex index j where t = j / pieces, or -1 where t lies between vertices.
long vertexIndexAt(double t, int pieces) {
  const double j = std::round(t * pieces);
  return j / pieces == t ? static_cast<long>(j) : -1;
}

}  // namespace

PointAtT bezierAtT(int count, const ScenePoint* points, double t) {
  const int d = count - 1;
  double scale = 0.0;
  for (int k = 0; k < count; ++k) scale = larger(scale, larger(std::fabs(points[k].x), std::fabs(points[k].y)));

  PointAtT at{};
  at.scale = scale;
  at.points = points;
  at.count = count;
  at.t = t;
  const long j = vertexIndexAt(t, bezierPieces);
  if (j >= 0)
    at.point = planar(bezierVertex(count, points, j, bezierPieces));
  else
    at.point = bernsteinSum(d, t, [points](int k) { return planar(points[k]); });

  // B' = d * sum of the degree d - 1 Bernstein values times the differences of the control points,
  // B'' = d (d - 1) * the same with the second differences.
  const double dd = d;
  const PlanePoint first = bernsteinSum(d - 1, t, [points](int k) {
    return PlanePoint{static_cast<double>(points[k + 1].x) - points[k].x,
                      static_cast<double>(points[k + 1].y) - points[k].y};
  });
  at.velocity = {dd * first.x, dd * first.y};
  if (d >= 2) {
    const PlanePoint second = bernsteinSum(d - 2, t, [points](int k) {
      return PlanePoint{(static_cast<double>(points[k + 2].x) - points[k + 1].x) -
                            (static_cast<double>(points[k + 1].x) - points[k].x),
                        (static_cast<double>(points[k + 2].y) - points[k + 1].y) -
                            (static_cast<double>(points[k + 1].y) - points[k].y)};
    });
    at.acceleration = {dd * (dd - 1.0) * second.x, dd * (dd - 1.0) * second.y};
  }
  return at;
}

PointAtT fergusonAtT(const ScenePoint* ends, const ScenePoint* tangentPair, double t) {
  const ScenePoint& p0 = ends[0];
  const ScenePoint& p1 = ends[1];
  const ScenePoint& t0 = tangentPair[0];
  const ScenePoint& t1 = tangentPair[1];
  PointAtT at{};
  at.points = ends;
  at.tangentPair = tangentPair;
  at.t = t;
  at.point = planar(fergusonPoint(ends, tangentPair, t));
  const ScenePoint* parts[] = {&p0, &p1, &t0, &t1};
  for (const ScenePoint* p : parts) at.scale = larger(at.scale, larger(std::fabs(p->x), std::fabs(p->y)));

  // The derivatives of the weights 2t^3 - 3t^2 + 1, -2t^3 + 3t^2, t^3 - 2t^2 + t and t^3 - t^2.
  const double d00 = 6.0 * t * t - 6.0 * t, d10 = 3.0 * t * t - 4.0 * t + 1.0, d11 = 3.0 * t * t - 2.0 * t;
  const double s00 = 12.0 * t - 6.0, s10 = 6.0 * t - 4.0, s11 = 6.0 * t - 2.0;
  const auto combine = [&](double w0, double w1, double w2, double w3, float a, float b, float c, float e) {
    return w0 * a + w1 * b + w2 * c + w3 * e;
  };
  at.velocity = {combine(d00, -d00, d10, d11, p0.x, p1.x, t0.x, t1.x),
                 combine(d00, -d00, d10, d11, p0.y, p1.y, t0.y, t1.y)};
  at.acceleration = {combine(s00, -s00, s10, s11, p0.x, p1.x, t0.x, t1.x),
                     combine(s00, -s00, s10, s11, p0.y, p1.y, t0.y, t1.y)};
  return at;
}

PlanePoint derivativeAt(const PointAtT& at, int order) {
  if (order == 1) return at.velocity;
  if (order == 2) return at.acceleration;
  if (at.count == 0) {
    // A cubic: its third derivative is constant, the later ones vanish.
    if (order != 3 || at.points == nullptr) return {0.0, 0.0};
    const ScenePoint& p0 = at.points[0];
    const ScenePoint& p1 = at.points[1];
    const ScenePoint& t0 = at.tangentPair[0];
    const ScenePoint& t1 = at.tangentPair[1];
    return {12.0 * p0.x - 12.0 * p1.x + 6.0 * t0.x + 6.0 * t1.x, 12.0 * p0.y - 12.0 * p1.y + 6.0 * t0.y + 6.0 * t1.y};
  }
  const int d = at.count - 1;
  if (order > d || order < 1) return {0.0, 0.0};
  // d! / (d - order)! times the degree d - order sum of the order-th differences of the points.
  double factor = 1.0;
  for (int i = 0; i < order; ++i) factor *= static_cast<double>(d - i);
  const ScenePoint* points = at.points;
  const PlanePoint sum = bernsteinSum(d - order, at.t, [points, order](int k) {
    double x = 0.0, y = 0.0, binomial = 1.0;
    for (int i = order; i >= 0; --i) {
      const double sign = (order - i) % 2 == 0 ? 1.0 : -1.0;
      x += sign * binomial * points[k + i].x;
      y += sign * binomial * points[k + i].y;
      binomial = binomial * i / (order - i + 1);
    }
    return PlanePoint{x, y};
  });
  return {factor * sum.x, factor * sum.y};
}

namespace {

double crossOf(const PlanePoint& a, const PlanePoint& b) { return a.x * b.y - a.y * b.x; }

double lengthOf(const PlanePoint& a) { return std::hypot(a.x, a.y); }

// The highest order whose derivative can be other than zero.
int highestOrder(const PointAtT& at) { return at.count == 0 ? 3 : at.count - 1; }

// Where the velocity vanishes: the direction from the first derivative that does not, and the
// curvature's limit there.
Frenet frenetFromHigherDerivatives(const PointAtT& at) {
  Frenet f{};
  const int highest = highestOrder(at) < highestTangentOrder ? highestOrder(at) : highestTangentOrder;
  PlanePoint dk{};
  int k = 2;
  for (; k <= highest; ++k) {
    dk = derivativeAt(at, k);
    const double size = lengthOf(dk);
    if (size > 1e-9 * (1.0 + at.scale) && std::isfinite(size)) break;
  }
  if (k > highest) return f;
  // Arriving at t = 1 the curve runs along D_k times (t - 1)^(k - 1): against D_k where k is even.
  const double way = at.t >= 1.0 && k % 2 == 0 ? -1.0 : 1.0;
  const double size = lengthOf(dk);
  f.hasTangent = true;
  f.order = k;
  f.tangent = {way * dk.x / size, way * dk.y / size};
  f.normal = {-f.tangent.y, f.tangent.x};

  const int last = 2 * k < highestOrder(at) ? 2 * k : highestOrder(at);
  for (int m = k + 1; m <= last; ++m) {
    const PlanePoint dm = derivativeAt(at, m);
    const double cross = crossOf(dk, dm);
    if (!(std::fabs(cross) > 1e-12 * size * lengthOf(dm)) || !std::isfinite(cross)) continue;
    // The curve bends towards D_m's side of D_k ahead of the point; behind it, on arriving at t = 1,
    // the side turns with the signs of (t - 1)^(k - 1) and (t - 1)^m.
    const double side = (cross > 0.0 ? 1.0 : -1.0) * (at.t >= 1.0 && (k - 1 + m) % 2 != 0 ? -1.0 : 1.0);
    if (m < 2 * k) {
      f.unbounded = true;
    } else {
      double ratio = 2.0;  // 2 k!^2 / (2k)!
      for (int i = 1; i <= k; ++i) ratio *= static_cast<double>(i) / static_cast<double>(k + i);
      f.curvature = side * ratio * std::fabs(cross) / (size * size * size);
      if (!std::isfinite(f.curvature)) f.curvature = 0.0;
    }
    if (side < 0.0) f.normal = {-f.normal.x, -f.normal.y};
    break;
  }
  return f;
}

}  // namespace

Frenet frenetAt(const PointAtT& at) {
  Frenet f{};
  const double speed = std::hypot(at.velocity.x, at.velocity.y);
  if (!std::isfinite(speed)) return f;
  // Below this the derivative is rounding left over from equal points: a direction, if any, comes
  // from the derivatives after it.
  if (!(speed > 1e-9 * (1.0 + at.scale))) return frenetFromHigherDerivatives(at);
  f.hasTangent = true;
  f.order = 1;
  f.tangent = {at.velocity.x / speed, at.velocity.y / speed};
  f.normal = {-f.tangent.y, f.tangent.x};
  const double cross = at.velocity.x * at.acceleration.y - at.velocity.y * at.acceleration.x;
  const double pull = std::hypot(at.acceleration.x, at.acceleration.y);
  // Derivatives parallel to within rounding are a straight run: curvature 0, not a huge radius.
  if (!(std::fabs(cross) > 1e-12 * speed * pull)) return f;
  f.curvature = cross / (speed * speed * speed);
  if (!std::isfinite(f.curvature)) f.curvature = 0.0;
  // The normal points into the bend, as the osculating circle lies; it turns over at an inflection.
  if (f.curvature < 0.0) f.normal = {-f.normal.x, -f.normal.y};
  return f;
}

bool osculatingCircle(const PointAtT& at, const Frenet& frenet, PlanePoint& centre, double& radius) {
  if (!frenet.hasTangent || frenet.curvature == 0.0) return false;
  radius = 1.0 / std::fabs(frenet.curvature);
  if (!(radius <= largestCircle)) return false;
  centre = {at.point.x + frenet.normal.x * radius, at.point.y + frenet.normal.y * radius};
  return std::isfinite(centre.x) && std::isfinite(centre.y);
}
