// The curve set as a drawing and back: what S saves and what opening a file adds.
#pragma once

#include "drawing/drawing_text.h"

// The curves in creation order (records that could not be allocated are left out). False when a
// coordinate lies beyond the file's range, which the pointer of no real desktop gives.
bool drawingFromCurves(Drawing& drawing);

enum class AddResult { Added, TooMany, NoMemory };

// Appends the drawing's curves to the set, each as it was when saved (an open curve goes on waiting
// for its next click). All or nothing: when they do not fit within the 200 curves, or memory runs
// out, the set is left as it was.
AddResult addDrawingCurves(const Drawing& drawing);
