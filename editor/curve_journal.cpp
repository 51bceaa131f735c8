// The announcements of curve changes: each goes to the listener when there is one.
#include "editor/curve_journal.h"

const CurveJournal* curveJournal = nullptr;
void (*curveChangeComing)() = nullptr;

void beginCurveChange(CurveChange change) {
  if (curveChangeComing != nullptr) curveChangeComing();
  if (curveJournal != nullptr) curveJournal->begin(change);
}

void curveSlotChanging(int32_t slot) {
  if (curveJournal != nullptr) curveJournal->slotChanging(slot);
}

bool keepDeletedCurve(int32_t slot, Curve* curve) {
  return curveJournal != nullptr && curveJournal->keepDeleted(slot, curve);
}

void endCurveChange() {
  if (curveJournal != nullptr) curveJournal->end();
}
