// Puts the editor's global state (keys, curves, type) back to how the program starts.
#pragma once

#include <cstring>

#include "editor/curve.h"
#include "system/input_state.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_gl.h"

inline void resetEditorState() {
  failingAllocation::allowAll();
  deleteAllCurves();
  newCurveType = Bezier;
  std::memset(keys.down, 0, sizeof keys.down);
  recordingGl::reset();
  fakePlatform::reset();
}
