// libFuzzer target: any bytes through the drawing reader give a refusal with a line and a reason, or
// a drawing within the limits that the writer turns back into exactly the same bytes (version 1 for
// whole numbers only, version 2 for decimals and for a kept lesson, whose t lies within 0 and 1 and
// whose focus names one of the drawing's curves and a segment it draws).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/drawing_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  Drawing drawing;
  DrawingLesson lesson;
  DrawingError error{-1, nullptr};
  if (!readDrawingText(text, size, drawing, error, &lesson)) {
    // A refusal names a line of the text (or 0, the file as a whole) and says what is wrong.
    if (error.what == nullptr || error.what[0] == '\0' || error.line < 0 || !drawing.curves.empty()) std::abort();
    int64_t lines = 0;
    for (size_t i = 0; i < size; ++i) lines += text[i] == '\n';
    if (error.line > lines + 1) std::abort();
    if (lessonIsKept(lesson)) std::abort();
    return 0;
  }
  if (lessonIsKept(lesson)) {
    if (!(lesson.t >= 0.0 && lesson.t <= 1.0)) std::abort();
    if (lesson.focusCurve < 0 || static_cast<std::size_t>(lesson.focusCurve) > drawing.curves.size()) std::abort();
    const int32_t segments = lesson.focusCurve > 0 ? drawnSegments(drawing.curves[static_cast<std::size_t>(lesson.focusCurve - 1)]) : 0;
    if (lesson.focusSegment < (segments > 0 ? 1 : 0) || lesson.focusSegment > segments) std::abort();
  }
  if (drawing.curves.size() > 200) std::abort();
  const bool version1 = size > std::strlen(drawingHeader) && std::memcmp(text, drawingHeader, std::strlen(drawingHeader)) == 0;
  for (const DrawingCurve& curve : drawing.curves) {
    // Version 1 gives whole numbers only; either version only numbers within the limits.
    for (float v : curve.points)
      if (!(std::fabs(v) <= maxDrawingCoordinate) || (version1 && v != std::trunc(v))) std::abort();
    for (float v : curve.tangents)
      if (!(std::fabs(v) <= maxDrawingVector) || (version1 && v != std::trunc(v))) std::abort();
    if (curve.points.size() % 2 != 0 || curve.tangents.size() % 2 != 0) std::abort();
    if (curve.type == Bezier && !curve.tangents.empty()) std::abort();
    // What the editing step could have made: a Ferguson curve has a vector per point or, open, one fewer;
    // a finished Bezier curve is drawn with no point or at least two.
    if (curve.type == Ferguson && curve.tangents.size() != curve.points.size() &&
        curve.tangents.size() + 2 != curve.points.size())
      std::abort();
    if (curve.type == Bezier && curve.finished && curve.points.size() == 2) std::abort();
    if (curve.type == Ferguson && curve.finished && curve.tangents.size() != curve.points.size()) std::abort();
  }
  const std::string again = writeDrawingText(drawing, lesson);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
