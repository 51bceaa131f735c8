// Split and degree raise on the curve set: every array made before anything changes, so a failure
// leaves the drawing as it was, then one announced change.
#include "operations/curve_operations.h"

#include <cstddef>
#include <new>
#include <string>

#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "history/curve_history.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"
#include "operations/bezier_operations.h"
#include "overlay/bottom_note.h"
#include "overlay/number_format.h"
#include "system/input_state.h"

namespace {

bool take(int code) {
  if (!keys.down[code]) return false;
  keys.down[code] = 0;
  return true;
}

// The curve an operation can act on, or the note that says why not.
const char* unsuitable(int32_t slot) {
  if (slot < 0 || slot >= curveCount || curves[slot] == nullptr) return "there is no curve";
  const Curve& c = *curves[slot];
  if (c.type != Bezier) return "X and R are for Bezier curves";
  // An open curve's last point is the pointer's, which moves on.
  if (!c.finished) return "finish the curve first";
  if (bezierControlCount(c) < 2) return "the curve has no points";
  return nullptr;
}

std::string degreeText(int32_t count) { return "degree " + std::to_string(count - 1); }

}  // namespace

int32_t operatedCurve() {
  // The focused curve, or with every curve in view the one begun last, as the readout reads.
  const int32_t focused = currentCurveFocus().slot;
  const int32_t slot = focused >= 0 ? focused : curveCount - 1;
  return slot >= 0 && curves[slot] != nullptr ? slot : -1;
}

bool splitCurveAt(int32_t slot, double t) {
  if (const char* why = unsuitable(slot)) {
    showBottomNote((std::string("Not split: ") + why).c_str());
    return false;
  }
  if (!(t > 0.0 && t < 1.0)) {
    showBottomNote("Not split: at t = 0 or 1 one half would be a single point");
    return false;
  }
  if (curveCount >= maxCurves) {
    showBottomNote("Not split: the drawing has 200 curves already");
    return false;
  }
  Curve& curve = *curves[slot];
  const int32_t count = bezierControlCount(curve);
  const auto n = static_cast<std::size_t>(count);
  ScenePoint* first = new (std::nothrow) ScenePoint[n];
  ScenePoint* second = new (std::nothrow) ScenePoint[n];
  Curve* added = new (std::nothrow) Curve{second, count - 1, nullptr, 0, Bezier, true};
  if (first == nullptr || second == nullptr || added == nullptr ||
      !splitBezierPolygon(count, curve.points, t, first, second)) {
    delete[] first;
    delete[] second;
    delete added;
    showBottomNote("Not split: not enough memory");
    return false;
  }
  beginCurveChange(CurveChange::Split);
  curveSlotChanging(slot);
  delete[] curve.points;
  curve.points = first;
  curves[curveCount++] = added;
  endCurveChange();
  if (lastChangeUnrecorded()) return true;  // its note says the history could not keep the step
  char tText[16];
  formatDecimals(t, 2, tText, sizeof tText);
  showBottomNote(("Split at t = " + std::string(tText) + " into two curves of " + degreeText(count)).c_str());
  return true;
}

bool raiseCurveDegree(int32_t slot) {
  if (const char* why = unsuitable(slot)) {
    showBottomNote((std::string("Degree not raised: ") + why).c_str());
    return false;
  }
  Curve& curve = *curves[slot];
  const int32_t count = bezierControlCount(curve);
  ScenePoint* raised = new (std::nothrow) ScenePoint[static_cast<std::size_t>(count) + 1];
  if (raised == nullptr) {
    showBottomNote("Degree not raised: not enough memory");
    return false;
  }
  raiseBezierPolygon(count, curve.points, raised);
  beginCurveChange(CurveChange::RaiseDegree);
  curveSlotChanging(slot);
  delete[] curve.points;
  curve.points = raised;
  curve.pointCount = count;  // the finished curve's last control point is the entry after them
  endCurveChange();
  if (lastChangeUnrecorded()) return true;
  showBottomNote(("Degree raised to " + std::to_string(count) + ", the same curve").c_str());
  return true;
}

void stepCurveOperations() {
  if (take(vk::X)) splitCurveAt(operatedCurve(), instrumentState.t);
  if (take(vk::R)) raiseCurveDegree(operatedCurve());
}
