// Puts the editor's global state (keys, curves, type, instruments) back to how the program starts.
#pragma once

#include "editor/curve.h"
#include "instruments/instrument_state.h"
#include "system/input_state.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_gl.h"

inline void resetEditorState() {
  failingAllocation::allowAll();
  deleteAllCurves();
  newCurveType = Bezier;
  resetKeyTable();
  resetInstruments();
  recordingGl::reset();
  fakePlatform::reset();
}
