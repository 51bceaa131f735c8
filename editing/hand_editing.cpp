// The states of a point taken by hand: none, dragged while the button is held, carried after a click
// that did not move it. The point follows the pointer in whole scene units, by the pointer's move since
// the press, so it never jumps to the pointer. The step is recorded at the put-down as one move, from
// where the point was to where it is.
#include "editing/hand_editing.h"

#include "editing/point_handles.h"
#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "overlay/bottom_note.h"
#include "overlay/font.h"
#include "system/input_state.h"
#include "system/opengl.h"

namespace {

enum class Hold : uint8_t { None, Dragged, Carried };

struct Taken {
  Hold hold;
  Handle handle;
  const Curve* curve;  // the record, so a slot that came to hold another curve is not moved
  ScenePoint from;     // where the handle stood at the press
  ScenePoint press;    // the pointer at the press
  ScenePoint entry;    // the stored point or vector as it was, bit for bit
  bool moved;
};

bool editMode = false;
Taken taken = {Hold::None, {0, HandleKind::Point, 0}, nullptr, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false};

// The stored entry a handle moves: the point, or the tangent vector of a vector's end.
ScenePoint& storedEntry(const Handle& h) {
  Curve& c = *curves[h.slot];
  return h.kind == HandleKind::Point ? c.points[h.index] : c.tangents[h.index];
}
double nextReach = mouseHandleReach;

constexpr int editRow = 36;      // the bottom row, as the notes
constexpr int editRowAbove = 34;  // above the instruments' two readout rows
constexpr const char* editLine = "Edit mode: drag a handle, or click it and click where it goes. E: leave";

ScenePoint pointerScenePoint() {
  return {static_cast<float>(pointerPos.x), static_cast<float>(sceneY(pointerPos.y)), 0.0f};
}

bool stillThere() {
  return taken.hold != Hold::None && handleExists(taken.handle) && curves[taken.handle.slot] == taken.curve;
}

ScenePoint followed(const ScenePoint& pointer) {
  return {taken.from.x + (pointer.x - taken.press.x), taken.from.y + (pointer.y - taken.press.y), taken.from.z};
}

void follow(const ScenePoint& pointer) {
  if (pointer.x != taken.press.x || pointer.y != taken.press.y) taken.moved = true;
  moveHandle(taken.handle, followed(pointer));
}

void take(const ScenePoint& pointer, double reach) {
  Handle h{};
  if (!nearestHandle(pointer, reach, h)) return;  // away from every handle: nothing at all
  taken = {Hold::Dragged, h, curves[h.slot], handlePosition(h), pointer, storedEntry(h), false};
}

}  // namespace

void setNextPressReach(double sceneUnits) { nextReach = sceneUnits > mouseHandleReach ? sceneUnits : mouseHandleReach; }

bool editModeOn() { return editMode; }

bool pointHeld() { return taken.hold != Hold::None; }

void toggleEditMode() {
  if (editMode) putDownHeldPoint();
  editMode = !editMode;
}

void putDownHeldPoint() {
  if (taken.hold == Hold::None) return;
  const Taken was = taken;
  taken.hold = Hold::None;  // first: the change's own announcement finds nothing held
  if (!handleExists(was.handle) || curves[was.handle.slot] != was.curve) return;
  // The move so far is undone for a moment, the entry as it was to the bit, so that the change records
  // it from its start.
  ScenePoint& entry = storedEntry(was.handle);
  const ScenePoint now = entry;
  entry = was.entry;
  beginCurveChange(CurveChange::MovePoint);
  curveSlotChanging(was.handle.slot);
  storedEntry(was.handle) = now;
  endCurveChange();
}

void stepHandEditing() {
  if (!editMode) return;
  const bool click = keys.down[vk::LeftButton] != 0;
  keys.down[vk::LeftButton] = 0;  // in edit mode no click places a point
  const double reach = nextReach;
  nextReach = mouseHandleReach;
  const ScenePoint pointer = pointerScenePoint();
  if (taken.hold != Hold::None && !stillThere()) taken.hold = Hold::None;

  switch (taken.hold) {
    case Hold::None:
      if (!click) break;
      take(pointer, reach);
      // Pressed and let go before this frame (a tap, a touchpad's click): a click, so it is carried.
      if (taken.hold == Hold::Dragged && !keyHeldByMessages(vk::LeftButton)) taken.hold = Hold::Carried;
      break;
    case Hold::Dragged:
      // Let go: the point stays where the last frame with the button held put it. A move seen in the
      // same frame as the release may have come after it (a click, then the pointer away), and must
      // not drag what the click picked up.
      if (keyHeldByMessages(vk::LeftButton))
        follow(pointer);
      else if (taken.moved)
        putDownHeldPoint();
      else
        taken.hold = Hold::Carried;  // a click on a handle: it is carried until the next click
      break;
    case Hold::Carried:
      follow(pointer);
      if (click) putDownHeldPoint();
      break;
  }
}

void drawEditMode(bool readoutShown, bool focusLineShown, int largeReadoutTop) {
  if (!editMode) return;
  drawHandles(stillThere() ? &taken.handle : nullptr);
  // The line gives way to a note for its seconds, and stands above the instruments' readout.
  if (bottomNoteShowing()) return;
  glEnable(GL_TEXTURE_2D);
  // Over the focused curve's words too, which stand above the readout.
  const int rowAbove = largeReadoutTop >= 0 ? largeReadoutTop - 1 : focusLineShown ? editRowAbove - 1 : editRowAbove;
  const int row = readoutShown ? rowAbove : editRow;
  printText(0, row, editLine, 1);
  glDisable(GL_TEXTURE_2D);
  glLoadIdentity();  // the text leaves its translation, and the instruments draw after it
}

void resetHandEditing() {
  editMode = false;
  taken.hold = Hold::None;
  nextReach = mouseHandleReach;
}
