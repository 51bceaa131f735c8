// A curve at a parameter t: its point with the first and second derivatives, and what follows from
// them (the unit tangent, the normal, the curvature and the osculating circle).
#pragma once

#include "geometry/scene_point.h"
#include "instruments/de_casteljau.h"

struct PointAtT {
  PlanePoint point;
  PlanePoint velocity;      // the derivative by t
  PlanePoint acceleration;  // the second derivative by t
  double scale;             // the largest coordinate magnitude the curve is made of
  // Where the point comes from, for the higher derivatives: a Bezier curve's count control points,
  // or (count 0) a Ferguson segment's ends and tangent vectors; t itself.
  const ScenePoint* points;
  int count;
  const ScenePoint* tangentPair;
  double t;
};

// A Bezier curve of count >= 2 control points. Where t is a multiple of 1/100 the point is the
// curve's own drawn vertex there; elsewhere, and for the derivatives, Bernstein sums in double.
PointAtT bezierAtT(int count, const ScenePoint* points, double t);

// One Ferguson segment: the point as the segment's strip rounds its vertices, the derivatives of
// the cubic Hermite form in double.
PointAtT fergusonAtT(const ScenePoint* ends, const ScenePoint* tangentPair, double t);

// The derivative of the given order by t at the point (1 and 2 are the velocity and acceleration).
PlanePoint derivativeAt(const PointAtT& at, int order);

// The highest derivative looked at for a direction where the lower ones vanish (coincident control
// points): past it the differences of the points lose their meaning in rounding.
constexpr int highestTangentOrder = 16;

struct Frenet {
  bool hasTangent;     // false where every derivative up to highestTangentOrder vanishes
  int order;           // the derivative the tangent follows: 1, or the first that does not vanish
  PlanePoint tangent;  // unit, the way the curve runs
  PlanePoint normal;   // unit, towards the centre of curvature; where the curve runs straight, the
                       // tangent turned a quarter to the left
  double curvature;    // signed: positive where the curve turns left; 0 where it runs straight
  bool unbounded;      // the curvature grows without bound here (a cusp): no circle, radius 0
};

// Where the velocity vanishes the tangent is the first derivative D_k that does not, and the
// curvature the limit the curve has there: from the first derivative D_m not parallel to D_k, none
// (0) where m > 2k, 2 k!^2 (D_k x D_2k) / ((2k)! |D_k|^3) where m = 2k, unbounded where m < 2k.
Frenet frenetAt(const PointAtT& at);

// The largest osculating circle drawn: the scene's diagonal. A larger one is nearly a straight line
// over the whole scene.
constexpr double largestCircle = 1000.0;

// The osculating circle's centre (the point plus the normal over the magnitude of the curvature)
// and radius; false
// where there is none to draw: no tangent, no curvature, or a radius above largestCircle.
bool osculatingCircle(const PointAtT& at, const Frenet& frenet, PlanePoint& centre, double& radius);
