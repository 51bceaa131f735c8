// The editing keys, taken once per press; Z and Y without Ctrl are no keys of the program and stay
// as they are.
#include "editing/editing_keys.h"

#include "editing/hand_editing.h"
#include "history/curve_history.h"
#include "system/input_state.h"

bool undoAsked = false;
bool redoAsked = false;

namespace {

// Ctrl counts when it was down at some moment of the key's press (a quick chord too), not when an
// earlier tap of Ctrl still waits in the table for a frame to see it.
bool takeWithControl(int code) {
  if (!keys.down[code] || !(controlDuringPress(code) || keyHeldByMessages(vk::Control))) return false;
  keys.down[code] = 0;
  return true;
}

}  // namespace

void stepEditingKeys() {
  if (keys.down[vk::E]) {
    keys.down[vk::E] = 0;
    toggleEditMode();
  }
  if (takeWithControl(vk::Z)) {
    if (shiftDuringPress(vk::Z) || keyHeldByMessages(vk::Shift))
      redoCurveChange();
    else
      undoCurveChange();
  }
  if (takeWithControl(vk::Y)) redoCurveChange();
  if (undoAsked) {
    undoAsked = false;
    undoCurveChange();
  }
  if (redoAsked) {
    redoAsked = false;
    redoCurveChange();
  }
  stepHandEditing();
}
