// The history's steps: each keeps, for every curve changed in place, only the entries between the
// ones both states share at the front and at the back, and the curves a change deleted or an undo
// took away as the records they were (moved, not copied). Every block is asked for without throwing;
// a step that cannot be had leaves the drawing as the change made it, and only the history pays.
#include "history/curve_history.h"

#include <cstring>
#include <new>
#include <string>

#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "overlay/bottom_note.h"

namespace {

// What a curve is besides its arrays' entries. The end is a Bezier curve's entry after its placed
// points (the rubber band while it is open, its last control point once finished).
struct CurveState {
  int32_t pointCount;
  int32_t tangentCount;
  bool finished;
  ScenePoint end;
};

// How one array changed: `front` entries at the start and `back` at the end are the same in both
// states and stay in the curve; only each state's middle is kept.
struct ArrayChange {
  int32_t front;
  int32_t back;
  int32_t beforeCount;
  int32_t afterCount;
  ScenePoint* beforeMiddle;
  ScenePoint* afterMiddle;
};

struct SlotChange {
  int32_t slot;
  CurveState before;
  CurveState after;
  ArrayChange points;
  ArrayChange tangents;
};

// One change of the set. Slots below both counts may have changed in place; the slots between the
// counts were created (countAfter larger) or deleted (countBefore larger), and their curves sit in
// `away` while they are out of the set: a deletion's while it is done, a creation's while undone.
struct Step {
  CurveChange kind;
  int32_t countBefore;
  int32_t countAfter;
  int32_t changeCount;
  SlotChange* changes;
  Curve** away;
  std::size_t bytes;
};

// The steps, oldest first, in a ring that takes no heap: steps[first .. first + done) can be undone,
// the `redo` after them redone.
constexpr int32_t ringSize = defaultHistoryLimits.steps;
Step* ring[ringSize] = {};
int32_t first = 0;
int32_t done = 0;
int32_t redo = 0;
std::size_t bytesHeld = 0;
HistoryLimits limits = defaultHistoryLimits;
bool unrecorded = false;

Step*& at(int32_t k) { return ring[(first + k) % ringSize]; }

// The change being made: the curves it changes in place as they were, and the curves it deletes.
// Fixed storage, so that opening a change needs no memory.
struct Snapshot {
  int32_t slot;
  Curve curve;  // its own copies of the arrays' entries in use
};
int32_t depth = 0;  // a change opened within another (none today) joins it
CurveChange openKind = CurveChange::Click;
int32_t openCountBefore = 0;
bool openFailed = false;
Snapshot snapshots[maxCurves];
int32_t snapshotCount = 0;
bool snapshotTaken[maxCurves] = {};
Curve* deleted[maxCurves] = {};
int32_t deletedFrom = maxCurves;  // the lowest slot deleted
int32_t deletedTo = 0;            // one past the highest

int32_t pointEntries(const Curve& c) { return c.type == Bezier ? (c.pointCount > 0 ? c.pointCount + 1 : 0) : c.pointCount; }

std::size_t curveBytes(const Curve* c) {
  if (c == nullptr) return 0;
  return sizeof(Curve) + sizeof(ScenePoint) * static_cast<std::size_t>(pointEntries(*c) + c->tangentCount);
}

void freeCurve(Curve* c) {
  if (c == nullptr) return;
  // As the set frees them: an array only where entries are in use.
  if (c->pointCount > 0) delete[] c->points;
  if (c->tangentCount > 0) delete[] c->tangents;
  delete c;
}

void freeStep(Step* step) {
  if (step == nullptr) return;
  for (int32_t k = 0; k < step->changeCount; ++k) {
    delete[] step->changes[k].points.beforeMiddle;
    delete[] step->changes[k].points.afterMiddle;
    delete[] step->changes[k].tangents.beforeMiddle;
    delete[] step->changes[k].tangents.afterMiddle;
  }
  delete[] step->changes;
  if (step->away != nullptr) {
    const int32_t moved = step->countBefore > step->countAfter ? step->countBefore - step->countAfter
                                                               : step->countAfter - step->countBefore;
    for (int32_t k = 0; k < moved; ++k) freeCurve(step->away[k]);
  }
  delete[] step->away;
  delete[] step;  // made as an array of one, as every block here
}

void dropNewest() {
  const int32_t k = done + redo - 1;
  bytesHeld -= at(k)->bytes;
  freeStep(at(k));
  at(k) = nullptr;
}

void dropRedo() {
  while (redo > 0) {
    dropNewest();
    --redo;
  }
}

// False when there is nothing left to drop. With nothing done, what could be redone goes as a whole,
// newest first: a redo that lost its first step would not meet the drawing.
bool dropOldest() {
  if (done + redo == 0) return false;
  if (done == 0) {
    dropRedo();
    return true;
  }
  bytesHeld -= at(0)->bytes;
  freeStep(at(0));
  at(0) = nullptr;
  first = (first + 1) % ringSize;
  --done;
  return true;
}

// A block of n entries; when it cannot be had, the oldest steps make room first.
template <typename T>
T* allocate(int32_t n) {
  if (n <= 0) return nullptr;
  for (;;) {
    T* block = new (std::nothrow) T[static_cast<std::size_t>(n)];
    if (block != nullptr || !dropOldest()) return block;
  }
}

bool sameBits(const ScenePoint* a, const ScenePoint* b, int32_t n) {
  return n == 0 || std::memcmp(a, b, sizeof(ScenePoint) * static_cast<std::size_t>(n)) == 0;
}

CurveState stateOf(const Curve& c) {
  CurveState s{c.pointCount, c.tangentCount, c.finished, {0.0f, 0.0f, 0.0f}};
  if (c.type == Bezier && c.pointCount > 0) s.end = c.points[c.pointCount];
  return s;
}

// An open curve's end follows the pointer every frame; only a finished one's is part of the drawing.
bool sameState(const CurveState& a, const CurveState& b, CurveType type) {
  if (a.pointCount != b.pointCount || a.tangentCount != b.tangentCount || a.finished != b.finished) return false;
  if (type != Bezier || a.pointCount == 0 || !a.finished) return true;
  return sameBits(&a.end, &b.end, 1);
}

ArrayChange measure(const ScenePoint* before, int32_t nb, const ScenePoint* after, int32_t na) {
  ArrayChange c{0, 0, nb, na, nullptr, nullptr};
  const int32_t shorter = nb < na ? nb : na;
  while (c.front < shorter && sameBits(before + c.front, after + c.front, 1)) ++c.front;
  while (c.front + c.back < shorter && sameBits(before + nb - 1 - c.back, after + na - 1 - c.back, 1)) ++c.back;
  return c;
}

bool keepMiddles(ArrayChange& c, const ScenePoint* before, const ScenePoint* after) {
  const int32_t nb = c.beforeCount - c.front - c.back;
  const int32_t na = c.afterCount - c.front - c.back;
  c.beforeMiddle = allocate<ScenePoint>(nb);
  c.afterMiddle = allocate<ScenePoint>(na);
  if ((nb > 0 && c.beforeMiddle == nullptr) || (na > 0 && c.afterMiddle == nullptr)) return false;
  if (nb > 0) std::memcpy(c.beforeMiddle, before + c.front, sizeof(ScenePoint) * static_cast<std::size_t>(nb));
  if (na > 0) std::memcpy(c.afterMiddle, after + c.front, sizeof(ScenePoint) * static_cast<std::size_t>(na));
  return true;
}

std::size_t middleBytes(const ArrayChange& c) {
  return sizeof(ScenePoint) * static_cast<std::size_t>(c.beforeCount + c.afterCount - 2 * (c.front + c.back));
}

void releaseSnapshots() {
  for (int32_t k = 0; k < snapshotCount; ++k) {
    delete[] snapshots[k].curve.points;
    delete[] snapshots[k].curve.tangents;
    snapshotTaken[snapshots[k].slot] = false;
  }
  snapshotCount = 0;
}

void releaseDeleted() {
  for (int32_t s = deletedFrom; s < deletedTo; ++s) {
    freeCurve(deleted[s]);
    deleted[s] = nullptr;
  }
  deletedFrom = maxCurves;
  deletedTo = 0;
}

void sayUnrecorded() {
  // The steps before it no longer meet the drawing, so they go too.
  clearCurveHistory();
  unrecorded = true;
  showBottomNote("This change cannot be undone: not enough memory");
}

// --- the journal's four calls ---

void openStep(CurveChange change) {
  if (depth++ > 0) return;
  openKind = change;
  openCountBefore = curveCount;
  openFailed = false;
  snapshotCount = 0;
}

void copyBeforeChange(int32_t slot) {
  if (depth == 0 || openFailed || slot < 0 || slot >= maxCurves || snapshotTaken[slot] || curves[slot] == nullptr)
    return;
  const Curve& c = *curves[slot];
  Snapshot& s = snapshots[snapshotCount];
  s.slot = slot;
  s.curve = c;
  s.curve.points = nullptr;
  s.curve.tangents = nullptr;
  const int32_t np = pointEntries(c);
  s.curve.points = allocate<ScenePoint>(np);
  s.curve.tangents = allocate<ScenePoint>(c.tangentCount);
  if ((np > 0 && s.curve.points == nullptr) || (c.tangentCount > 0 && s.curve.tangents == nullptr)) {
    delete[] s.curve.points;
    delete[] s.curve.tangents;
    openFailed = true;
    return;
  }
  if (np > 0) std::memcpy(s.curve.points, c.points, sizeof(ScenePoint) * static_cast<std::size_t>(np));
  if (c.tangentCount > 0)
    std::memcpy(s.curve.tangents, c.tangents, sizeof(ScenePoint) * static_cast<std::size_t>(c.tangentCount));
  snapshotTaken[slot] = true;
  ++snapshotCount;
}

bool takeDeletedRecord(int32_t slot, Curve* curve) {
  if (depth == 0 || slot < 0 || slot >= maxCurves) return false;
  // Even after a failed snapshot the curve is taken: it is freed at the change's end, as the set would.
  deleted[slot] = curve;
  if (slot < deletedFrom) deletedFrom = slot;
  if (slot + 1 > deletedTo) deletedTo = slot + 1;
  return true;
}

bool changedInPlace(const Snapshot& s) {
  const Curve* now = curves[s.slot];
  if (now == nullptr || now->type != s.curve.type) return false;
  if (!sameState(stateOf(s.curve), stateOf(*now), now->type)) return true;
  return !sameBits(s.curve.points, now->points, s.curve.pointCount) ||
         !sameBits(s.curve.tangents, now->tangents, s.curve.tangentCount);
}

// Builds the step of the change just made; null when memory ran out.
Step* buildStep(int32_t changed, int32_t countAfter) {
  Step* step = allocate<Step>(1);
  if (step == nullptr) return nullptr;
  *step = {openKind, openCountBefore, countAfter, 0, nullptr, nullptr, sizeof(Step)};
  const int32_t moved = countAfter > openCountBefore ? countAfter - openCountBefore : openCountBefore - countAfter;
  bool ok = true;
  if (moved > 0) {
    step->away = allocate<Curve*>(moved);
    ok = step->away != nullptr;
    if (ok) {
      for (int32_t k = 0; k < moved; ++k) step->away[k] = nullptr;
      step->bytes += sizeof(Curve*) * static_cast<std::size_t>(moved);
    }
  }
  if (ok && changed > 0) {
    step->changes = allocate<SlotChange>(changed);
    ok = step->changes != nullptr;
  }
  for (int32_t k = 0; ok && k < snapshotCount; ++k) {
    const Snapshot& s = snapshots[k];
    if (s.slot >= countAfter || s.slot >= openCountBefore || !changedInPlace(s)) continue;
    const Curve& now = *curves[s.slot];
    SlotChange& c = step->changes[step->changeCount];
    c.slot = s.slot;
    c.before = stateOf(s.curve);
    c.after = stateOf(now);
    c.points = measure(s.curve.points, s.curve.pointCount, now.points, now.pointCount);
    c.tangents = measure(s.curve.tangents, s.curve.tangentCount, now.tangents, now.tangentCount);
    ++step->changeCount;  // counted before its blocks, so a failure frees what it got
    ok = keepMiddles(c.points, s.curve.points, now.points) && keepMiddles(c.tangents, s.curve.tangents, now.tangents);
    step->bytes += sizeof(SlotChange) + middleBytes(c.points) + middleBytes(c.tangents);
  }
  if (!ok) {
    // The deleted curves are not the step's yet; they are freed by the caller.
    delete[] step->away;
    step->away = nullptr;
    freeStep(step);
    return nullptr;
  }
  if (countAfter < openCountBefore) {
    for (int32_t s = countAfter; s < openCountBefore; ++s) {
      step->away[s - countAfter] = deleted[s];
      step->bytes += curveBytes(deleted[s]);
      deleted[s] = nullptr;
    }
    deletedFrom = maxCurves;
    deletedTo = 0;
  }
  return step;
}

void keepWithinLimits() {
  while (done + redo > 1 && (done + redo > limits.steps || bytesHeld > limits.bytes)) dropOldest();
}

void closeStep() {
  if (depth == 0 || --depth > 0) return;
  const int32_t countAfter = curveCount;
  int32_t changed = 0;
  if (!openFailed)
    for (int32_t k = 0; k < snapshotCount; ++k)
      if (snapshots[k].slot < countAfter && snapshots[k].slot < openCountBefore && changedInPlace(snapshots[k]))
        ++changed;
  // Deleted curves belong only to a deletion that is the whole change (K, F1): anything else the set
  // frees as usual.
  const bool deletion = countAfter < openCountBefore && deletedFrom >= countAfter && deletedTo <= openCountBefore;
  if (!openFailed && (changed > 0 || countAfter != openCountBefore)) {
    dropRedo();  // a new change: what was undone can no longer be redone
    Step* step = (countAfter > openCountBefore || deletion || countAfter == openCountBefore)
                     ? buildStep(changed, countAfter)
                     : nullptr;
    if (step != nullptr) {
      if (done + redo == ringSize) dropOldest();
      at(done) = step;
      ++done;
      bytesHeld += step->bytes;
      unrecorded = false;
      keepWithinLimits();
    } else {
      openFailed = true;
    }
  }
  releaseSnapshots();
  releaseDeleted();
  if (openFailed) sayUnrecorded();
}

const CurveJournal journal = {openStep, copyBeforeChange, takeDeletedRecord, closeStep};

// --- undo and redo ---

// A curve's arrays in the other state, made before anything is changed.
struct Rebuilt {
  ScenePoint* points;
  ScenePoint* tangents;
};

ScenePoint* rebuild(const ScenePoint* now, const ArrayChange& c, bool toBefore, int32_t entries, bool& ok) {
  if (entries == 0) return nullptr;
  ScenePoint* out = new (std::nothrow) ScenePoint[static_cast<std::size_t>(entries)];
  if (out == nullptr) {
    ok = false;
    return nullptr;
  }
  const int32_t nowCount = toBefore ? c.afterCount : c.beforeCount;
  const int32_t wanted = toBefore ? c.beforeCount : c.afterCount;
  const ScenePoint* middle = toBefore ? c.beforeMiddle : c.afterMiddle;
  const int32_t middleCount = wanted - c.front - c.back;
  for (int32_t i = 0; i < c.front; ++i) out[i] = now[i];
  for (int32_t i = 0; i < middleCount; ++i) out[c.front + i] = middle[i];
  for (int32_t i = 0; i < c.back; ++i) out[wanted - c.back + i] = now[nowCount - c.back + i];
  return out;
}

std::string curvesText(int32_t n) { return std::to_string(n) + (n == 1 ? " curve" : " curves"); }

std::string describe(const Step& step, bool undone) {
  const int32_t moved = step.countBefore > step.countAfter ? step.countBefore - step.countAfter
                                                           : step.countAfter - step.countBefore;
  const char* back = undone ? " back" : " gone";
  const char* gone = undone ? " gone" : " back";
  switch (step.kind) {
    case CurveChange::Click:
      return "click on " + curvesText(step.changeCount);
    case CurveChange::TakeBack:
      return "take back on " + curvesText(step.changeCount);
    case CurveChange::NewCurve:
      return "new curve";
    case CurveChange::Finish:
      return "finish, " + curvesText(step.changeCount) + (undone ? " open again" : " finished");
    case CurveChange::DeleteAll:
      return "delete all, " + curvesText(moved) + back;
    case CurveChange::SwitchDeletion:
      return "F1 switch, " + curvesText(moved) + back;
    case CurveChange::OpenDrawing:
      return "open drawing, " + curvesText(moved) + gone;
    case CurveChange::MovePoint:
      return "point moved";
    case CurveChange::Split:
      return "split at t";
    case CurveChange::RaiseDegree:
      return "degree raised";
  }
  return "change";
}

// Walks one step to its other state: false, with nothing changed, when the arrays cannot be had.
bool apply(Step& step, bool toBefore) {
  static Rebuilt made[maxCurves];
  bool ok = true;
  int32_t built = 0;
  while (built < step.changeCount) {
    const SlotChange& c = step.changes[built];
    const Curve& now = *curves[c.slot];
    const CurveState& want = toBefore ? c.before : c.after;
    const int32_t entries = now.type == Bezier ? (want.pointCount > 0 ? want.pointCount + 1 : 0) : want.pointCount;
    made[built].points = rebuild(now.points, c.points, toBefore, entries, ok);
    made[built].tangents = ok ? rebuild(now.tangents, c.tangents, toBefore, want.tangentCount, ok) : nullptr;
    ++built;  // a failed one's blocks are freed below too
    if (!ok) break;
  }
  if (!ok) {
    for (int32_t j = 0; j < built; ++j) {
      delete[] made[j].points;
      delete[] made[j].tangents;
    }
    return false;
  }
  for (int32_t j = 0; j < step.changeCount; ++j) {
    const SlotChange& c = step.changes[j];
    Curve& curve = *curves[c.slot];
    const CurveState& want = toBefore ? c.before : c.after;
    if (curve.pointCount > 0) delete[] curve.points;
    if (curve.tangentCount > 0) delete[] curve.tangents;
    curve.points = made[j].points;
    curve.tangents = made[j].tangents;
    curve.pointCount = want.pointCount;
    curve.tangentCount = want.tangentCount;
    curve.finished = want.finished;
    if (curve.type == Bezier && want.pointCount > 0) curve.points[want.pointCount] = want.end;
  }
  // Curves leaving the set go into the step, curves coming back come out of it.
  const int32_t from = step.countBefore < step.countAfter ? step.countBefore : step.countAfter;
  const int32_t to = step.countBefore < step.countAfter ? step.countAfter : step.countBefore;
  const bool leaving = (step.countAfter > step.countBefore) == toBefore;
  for (int32_t s = from; s < to; ++s) {
    if (leaving) {
      step.away[s - from] = curves[s];
      curves[s] = nullptr;
    } else {
      curves[s] = step.away[s - from];
      step.away[s - from] = nullptr;
    }
  }
  curveCount = toBefore ? step.countBefore : step.countAfter;
  return true;
}

}  // namespace

void startCurveHistory(HistoryLimits chosen) {
  clearCurveHistory();
  limits = chosen;
  if (limits.steps > ringSize) limits.steps = ringSize;
  if (limits.steps < 1) limits.steps = 1;
  curveJournal = &journal;
}

void stopCurveHistory() {
  clearCurveHistory();
  curveJournal = nullptr;
  depth = 0;
}

void clearCurveHistory() {
  while (dropOldest()) {
  }
  first = 0;
  bytesHeld = 0;
  unrecorded = false;
}

bool undoCurveChange() {
  if (curveChangeComing != nullptr) curveChangeComing();  // a point held by hand is put down first
  if (done == 0) {
    showBottomNote("Nothing to undo");
    return false;
  }
  Step& step = *at(done - 1);
  if (!apply(step, true)) {
    showBottomNote("Not undone: not enough memory");
    return false;
  }
  --done;
  ++redo;
  showBottomNote(("Undone: " + describe(step, true)).c_str());
  return true;
}

bool redoCurveChange() {
  if (curveChangeComing != nullptr) curveChangeComing();
  if (redo == 0) {
    showBottomNote("Nothing to redo");
    return false;
  }
  Step& step = *at(done);
  if (!apply(step, false)) {
    showBottomNote("Not redone: not enough memory");
    return false;
  }
  ++done;
  --redo;
  showBottomNote(("Redone: " + describe(step, false)).c_str());
  return true;
}

bool canUndoCurveChange() { return done > 0; }
bool canRedoCurveChange() { return redo > 0; }
int32_t undoableSteps() { return done; }
int32_t redoableSteps() { return redo; }
std::size_t historyBytes() { return bytesHeld; }
bool lastChangeUnrecorded() { return unrecorded; }

void visitHistoryBlocks(void (*visit)(const void* block, void* context), void* context) {
  const auto seen = [&](const void* block) {
    if (block != nullptr) visit(block, context);
  };
  for (int32_t k = 0; k < done + redo; ++k) {
    const Step* step = at(k);
    seen(step);
    seen(step->changes);
    for (int32_t j = 0; j < step->changeCount; ++j) {
      seen(step->changes[j].points.beforeMiddle);
      seen(step->changes[j].points.afterMiddle);
      seen(step->changes[j].tangents.beforeMiddle);
      seen(step->changes[j].tangents.afterMiddle);
    }
    seen(step->away);
    if (step->away == nullptr) continue;
    const int32_t moved = step->countBefore > step->countAfter ? step->countBefore - step->countAfter
                                                               : step->countAfter - step->countBefore;
    for (int32_t j = 0; j < moved; ++j) {
      const Curve* c = step->away[j];
      if (c == nullptr) continue;
      seen(c);
      if (c->pointCount > 0) seen(c->points);
      if (c->tangentCount > 0) seen(c->tangents);
    }
  }
}
