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

// Straight pieces of a drawn Bezier curve (finished or not), of a completed Ferguson segment and of
// the segment an unfinished Ferguson curve previews.
constexpr int bezierPieces = 100;
constexpr int fergusonPieces = 50;
constexpr int previewPieces = 100;

// The control points a Bezier curve is drawn with this frame: its placed points and the
// rubber-band point, so 0 while none is placed.
int32_t bezierControlCount(const Curve& curve);

// The segment an unfinished Ferguson curve previews this frame, while a tangent vector is due and
// a segment can be shown: its two points and its tangent pair, the second vector from the last point
// to the pointer. False when the curve shows no preview segment.
bool fergusonPreview(const Curve& curve, const ScenePoint*& ends, ScenePoint tangentPair[2]);

// Slots 0 .. curveCount - 1 are in use, in creation order; a null slot is a curve whose record
// could not be allocated, and is skipped everywhere.
extern Curve* curves[maxCurves];
extern int32_t curveCount;

// Space, then 1/2, then the right button, then a finish asked for without the pointer, then K, then
// Backspace, each seeing the effects of the ones before.
void applyCommands();

// Finishes every unfinished curve at the points placed so far, the pointer taking no part: a Bezier
// curve ends at its last placed point (one placed point is no curve, so it is finished empty, as the
// drawing file keeps no finished Bezier curve of one point); a Ferguson point still waiting for its
// vector is dropped, as finishing does. Empty and finished curves stay as they are.
void finishAtPlacedPoints();

// Set by a control that asks for finishAtPlacedPoints (the page's Finish button, whose pointer is on
// the button, not on the scene); the next frame's commands act on it once and clear it.
extern bool finishAtPlacedPointsAsked;

// Takes the last click back from every unfinished curve: a Bezier curve's last placed point, a
// Ferguson curve's last point or tangent vector. Finished curves and empty ones stay as they are.
void undoLastClick();

// Frees every curve and empties the set; newCurveType and the keys are left as they are.
void deleteAllCurves();
