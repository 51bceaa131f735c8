// The de Casteljau construction at t drawn over a Bezier curve, and the point with its tangent
// vector at t on a Ferguson segment.
#pragma once

#include "geometry/scene_point.h"
#include "instruments/de_casteljau.h"

// How much of the construction is drawn: every level; or the control polygon and the two split
// polygons, which are the outer points of the levels; or the control polygon alone. The square
// round the point at t is always drawn.
enum class ConstructionDetail { EveryLevel, SplitPolygons, ControlPolygon };

// Chosen by degree, by measurement (docs/performance.md): every level up to fullConstructionDegree,
// the split polygons up to splitConstructionDegree, above that the control polygon alone, since the
// levels cost the square of the degree to compute.
constexpr int fullConstructionDegree = 12;
constexpr int splitConstructionDegree = 130;
ConstructionDetail constructionDetail(int degree);

// The levels of the control polygon at t, each in its colour, in the detail its degree gets (or the
// one given), and a square round `point`, the curve's point at t. Level 0, the control polygon, is
// left out where the curve is drawn with it already (an unfinished curve): the same lines again
// would cost as much as the polygon itself. Leaves the colour white. Without scratch memory only the
// control polygon and the square are drawn.
void drawBezierConstruction(int count, const ScenePoint* points, double t, const PlanePoint& point,
                            bool polygonDrawn);
void drawBezierConstruction(int count, const ScenePoint* points, double t, const PlanePoint& point,
                            bool polygonDrawn, ConstructionDetail detail);

// A square round a Ferguson segment's point at t and its tangent vector there, from the point, at a
// third of its length: the last de Casteljau level of the segment's Bezier form, whose control
// points are P0, P0 + T0 / 3, P1 - T1 / 3 and P1. Leaves the colour white.
void drawFergusonAtT(const PlanePoint& point, const PlanePoint& velocity);

// The tangent vectors at a Ferguson curve's points in red, each from its point, as the curve showed
// them while it was being built. Leaves the colour white.
void drawFergusonTangentVectors(int count, const ScenePoint* points, const ScenePoint* tangents);

// A Ferguson segment's Bezier control polygon, in the control polygon's colour: its two points and,
// between them, the points a third of each tangent vector in (after the first, before the second).
void drawFergusonBezierPolygon(const ScenePoint ends[2], const ScenePoint vectors[2]);
