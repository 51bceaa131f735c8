// The curve set described in words.
#include "editor/curve_set_description.h"

#include <cstdio>
#include <cstring>

void describeCurveKind(const Curve& curve, char* text, int size) {
  if (size <= 0) return;
  const size_t room = static_cast<size_t>(size);
  if (curve.type == Bezier) {
    // The count includes the rubber-band entry, so three placed points give 4 controls and degree
    // 3.
    const int32_t controls = bezierControlCount(curve);
    if (controls == 0)
      std::snprintf(text, room, "Bezier, no points");
    else
      std::snprintf(text, room, "Bezier of degree %d", controls - 1);
    return;
  }
  if (curve.pointCount == 0)
    std::snprintf(text, room, "Ferguson, no points");
  else
    std::snprintf(text, room, "Ferguson of %d point%s", curve.pointCount, curve.pointCount == 1 ? "" : "s");
}

void describeCurveSet(char* text, int size) {
  if (size <= 0) return;
  text[0] = '\0';
  // Null slots are left out here and in the naming loop below, so the total and the remainder
  // agree.
  int32_t count = 0;
  for (int32_t slot = 0; slot < curveCount; ++slot)
    if (curves[slot] != nullptr) ++count;
  const size_t room = static_cast<size_t>(size);
  if (count == 0) {
    std::snprintf(text, room, "no curves");
    return;
  }
  std::snprintf(text, room, "%d curve%s: ", count, count == 1 ? "" : "s");
  int32_t named = 0;
  // The limit is on curves named, not slots visited, so null slots use up none of it.
  for (int32_t slot = 0; slot < curveCount && named < curvesNamedInDescription; ++slot) {
    if (curves[slot] == nullptr) continue;
    char kind[48];
    describeCurveKind(*curves[slot], kind, sizeof kind);
    // Measured afresh because snprintf returns the untruncated length; strlen stays below room, so
    // room - used is at least 1 even once the text is cut short.
    const size_t used = std::strlen(text);
    std::snprintf(text + used, room - used, "%s%s, %s", named > 0 ? "; " : "", kind,
                  curves[slot]->finished ? "finished" : "being built");
    ++named;
  }
  // With 23 curves and 20 named, this appends "; and 3 more".
  if (count > named) {
    const size_t used = std::strlen(text);
    std::snprintf(text + used, room - used, "; and %d more", count - named);
  }
}
