// The two classic operations on a Bezier control polygon: splitting it at t into the polygons of the
// two halves, and raising its degree by one without changing the curve.
#pragma once

#include "geometry/scene_point.h"

// The `count` control points of the curve's part from 0 to t into firstHalf and of its part from t
// to 1 into secondHalf (count each): the first and the last point of each level of the de Casteljau
// construction, worked in double and stored as floats. The curve's ends are kept exactly, and the
// halves meet at the same float point, the curve's point at t. count >= 1; 0 <= t <= 1. False, with
// nothing written, when the memory for the levels cannot be had.
bool splitBezierPolygon(int count, const ScenePoint* points, double t, ScenePoint* firstHalf, ScenePoint* secondHalf);

// The count + 1 control points of the same curve at one degree more: point i of the new polygon is
// i / (count) of the way from old point i back to old point i - 1 (worked in double). The ends are
// kept exactly. count >= 1.
void raiseBezierPolygon(int count, const ScenePoint* points, ScenePoint* raised);
