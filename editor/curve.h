// A curve under construction or finished, and the set of all curves with its commands.
#pragma once

#include <cstdint>

#include "geometry/scene_point.h"
#include "system/input_state.h"

struct Curve {
  ScenePoint* points;   // Bezier: pointCount placed points + the rubber-band point; Ferguson: pointCount
  int32_t pointCount;
  ScenePoint* tangents;  // Ferguson only: the tangent vector of point i at index i
  int32_t tangentCount;
  CurveType type;
  bool finished;

  // Turns this frame's left click into a point or tangent vector and draws the curve.
  void editCurve();
};

constexpr int maxCurves = 200;

// Slots 0 .. curveCount - 1 are in use, in creation order; a null slot is a curve whose record
// could not be allocated, and is skipped everywhere.
extern Curve* curves[maxCurves];
extern int32_t curveCount;

// Space, then 1/2, then the right button, then K, each seeing the effects of the ones before.
void applyCommands();

// Frees every curve and empties the set; newCurveType and the keys are left as they are.
void deleteAllCurves();
