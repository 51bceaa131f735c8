// Between the instruments' state and focus and the lesson line of a drawing.
#include "sharing/drawing_lesson.h"

#include "drawing/drawing_curves.h"
#include "editor/curve.h"
#include "instruments/curve_focus.h"
#include "instruments/instrument_state.h"

namespace {

DrawingLesson lessonOfScene() {
  const InstrumentState& s = instrumentState;
  DrawingLesson lesson;
  lesson.t = s.t;
  lesson.construction = s.construction;
  lesson.curvature = s.curvature;
  lesson.inset = s.inset;
  lesson.presentation = s.presentation;
  lesson.playing = s.playing;
  const CurveFocus focus = currentCurveFocus();
  if (focus.slot < 0) return lesson;
  // The file leaves out the slots whose records could not be made, so its numbers skip them too.
  int32_t number = 0;
  for (int32_t slot = 0; slot <= focus.slot; ++slot)
    if (curves[slot] != nullptr) ++number;
  lesson.focusCurve = number;
  if (fergusonSegmentCount(*curves[focus.slot]) > 0) lesson.focusSegment = focus.segment + 1;
  return lesson;
}

}  // namespace

bool drawingFromScene(Drawing& drawing, DrawingLesson& lesson) {
  lesson = DrawingLesson();
  if (!drawingFromCurves(drawing)) return false;
  lesson = lessonOfScene();
  return true;
}

void restoreLesson(const DrawingLesson& lesson, int32_t firstSlot) {
  if (!lessonIsKept(lesson)) return;
  InstrumentState kept = instrumentState;
  kept.t = lesson.t;
  kept.construction = lesson.construction;
  kept.curvature = lesson.curvature;
  kept.inset = lesson.inset;
  kept.presentation = lesson.presentation;
  kept.playing = lesson.playing;
  restoreInstruments(kept);
  if (lesson.focusCurve > 0)
    setCurveFocus({firstSlot + lesson.focusCurve - 1, lesson.focusSegment > 0 ? lesson.focusSegment - 1 : 0});
  else
    setCurveFocus({-1, 0});
}
