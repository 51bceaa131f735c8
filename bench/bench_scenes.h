// The scenes the benchmarks draw and save, built straight into the curve set as the editor would
// leave them, so every benchmark measures the same heavy frame and the same long curve.
#pragma once

#include <vector>

#include "geometry/scene_point.h"

// Whole-number control points inside the scene, as the editor makes them, from a seed.
std::vector<ScenePoint> editorPoints(int count, unsigned seed);

// No curves, no key down, the fake platform as it starts.
void emptyScene();

// 200 unfinished curves of 20 points, Bezier and Ferguson alternating, the Ferguson ones waiting
// for their last tangent vector (so each also draws its preview segment).
void heavyScene();

// One unfinished Bezier curve of 10,000 control points (9,999 placed and the rubber band).
void longCurve();
