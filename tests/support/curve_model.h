// A small independent model of the curve set, the editing step and the key table, advanced with
// the same input as the program and compared with the program's real state after every pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "geometry/scene_point.h"
#include "system/input_state.h"
#include "tests/support/rule_checking_gl.h"

struct ModelCurve {
  bool present;  // false: the record could not be allocated, and the slot stays empty
  CurveType type;
  bool finished;
  // Bezier: the placed points and then the rubber-band point (none while nothing is placed);
  // Ferguson: the placed points.
  std::vector<ScenePoint> points;
  std::vector<ScenePoint> tangents;  // Ferguson only
};

class CurveModel {
 public:
  // Empty set, Bezier next, every key up: the program at start.
  void reset();

  // A key or button message, with the quick-tap rule: a release before any pass has seen the
  // press is held back until the pass is over.
  void keyMessage(int code, bool down);
  void pointerMoved(int32_t x, int32_t y) { pointer_ = {x, y}; }
  // WM_ACTIVATE: while minimised the passes draw no frame.
  void activated(bool notMinimised) { active_ = notMinimised; }
  bool drawsFrames() const { return active_; }

  // Before a pass: the program's key table must be what the messages made it.
  std::string checkBeforePass() const;

  // After a main-loop pass (the frame unless minimised, its commands, the F1 switch, the
  // held-back releases): advances the model as the pass should have acted and compares it with
  // the program's state. `refused` is how many allocations were refused in the pass: each may
  // have dropped one click or left one new slot empty; without refusals the match is exact.
  // Returns the first difference, or "".
  std::string afterPass(int64_t refused, PassResult result);

  // The program ended and its window is gone: every curve was deleted.
  void programEnded();

  // What the last frame should have drawn outside the font's lists: the crosshair and each
  // curve in the state its click left it in, by the editing step's drawing rules, and the
  // construction at t while T is on.
  const ruleCheckingGl::LineDrawing& expectedDrawing() const { return expected_; }
  // While C is on, the points at t of the last frame: each may add its tangent and normal (one
  // batch of 4 line vertices) where the curve has a tangent, and then its osculating circle (a
  // strip) where one fits, which only the numbers decide.
  int64_t tangentMarksAtMost() const { return tangentMarks_; }
  // False after a pass whose undo or redo found no memory: what it drew is not what the model
  // expected of it (the drawing is still compared, as it stands after the pass).
  bool drawingKnown() const { return drawingKnown_; }

  size_t slotCount() const { return slots_.size(); }
  // Steps the history should hold: to undo, and to redo.
  size_t undoable() const { return undoStates_.size(); }
  size_t redoable() const { return redoStates_.size(); }
  // Undos the model has made that brought something back, and points moved by hand.
  int64_t undosMade() const { return undosMade_; }
  int64_t movesMade() const { return movesMade_; }

  // The program's history was emptied (a refused allocation may have done it): the model's too.
  void forgetHistory();
  // Bytes the model's history holds on the heap (under the sanitizer; 0 otherwise), which the
  // program's heap check leaves out.
  int64_t historyHeap() const;

  // The program keeps this many steps in the runs (the model the same).
  static constexpr size_t historySteps = 200;
  size_t longestCurve() const;  // points of the longest curve

 private:
  // The frame's curve pass and command step; returns the clicks dropped and slots left empty.
  int64_t frame(const uint8_t* seen);
  std::string compareWithProgram() const;
  // Empties the set and frees its block too (assigning {} would keep it), so the heap matches.
  void clearSlots() { std::vector<ModelCurve>().swap(slots_); }

  // A change of the drawing made by one command: the state before it goes to the undo stack.
  void record(const std::vector<ModelCurve>& before);
  // Edit mode: a point held by hand is put down, as a change of its own, before any other change.
  void putDown();
  void handEditing(bool click, const ScenePoint& p);
  int64_t handleCount() const;
  void undo();
  void redo();

  std::vector<ModelCurve> slots_;
  std::vector<std::vector<ModelCurve>> undoStates_;  // the drawing before each step, oldest first
  std::vector<std::vector<ModelCurve>> redoStates_;  // the drawing after each undone step, last undone last
  int64_t undosMade_ = 0;
  int64_t movesMade_ = 0;
  int historyMove_ = 0;  // this pass: -1 an undo, 1 a redo, 0 neither
  // Edit mode and the handle held in it: a point or a vector's end, where it stood and where the
  // pointer was at the press, the stored entry as it was, whether it moved while the button was held.
  enum class Hold { None, Dragged, Carried };
  struct Held {
    Hold hold;
    size_t slot;
    bool vectorEnd;
    size_t index;
    ScenePoint from;
    ScenePoint press;
    ScenePoint entry;
    bool moved;
  };
  bool editMode_ = false;
  Held held_hand_ = {Hold::None, 0, false, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false};
  bool drawingKnown_ = true;
  uint8_t held_[256] = {};           // down by the messages alone
  uint8_t controlInPress_[256] = {};  // Ctrl down at some moment of the key's latest press
  uint8_t shiftInPress_[256] = {};
  CurveType newType_ = Bezier;
  uint8_t keys_[256] = {};
  uint8_t pressUnseen_[256] = {};
  uint8_t releaseHeldBack_[256] = {};
  DesktopPoint pointer_ = {0, 0};      // where the platform puts the pointer now
  DesktopPoint pointerSeen_ = {0, 0};  // where the last drawn frame read it
  bool active_ = true;
  bool construction_ = false;  // T
  bool curvature_ = false;     // C
  bool inset_ = false;         // B
  // F and Shift+F: the focused slot (-1 every curve) and, on a Ferguson curve, its segment.
  int64_t focusSlot_ = -1;
  int64_t focusSegment_ = 0;
  void keepFocusOnACurve();
  void stepFocus(bool backwards);
  ruleCheckingGl::LineDrawing expected_ = {0, 0, 0, 0};
  int64_t tangentMarks_ = 0;
};
