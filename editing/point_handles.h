// The handles of edit mode: every control point of a curve, every point of a Ferguson curve and the
// end of each of its tangent vectors, found by nearness to the pointer, moved and drawn.
#pragma once

#include <cstdint>

#include "geometry/scene_point.h"

// A Ferguson tangent vector's end is where the vector, laid from its point, ends.
enum class HandleKind : uint8_t { Point, VectorEnd };

struct Handle {
  int32_t slot;
  HandleKind kind;
  int32_t index;
};

// The handles of one curve: its placed points (a finished Bezier curve also its last control point,
// where the pointer was when it was finished; an open one's rubber band follows the pointer and is
// none), and a Ferguson curve's vector ends.
int32_t pointHandleCount(int32_t slot);

// Where the handle stands in the scene.
ScenePoint handlePosition(const Handle& handle);

// The handle nearest to p within `reach` scene units; on a tie the curve drawn last, and within a
// curve the handle listed last. False when none is that near.
bool nearestHandle(const ScenePoint& p, double reach, Handle& found);

// Whether the handle still names an entry of a curve in the set.
bool handleExists(const Handle& handle);

// Puts the handle at p: a point moves (a Ferguson point takes its vector's end along, the vector
// being a displacement), a vector end alone changes the vector. z keeps its bits.
void moveHandle(const Handle& handle, const ScenePoint& p);

// Every handle as a small square, the held one (if any) brighter; one batch of lines.
void drawHandles(const Handle* held);
