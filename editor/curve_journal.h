// Where every change of the curve set is announced, so that a history kept above the editor can
// record it without the editor naming it: each change is opened, each curve it changes in place is
// shown before the change, each curve it deletes may be kept, and the change is closed.
#pragma once

#include <cstdint>

struct Curve;

// What a change is, for the note an undo shows.
enum class CurveChange : uint8_t {
  Click,           // a point or tangent vector placed on every unfinished curve
  TakeBack,        // Backspace
  NewCurve,        // space
  Finish,          // the right button, or the page's Finish
  DeleteAll,       // K
  SwitchDeletion,  // the curves an F1 switch deletes
  OpenDrawing,     // a drawing opened or dropped
  MovePoint,       // a point or vector end moved by hand
  Split,           // a Bezier curve split at t into two
  RaiseDegree,     // a Bezier curve's degree raised by one
};

// A listener of the changes. slotChanging comes before the curve in that slot is changed in place
// (once per slot and change); keepDeleted offers a curve the change deletes: true when the listener
// has taken it (and frees it one day), false when the set frees it as without a listener.
struct CurveJournal {
  void (*begin)(CurveChange change);
  void (*slotChanging)(int32_t slot);
  bool (*keepDeleted)(int32_t slot, Curve* curve);
  void (*end)();
};

// None until a history listens: then every change goes through it.
extern const CurveJournal* curveJournal;

// Called before any change is opened, so that a point held by hand is put down first, as a change
// of its own. None until set.
extern void (*curveChangeComing)();

void beginCurveChange(CurveChange change);
void curveSlotChanging(int32_t slot);
bool keepDeletedCurve(int32_t slot, Curve* curve);
void endCurveChange();
