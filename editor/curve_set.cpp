// The set of curves and the keyboard and right-button commands that create, type, finish and delete them.
#include <cstddef>
#include <new>

#include "editor/curve.h"
#include "editor/curve_journal.h"
#include "system/input_state.h"

Curve* curves[maxCurves] = {};
int32_t curveCount = 0;
bool finishAtPlacedPointsAsked = false;

namespace {

void beginCurve() {
  if (curveCount >= maxCurves) return;
  // A record that cannot be allocated still takes its slot; every reader skips the null.
  curves[curveCount] = new (std::nothrow) Curve{nullptr, 0, nullptr, 0, newCurveType, false};
  ++curveCount;
}

void finishAllCurves() {
  for (int32_t i = 0; i < curveCount; ++i) {
    if (curves[i] == nullptr) continue;
    if (!curves[i]->finished) curveSlotChanging(i);
    curves[i]->finished = true;
  }
}

}  // namespace

void applyCommands() {
  if (keys.down[vk::Space]) {
    beginCurveChange(CurveChange::NewCurve);
    beginCurve();
    endCurveChange();
    keys.down[vk::Space] = 0;
  }

  if (keys.down[vk::One]) {
    newCurveType = Bezier;
    keys.down[vk::One] = 0;
  } else if (keys.down[vk::Two]) {
    newCurveType = Ferguson;
    keys.down[vk::Two] = 0;
  }

  // With no curves the right button stays down, so it finishes a curve begun while it is held.
  if (keys.down[vk::RightButton] && curveCount != 0) {
    beginCurveChange(CurveChange::Finish);
    finishAllCurves();
    endCurveChange();
    keys.down[vk::RightButton] = 0;
  }

  // Unlike the right button it is not kept for a curve begun later: a finish with nothing to finish
  // is over.
  if (finishAtPlacedPointsAsked) {
    beginCurveChange(CurveChange::Finish);
    finishAtPlacedPoints();
    endCurveChange();
    finishAtPlacedPointsAsked = false;
  }

  if (keys.down[vk::K]) {
    beginCurveChange(CurveChange::DeleteAll);
    deleteAllCurves();
    endCurveChange();
    keys.down[vk::K] = 0;
  }

  if (keys.down[vk::Back]) {
    beginCurveChange(CurveChange::TakeBack);
    undoLastClick();
    endCurveChange();
    keys.down[vk::Back] = 0;
  }
}

void finishAtPlacedPoints() {
  for (int32_t i = 0; i < curveCount; ++i) {
    Curve* curve = curves[i];
    if (curve == nullptr || curve->finished) continue;
    curveSlotChanging(i);
    // A finished curve draws pointCount + 1 points (the last where the rubber band was), and a
    // Ferguson curve one point per tangent vector; the array keeps its spare entry. An array left
    // with no entry in use is freed, as the set frees only non-empty ones.
    int32_t& count = curve->pointCount;
    if (curve->type == Bezier)
      count = count >= 2 ? count - 1 : 0;
    else
      count = curve->tangentCount;
    if (count == 0) {
      delete[] curve->points;
      curve->points = nullptr;
    }
    curve->finished = true;
  }
}

void undoLastClick() {
  for (int32_t i = 0; i < curveCount; ++i) {
    Curve* curve = curves[i];
    if (curve == nullptr || curve->finished) continue;
    curveSlotChanging(i);
    // A Bezier curve's last click is always a point; a Ferguson curve's is a tangent vector when it
    // has one for every point. An emptied array is freed, as the set frees only non-empty ones.
    const bool tangent = curve->type == Ferguson && curve->tangentCount == curve->pointCount;
    ScenePoint*& array = tangent ? curve->tangents : curve->points;
    int32_t& count = tangent ? curve->tangentCount : curve->pointCount;
    if (count == 0) continue;
    --count;
    // The array keeps exactly its entries (a Bezier curve's one more, the rubber band); where the
    // smaller one cannot be had, the larger one serves as well.
    const bool bezier = curve->type == Bezier;
    // The rubber band (where the pointer was this frame) takes the place of the point taken back.
    if (bezier) array[count] = array[count + 1];
    const int32_t entries = count == 0 ? 0 : (bezier ? count + 1 : count);
    ScenePoint* smaller = entries == 0 ? nullptr : new (std::nothrow) ScenePoint[static_cast<std::size_t>(entries)];
    if (entries > 0 && smaller == nullptr) continue;
    for (int32_t k = 0; k < entries; ++k) smaller[k] = array[k];
    delete[] array;
    array = smaller;
  }
}

void deleteAllCurves() {
  for (int32_t i = 0; i < curveCount; ++i) {
    Curve* curve = curves[i];
    if (curve == nullptr) continue;
    if (keepDeletedCurve(i, curve)) continue;  // a history keeps it, to bring it back
    if (curve->pointCount > 0) delete[] curve->points;
    if (curve->tangentCount > 0) delete[] curve->tangents;
    delete curve;
  }
  curveCount = 0;
}
