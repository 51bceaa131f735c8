// Draws a Bezier curve of any degree as a line strip, with its control polygon on request.
#pragma once

#include "geometry/scene_point.h"

// |segments| straight pieces (0 means 3); a negative value also draws the blue control polygon.
// Fewer than 2 points draw nothing and allocate nothing.
void drawBezier(int count, const ScenePoint* points, int segments);
