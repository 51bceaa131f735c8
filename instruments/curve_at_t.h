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
};

// A Bezier curve of count >= 2 control points. Where t is a multiple of 1/100 the point is the
// curve's own drawn vertex there; elsewhere, and for the derivatives, Bernstein sums in double.
PointAtT bezierAtT(int count, const ScenePoint* points, double t);

// One Ferguson segment: the point as the segment's strip rounds its vertices, the derivatives of
// the cubic Hermite form in double.
PointAtT fergusonAtT(const ScenePoint* ends, const ScenePoint* tangentPair, double t);

struct Frenet {
  bool hasTangent;     // false where the derivative vanishes: no tangent, normal or curvature
  PlanePoint tangent;  // unit
  PlanePoint normal;   // unit, towards the centre of curvature; where the curve runs straight, the
                       // tangent turned a quarter to the left
  double curvature;    // signed: positive where the curve turns left; 0 where it runs straight
};

Frenet frenetAt(const PointAtT& at);

// The largest osculating circle drawn: the scene's diagonal. A larger one is nearly a straight line
// over the whole scene.
constexpr double largestCircle = 1000.0;

// The osculating circle's centre (the point plus the normal over the magnitude of the curvature)
// and radius; false
// where there is none to draw: no tangent, no curvature, or a radius above largestCircle.
bool osculatingCircle(const PointAtT& at, const Frenet& frenet, PlanePoint& centre, double& radius);
