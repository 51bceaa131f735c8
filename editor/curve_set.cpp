// The set of curves and the keyboard and right-button commands that create, type, finish and delete them.
#include <new>

#include "editor/curve.h"
#include "system/input_state.h"

Curve* curves[maxCurves] = {};
int32_t curveCount = 0;

namespace {

void beginCurve() {
  if (curveCount >= maxCurves) return;
  // A record that cannot be allocated still takes its slot; every reader skips the null.
  curves[curveCount] = new (std::nothrow) Curve{nullptr, 0, nullptr, 0, newCurveType, false};
  ++curveCount;
}

void finishAllCurves() {
  for (int32_t i = 0; i < curveCount; ++i)
    if (curves[i] != nullptr) curves[i]->finished = true;
}

}  // namespace

void applyCommands() {
  if (keys.down[vk::Space]) {
    beginCurve();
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
    finishAllCurves();
    keys.down[vk::RightButton] = 0;
  }

  if (keys.down[vk::K]) {
    deleteAllCurves();
    keys.down[vk::K] = 0;
  }

  if (keys.down[vk::Back]) {
    undoLastClick();
    keys.down[vk::Back] = 0;
  }
}

void undoLastClick() {
  for (int32_t i = 0; i < curveCount; ++i) {
    Curve* curve = curves[i];
    if (curve == nullptr || curve->finished) continue;
    // A Bezier curve's last click is always a point; a Ferguson curve's is a tangent vector when it
    // has one for every point. An emptied array is freed, as the set frees only non-empty ones.
    const bool tangent = curve->type == Ferguson && curve->tangentCount == curve->pointCount;
    ScenePoint*& array = tangent ? curve->tangents : curve->points;
    int32_t& count = tangent ? curve->tangentCount : curve->pointCount;
    if (count == 0) continue;
    if (--count == 0) {
      delete[] array;
      array = nullptr;
    }
  }
}

void deleteAllCurves() {
  for (int32_t i = 0; i < curveCount; ++i) {
    Curve* curve = curves[i];
    if (curve == nullptr) continue;
    if (curve->pointCount > 0) delete[] curve->points;
    if (curve->tangentCount > 0) delete[] curve->tangents;
    delete curve;
  }
  curveCount = 0;
}
