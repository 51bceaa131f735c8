// The focus cycle over the curves in creation order.
#include "instruments/curve_focus.h"

#include <cstdio>

#include "editor/curve.h"
#include "editor/curve_set_description.h"

namespace {

// The one stored focus, kept as a slot index and not a pointer, so a curve that goes away leaves a
// stale number for currentCurveFocus to catch, not a dangling pointer.
CurveFocus focus = {-1, 0};

// The focus steps within a Ferguson curve over its segments; a curve with none is one stop.
int32_t stops(const Curve& curve) {
  if (curve.type != Ferguson) return 1;
  const int32_t n = fergusonSegmentCount(curve);
  return n > 0 ? n : 1;
}

// The range test must come first: it keeps -1 and slots at or past curveCount from indexing
// curves.
bool present(int32_t slot) { return slot >= 0 && slot < curveCount && curves[slot] != nullptr; }

}  // namespace

void resetCurveFocus() { focus = {-1, 0}; }

CurveFocus storedCurveFocus() { return focus; }

void setCurveFocus(const CurveFocus& chosen) { focus = chosen; }

int32_t fergusonSegmentCount(const Curve& curve) {
  if (curve.type != Ferguson) return 0;
  // Completed segments join neighbouring tangents, so 3 tangents give 2; a preview makes it 3.
  int32_t n = curve.tangentCount > 1 ? curve.tangentCount - 1 : 0;
  const ScenePoint* ends = nullptr;
  ScenePoint pair[2];
  if (fergusonPreview(curve, ends, pair)) ++n;
  return n;
}

CurveFocus currentCurveFocus() {
  if (!present(focus.slot)) {
    focus = {-1, 0};
    return focus;
  }
  // The count can shrink between reads, as when a preview ends: segment 2 of 3 becomes 1 once two
  // remain.
  const int32_t last = stops(*curves[focus.slot]) - 1;
  if (focus.segment > last) focus.segment = last;
  if (focus.segment < 0) focus.segment = 0;
  return focus;
}

void stepCurveFocus(bool backwards) {
  CurveFocus f = currentCurveFocus();
  if (!backwards) {
    // currentCurveFocus has already clamped f, so curves[f.slot] is not null here.
    if (f.slot >= 0 && f.segment + 1 < stops(*curves[f.slot])) {
      focus.segment = f.segment + 1;
      return;
    }
    // From every curve, f.slot is -1 and the search starts at slot 0.
    for (int32_t slot = f.slot + 1; slot < curveCount; ++slot)
      if (curves[slot] != nullptr) {
        focus = {slot, 0};
        return;
      }
    focus = {-1, 0};
    return;
  }
  if (f.slot >= 0 && f.segment > 0) {
    focus.segment = f.segment - 1;
    return;
  }
  // From every curve the search starts at the last slot; from slot 0 it finds nothing and falls
  // through to -1.
  for (int32_t slot = (f.slot < 0 ? curveCount : f.slot) - 1; slot >= 0; --slot)
    if (curves[slot] != nullptr) {
      focus = {slot, stops(*curves[slot]) - 1};
      return;
    }
  focus = {-1, 0};
}

void describeCurveFocus(const CurveFocus& f, char* text, int size) {
  if (size <= 0) return;
  text[0] = '\0';
  if (!present(f.slot)) return;
  // Empty slots are not counted: with slots 0 and 2 filled, slot 2 reads "curve 2 of 2".
  int32_t number = 0, count = 0;
  for (int32_t slot = 0; slot < curveCount; ++slot) {
    if (curves[slot] == nullptr) continue;
    ++count;
    if (slot <= f.slot) ++number;
  }
  const Curve& curve = *curves[f.slot];
  if (curve.type == Bezier) {
    // In the words the drawing area's description uses for it.
    char kind[48];
    describeCurveKind(curve, kind, sizeof kind);
    std::snprintf(text, static_cast<size_t>(size), "curve %d of %d, %s", number, count, kind);
    return;
  }
  const int32_t segments = fergusonSegmentCount(curve);
  // The segment is printed as given, without clamping, so f should come from currentCurveFocus.
  if (segments == 0)
    std::snprintf(text, static_cast<size_t>(size), "curve %d of %d, Ferguson, no segment", number, count);
  else
    std::snprintf(text, static_cast<size_t>(size), "curve %d of %d, Ferguson, segment %d of %d", number, count,
                  f.segment + 1, segments);
}
