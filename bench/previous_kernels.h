// The Bezier kernels as they were before the per-degree coefficient table, FMA and AVX-512.
#pragma once

#include "geometry/scene_point.h"

namespace previousKernels {

// drawBezier as it was, with the SSE2 kernel or (where the processor has it) the AVX2 one.
void drawBezierWithPreviousKernels(int count, const ScenePoint* points, int segments, bool avx2);

}  // namespace previousKernels
