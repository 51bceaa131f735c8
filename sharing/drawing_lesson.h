// The lesson a drawing keeps: the instruments, t and the focus as the program shows them, into the
// drawing that S and the page's link write, and back from a drawing opened.
#pragma once

#include <cstdint>

#include "drawing/drawing_text.h"

// The curves (drawing_curves.h) and the lesson as they stand now, the focus numbered among the
// curves the drawing holds. False, with no curve and the default lesson, when a point lies beyond
// what a file holds.
bool drawingFromScene(Drawing& drawing, DrawingLesson& lesson);

// The lesson's instruments, t and focus, the focused curve counted from `firstSlot`, the slot where
// the drawing's first curve went (its curves follow in order). A drawing that keeps no lesson
// changes nothing.
void restoreLesson(const DrawingLesson& lesson, int32_t firstSlot);
